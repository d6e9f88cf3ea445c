// The command line of orqtb, its three commands, and its one place for
// reports and exit statuses.
#include "orqtb/orqtb_main.h"

#include <optional>

#include "orqtb/help.h"
#include "orqtb/json_writer.h"
#include "orqtb/listing_writer.h"
#include "orqtb/recover_command.h"
#include "orqtb/textbase_check.h"
#include "orqtb/textbase_dump.h"
#include "orqtb/textbase_image.h"

namespace orq::orqtb {

namespace {

// parse hands this over only for a command line it accepts, so the run functions check nothing
// again: supplemental is set for dump alone, json never for recover, and target is never empty.
struct Command {
  std::string name;  // "dump", "check" or "recover"
  bool json = false;
  bool supplemental = false;
  std::string target;
};

// The command line as a command; none when it is not one orqtb takes.
std::optional<Command> parse(const std::vector<std::string>& args) {
  if (args.empty() || (args[0] != "dump" && args[0] != "check" && args[0] != "recover"))
    return std::nullopt;
  Command command;
  command.name = args[0];
  bool options = true;
  std::optional<std::string> target;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The first "--" ends the options. Words after it are targets whatever they look like, so
    // "dump -- -x" takes "-x" as its target.
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--json" && command.name != "recover") {
      command.json = true;
    } else if (options && arg == "--supplemental" && command.name == "dump") {
      command.supplemental = true;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      // Known options given to the wrong command end here too, such as "check --supplemental A" or
      // "recover --json TB". A lone "-" is too short for this branch and counts as a target.
      return std::nullopt;
    } else if (target) {
      return std::nullopt;
    } else {
      target = arg;
    }
  }
  // An empty argument fills target in the loop, so it has to be refused here: "dump" alone and
  // dump with "" both give the usage text.
  if (!target || target->empty()) return std::nullopt;
  command.target = *target;
  return command;
}

int unreadable(std::ostream& err, const ReadFailure& failure) {
  err << "orqtb: " << failure.name << ": " << failure.reason << "\n";
  return EXIT_UNREADABLE;
}

void write_document(std::ostream& out, const Document& document, bool json) {
  out << (json ? write_json(document) : write_listing(document));
}

int run_dump(platform::Env& env, const Command& command, std::ostream& out, std::ostream& err) {
  if (command.supplemental) {
    ImageFile file;
    // The file is read whole before anything is written, so a failed read leaves the standard
    // output empty.
    if (auto failure = read_image_file(env, command.target, &file)) return unreadable(err, *failure);
    write_document(out, dump_supplemental(file), command.json);
    return EXIT_CLEAN;
  }
  TextbaseImage image;
  if (auto failure = read_textbase_image(env, command.target, &image)) return unreadable(err, *failure);
  write_document(out, dump_textbase(image), command.json);
  return EXIT_CLEAN;
}

int run_check(platform::Env& env, const Command& command, std::ostream& out, std::ostream& err) {
  TextbaseImage image;
  if (auto failure = read_textbase_image(env, command.target, &image)) return unreadable(err, *failure);
  const std::vector<Violation> violations = check_textbase(image);
  if (command.json) {
    Document d = Document::object();
    d.add("textbase", Document::text(image.textbase));
    // add and push return references into the tree, so list and item are filled in place and d
    // holds them when it is written. A textbase without violations still gets the list, as an
    // empty array.
    Document& list = d.add("violations", Document::array());
    for (const Violation& v : violations) {
      Document& item = list.push(Document::object());
      item.add("file", Document::text(v.file));
      item.add("offset", Document::number(v.offset));
      item.add("what", Document::text(v.what));
    }
    out << write_json(d);
  } else {
    for (const Violation& v : violations) out << violation_line(v) << "\n";
    out << image.textbase << ": "
        << (violations.empty() ? std::string("no violations")
                               : std::to_string(violations.size()) +
                                     (violations.size() == 1 ? " violation" : " violations"))
        << "\n";
  }
  // The status depends on the violations alone, not on the form of the output, so a script can
  // rely on it with --json as well.
  return violations.empty() ? EXIT_CLEAN : EXIT_VIOLATIONS;
}

}  // namespace

std::string usage_text() { return PROGRAM.help; }

int orqtb_main(platform::Env& env, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err) {
  const std::optional<Command> command = parse(args);
  if (!command) {
    err << usage_text();
    return EXIT_UNREADABLE;
  }
  // recover writes its own messages and picks its own status. parse lets three names through, so
  // what is neither recover nor dump below is check.
  if (command->name == "recover") return run_recover(env, command->target, out, err);
  return command->name == "dump" ? run_dump(env, *command, out, err)
                                 : run_check(env, *command, out, err);
}

}  // namespace orq::orqtb
