// The real program among hostile directory entries: a FIFO, a symbolic link
// (dangling, or to a file elsewhere) or several case variants at every name
// it opens or creates. Each is refused through that file's own report, or
// passed over safely; nothing is written through a link, no run hangs, and a
// refused run leaves the textbase as it was, without a marker. Then the
// case-variant layouts: a sibling directory differing only in case, a stray
// text file beside a set spelled in another case, and the program's own
// directory beside a case variant of it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "basemend/names.h"
#include "basemend/update_run_fixture.h"
#include "platform/status.h"
#include "testing/child_process.h"
#include "testing/scratch_dir.h"
#include "testing/textbase_fixture.h"

namespace orq::basemend {
namespace {

namespace fs = std::filesystem;
using orq::testing::TextbaseBuilder;
using test_support::NEW;
using test_support::OLD;
using test_support::text;

TextbaseBuilder target_textbase(const std::string& name = "PROJECTS") {
  TextbaseBuilder target(name);
  target.generation(7)
      .add_text(text(0x101, 6, OLD, "same text"))
      .add_text(text(0x102, 7, OLD, "outdated text"))
      .add_text(text(0x103, 8, OLD, "untouched text"));
  return target;
}

TextbaseBuilder supplemental_textbase(const std::string& name = "PROJECTS") {
  TextbaseBuilder supplemental(name);
  supplemental.generation(3)
      .add_text(text(0x102, 2, NEW, "newer text"))
      .add_text(text(0x104, 3, NEW, "new text"));
  return supplemental;
}

std::string reason(int error) { return platform::Status::of(error).text(); }

std::string lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Every entry below a directory by relative path, described without
// following links and without opening anything but regular files:
// "fifo", "link -> target", "dir" or "file:" and the bytes.
using Entries = std::map<std::string, std::string>;

Entries entries_below(const orq::testing::ScratchDir& dir) {
  Entries entries;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir.path(), ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string rel = it->path().lexically_relative(dir.path()).string();
    if (rel == "prog/basemend") continue;
    const fs::file_status st = it->symlink_status();
    if (fs::is_symlink(st)) {
      entries[rel] = "link -> " + fs::read_symlink(it->path()).string();
    } else if (fs::is_fifo(st)) {
      entries[rel] = "fifo";
    } else if (fs::is_directory(st)) {
      entries[rel] = "dir";
    } else {
      entries[rel] = "file:" + dir.read_text(rel).value_or("?");
    }
  }
  return entries;
}

// A scratch directory with the target textbase in tb/, the current
// directory cwd/ holding BASEMEND.ORQ, the program in prog/, TEMP at tmp/,
// and outside/ for the files that links lead to.
struct Site {
  orq::testing::ScratchDir dir;
  std::set<std::string> planted;  // entries a layout put in place

  Site() {
    for (const char* sub : {"tb", "cwd", "prog", "tmp", "outside"}) dir.make_dir(sub);
    const std::string built = orq::testing::bin_path("basemend");
    if (built.empty()) {
      ADD_FAILURE() << "ORQ_BIN_DIR is not set: run the tests through ctest";
      return;
    }
    fs::copy_file(built, dir.file("prog/basemend"));
    fs::permissions(dir.file("prog/basemend"), fs::perms::owner_all);
    target_textbase().write(dir.file("tb"));
    supplemental_textbase().write_supplemental(dir.file("cwd"));
  }

  void fifo(const std::string& rel) {
    fs::remove(dir.file(rel));
    ASSERT_EQ(::mkfifo(dir.file(rel).c_str(), 0600), 0) << rel;
    planted.insert(rel);
  }
  // A symbolic link at `rel` to outside/<target>; when `keep` the file
  // that was at `rel` moves there first, otherwise the link dangles.
  void link(const std::string& rel, const std::string& target, bool keep) {
    const std::string to = dir.file("outside/" + target);
    if (keep) {
      fs::rename(dir.file(rel), to);
    } else {
      fs::remove(dir.file(rel));
    }
    fs::create_symlink(to, dir.file(rel));
    planted.insert(rel);
  }
  void file(const std::string& rel, const std::string& bytes) {
    dir.write_file(rel, bytes);
    planted.insert(rel);
  }
  void copy(const std::string& from, const std::string& to) {
    fs::copy_file(dir.file(from), dir.file(to));
    planted.insert(to);
  }
  void tempsaved(const std::string& extension) {
    target_textbase().write_tempsaved(dir.file("tb"), extension,
                                      text(0x102, 7, OLD, "outdated, being edited"));
  }

  // Names as the program shows them.
  std::string shown(const std::string& rel) const { return platform::upper_case(dir.file(rel)); }

  orq::testing::ChildResult run() const {
    orq::testing::RunOptions options;
    options.working_dir = dir.file("cwd");
    options.env_set = {{"TEMP", dir.file("tmp/")}, {"LC_ALL", "C"}, {"TZ", "UTC0"}};
    // A run that blocks is killed and reported as timed out.
    options.timeout = std::chrono::seconds(20);
    return orq::testing::run_program(dir.file("prog/basemend"), {dir.file("tb/projects")},
                                     options);
  }
};

enum class Outcome {
  refused,         // exit 1; everything as it was (a lock file or work file may be left)
  updated,         // exit 0; the update went through
  logged_to_out,   // exit 0; the log entry went to the output stream
};

struct Layout {
  std::string name;
  std::function<void(Site&)> make;
  Outcome outcome;
  // The expected standard error stream (empty for the runs that complete).
  std::function<std::string(const Site&)> err = [](const Site&) { return std::string(); };
  bool writes_linked_file = false;  // a target file reached through a link is updated
};

std::string cannot_open_target(const Site& s, const std::string& rel, const std::string& why) {
  return s.shown(rel) + ": " + why + "\nError: Cannot open target textbase file.\n";
}

// The text of an ambiguous name: the variants in byte order, with the
// directory in which they were found.
std::string matches(const std::string& dir, std::vector<std::string> variants) {
  std::string text = "Name matches several files:";
  for (size_t i = 0; i < variants.size(); ++i) text += (i ? ", " : " ") + dir + variants[i];
  return text;
}

std::vector<Layout> layouts() {
  std::vector<Layout> all;
  for (const char* ext : orq::testing::TEXTBASE_EXTENSIONS) {
    const std::string e = ext;
    const std::string rel = "tb/PROJECTS." + e;
    const std::string typed = "tb/projects." + e;
    const std::string lower = lower_case(e);
    all.push_back({e + " is a FIFO", [=](Site& s) { s.fifo(rel); }, Outcome::refused,
                   [=](const Site& s) { return cannot_open_target(s, typed, "Not a regular file"); }});
    all.push_back({e + " is a dangling link", [=](Site& s) { s.link(rel, "nowhere", false); },
                   Outcome::refused,
                   [=](const Site& s) { return cannot_open_target(s, typed, reason(ENOENT)); }});
    all.push_back({e + " is a link to the textbase's file elsewhere",
                   [=](Site& s) { s.link(rel, "moved." + e, true); }, Outcome::updated,
                   [](const Site&) { return std::string(); }, true});
    all.push_back({e + " has two case variants",
                   [=](Site& s) { s.copy(rel, "tb/projects." + lower); }, Outcome::refused,
                   [=](const Site& s) {
                     return cannot_open_target(
                         s, typed,
                         matches(s.dir.file("tb/"), {"PROJECTS." + e, "projects." + lower}));
                   }});
  }

  // The lock file: followed to an existing file (it is never written), but
  // never created through a link.
  all.push_back({"lock file is a FIFO", [](Site& s) { s.fifo("tb/PROJECTS.OR%"); },
                 Outcome::refused, [](const Site& s) {
                   return cannot_open_target(s, "tb/projects.OR%", "Not a regular file");
                 }});
  all.push_back({"lock file is a dangling link",
                 [](Site& s) { s.link("tb/PROJECTS.OR%", "nowhere", false); }, Outcome::refused,
                 [](const Site& s) {
                   return cannot_open_target(s, "tb/projects.OR%", reason(ENOENT));
                 }});
  all.push_back({"lock file is a link to a file",
                 [](Site& s) {
                   s.file("tb/PROJECTS.OR%", "");
                   s.link("tb/PROJECTS.OR%", "lock", true);
                 },
                 Outcome::updated});
  all.push_back({"lock file has two case variants",
                 [](Site& s) {
                   s.file("tb/PROJECTS.OR%", "");
                   s.file("tb/projects.or%", "");
                 },
                 Outcome::refused, [](const Site& s) {
                   return cannot_open_target(
                       s, "tb/projects.OR%",
                       matches(s.dir.file("tb/"), {"PROJECTS.OR%", "projects.or%"}));
                 }});

  // The marker: a name taken by anything makes it impossible to create;
  // an ordinary file (through a link too) is leftover work.
  const auto marker_exists = [](const Site& s) {
    return s.shown("tb/projects.$00") + ": " + reason(EEXIST) + "\n";
  };
  const auto leftover = [](const Site&) {
    return std::string("Error: Textbase error - regenerate before updating.\n");
  };
  all.push_back({"marker is a FIFO", [](Site& s) { s.fifo("tb/PROJECTS.$00"); },
                 Outcome::refused, marker_exists});
  all.push_back({"marker is a dangling link",
                 [](Site& s) { s.link("tb/PROJECTS.$00", "nowhere", false); }, Outcome::refused,
                 marker_exists});
  all.push_back({"marker is a link to a file",
                 [](Site& s) {
                   s.file("tb/PROJECTS.$00", "left");
                   s.link("tb/PROJECTS.$00", "marker", true);
                 },
                 Outcome::refused, leftover});
  all.push_back({"marker has two case variants",
                 [](Site& s) {
                   s.file("tb/PROJECTS.$00", "left");
                   s.file("tb/Projects.$00", "left");
                 },
                 Outcome::refused, leftover});

  // BASEMEND.ORQ in the current directory, then in the program's.
  const auto cannot_open_supplemental = [](const std::string& name, const std::string& why) {
    return name + ": " + why + "\nError: Cannot open supplemental textbase.\n";
  };
  all.push_back({"supplemental in the current directory is a FIFO",
                 [](Site& s) { s.fifo("cwd/BASEMEND.ORQ"); }, Outcome::refused,
                 [=](const Site&) {
                   return cannot_open_supplemental("BASEMEND.ORQ", "Not a regular file");
                 }});
  all.push_back({"supplemental in the current directory is a dangling link",
                 [](Site& s) {
                   s.copy("cwd/BASEMEND.ORQ", "prog/BASEMEND.ORQ");
                   s.link("cwd/BASEMEND.ORQ", "nowhere", false);
                 },
                 Outcome::updated});
  all.push_back({"supplemental in the current directory is a link to a file",
                 [](Site& s) { s.link("cwd/BASEMEND.ORQ", "supplemental", true); },
                 Outcome::updated});
  all.push_back({"supplemental in the current directory has two case variants",
                 [](Site& s) {
                   s.copy("cwd/BASEMEND.ORQ", "cwd/basemend.orq");
                   fs::rename(s.dir.file("cwd/BASEMEND.ORQ"), s.dir.file("cwd/Basemend.Orq"));
                   s.planted.erase("cwd/BASEMEND.ORQ");
                   s.planted.insert("cwd/Basemend.Orq");
                 },
                 Outcome::refused, [=](const Site&) {
                   return cannot_open_supplemental("BASEMEND.ORQ",
                                                   matches("", {"Basemend.Orq", "basemend.orq"}));
                 }});
  const auto in_program_dir = [](Site& s, const std::function<void(Site&)>& then) {
    fs::rename(s.dir.file("cwd/BASEMEND.ORQ"), s.dir.file("prog/BASEMEND.ORQ"));
    then(s);
  };
  all.push_back({"supplemental in the program's directory is a FIFO",
                 [=](Site& s) { in_program_dir(s, [](Site& t) { t.fifo("prog/BASEMEND.ORQ"); }); },
                 Outcome::refused, [=](const Site& s) {
                   return cannot_open_supplemental(s.shown("prog/BASEMEND.ORQ"),
                                                   "Not a regular file");
                 }});
  all.push_back({"supplemental in the program's directory is a dangling link",
                 [=](Site& s) {
                   in_program_dir(s, [](Site& t) { t.link("prog/BASEMEND.ORQ", "nowhere", false); });
                 },
                 Outcome::refused, [](const Site&) {
                   return std::string("Error: supplemental file BASEMEND.ORQ not found.\n");
                 }});
  all.push_back({"supplemental in the program's directory is a link to a file",
                 [=](Site& s) {
                   in_program_dir(s, [](Site& t) { t.link("prog/BASEMEND.ORQ", "sup", true); });
                 },
                 Outcome::updated});
  all.push_back({"supplemental in the program's directory has two case variants",
                 [=](Site& s) {
                   in_program_dir(s, [](Site& t) {
                     t.copy("prog/BASEMEND.ORQ", "prog/basemend.orq");
                     fs::rename(t.dir.file("prog/BASEMEND.ORQ"), t.dir.file("prog/Basemend.Orq"));
                     t.planted.insert("prog/Basemend.Orq");
                   });
                 },
                 Outcome::refused, [=](const Site& s) {
                   return cannot_open_supplemental(
                       s.shown("prog/BASEMEND.ORQ"),
                       matches(s.dir.file("prog/"), {"Basemend.Orq", "basemend.orq"}));
                 }});

  // The work file: a place that cannot be taken is passed over; when none
  // of the three can be, the run cannot go on.
  const char* const places[] = {"tmp/", "tb/", "cwd/"};
  for (int at = 0; at < 3; ++at) {
    const std::string place = places[at];
    const auto earlier_fifos = [=](Site& s) {
      for (int k = 0; k < at; ++k) s.fifo(std::string(places[k]) + "BASEMEND.$$$");
    };
    const Outcome outcome = at < 2 ? Outcome::updated : Outcome::refused;
    const auto err = [=](const Site&) {
      return at < 2 ? std::string() : std::string("Error: Unable to create temporary work file.\n");
    };
    const std::string rel = place + "BASEMEND.$$$";
    all.push_back({"work file in " + place + " is a FIFO",
                   [=](Site& s) {
                     earlier_fifos(s);
                     s.fifo(rel);
                   },
                   outcome, err});
    all.push_back({"work file in " + place + " is a dangling link",
                   [=](Site& s) {
                     earlier_fifos(s);
                     s.link(rel, "nowhere", false);
                   },
                   outcome, err});
    all.push_back({"work file in " + place + " is a link to a file",
                   [=](Site& s) {
                     earlier_fifos(s);
                     s.file(rel, "precious");
                     s.link(rel, "precious" + std::to_string(at), true);
                   },
                   outcome, err});
    all.push_back({"work file in " + place + " has two case variants",
                   [=](Site& s) {
                     earlier_fifos(s);
                     s.file(place + "basemend.$$$", "another run's");
                     s.file(place + "Basemend.$$$", "and another's");
                   },
                   outcome, err});
  }

  // The log: whatever keeps it from being opened for appending, the entry
  // goes to the output stream.
  all.push_back({"log is a FIFO", [](Site& s) { s.fifo("tb/BASEMEND.LOG"); },
                 Outcome::logged_to_out});
  all.push_back({"log is a dangling link",
                 [](Site& s) { s.link("tb/BASEMEND.LOG", "nowhere", false); },
                 Outcome::logged_to_out});
  all.push_back({"log is a link to a file",
                 [](Site& s) {
                   s.file("tb/BASEMEND.LOG", "someone else's file\n");
                   s.link("tb/BASEMEND.LOG", "log", true);
                 },
                 Outcome::logged_to_out});
  all.push_back({"log has two case variants",
                 [](Site& s) {
                   s.file("tb/basemend.log", "one\n");
                   s.file("tb/Basemend.log", "two\n");
                 },
                 Outcome::logged_to_out});

  // A tempsaved text of a text the update rewrites.
  all.push_back({"tempsaved text is a FIFO", [](Site& s) { s.fifo("tb/PROJECTS._01"); },
                 Outcome::updated});
  all.push_back({"tempsaved text is a dangling link",
                 [](Site& s) { s.link("tb/PROJECTS._01", "nowhere", false); }, Outcome::updated});
  all.push_back({"tempsaved text is a link to a file",
                 [](Site& s) {
                   s.tempsaved("_01");
                   s.link("tb/PROJECTS._01", "tempsaved", true);
                 },
                 Outcome::refused, [](const Site& s) {
                   return s.shown("tb/projects._01") + ": " + reason(ELOOP) +
                          "\nError: Unable to open tempsaved file.\n";
                 }});
  all.push_back({"tempsaved text has two case variants",
                 [](Site& s) {
                   s.tempsaved("_01");
                   s.copy("tb/PROJECTS._01", "tb/Projects._01");
                 },
                 Outcome::refused, [](const Site& s) {
                   return s.shown("tb/projects._01") + ": " +
                          matches(s.dir.file("tb/"), {"PROJECTS._01", "Projects._01"}) +
                          "\nError: Cannot read tempsaved text.\n";
                 }});
  return all;
}

// What a refused run may leave that was not there: the lock file it
// created and a work file a fatal error leaves behind.
Entries without_run_leftovers(Entries after, const Entries& before) {
  for (auto it = after.begin(); it != after.end();) {
    const bool new_entry = !before.count(it->first);
    const bool leftover = it->first == "tb/" + test_support::UpdateDir::created("OR%") ||
                          it->first.ends_with("/BASEMEND.$$$");
    it = new_entry && leftover ? after.erase(it) : std::next(it);
  }
  return after;
}

std::string entry(const Entries& entries, const std::string& rel) {
  const auto it = entries.find(rel);
  return it == entries.end() ? "(missing)" : it->second;
}

Entries under(const Entries& entries, const std::string& prefix) {
  Entries part;
  for (const auto& [name, what] : entries)
    if (name.rfind(prefix, 0) == 0) part[name] = what;
  return part;
}

TEST(HostileNames, EveryNameTheProgramOpensOrCreates) {
  for (const Layout& layout : layouts()) {
    SCOPED_TRACE(layout.name);
    Site s;
    layout.make(s);
    const Entries before = entries_below(s.dir);
    const orq::testing::ChildResult r = s.run();
    ASSERT_FALSE(r.timed_out) << "the program blocked";
    const Entries after = entries_below(s.dir);
    EXPECT_EQ(r.err, layout.err(s));

    // The hostile entries themselves are as they were: nothing was written
    // through a link or into a FIFO, and a dangling link got no file.
    for (const std::string& rel : s.planted) {
      EXPECT_TRUE(before.count(rel)) << rel;
      EXPECT_EQ(entry(after, rel), entry(before, rel)) << rel;
    }
    if (layout.writes_linked_file) {
      EXPECT_EQ(r.exit_status, 0);
    } else {
      EXPECT_EQ(under(after, "outside/"), under(before, "outside/"));
    }

    switch (layout.outcome) {
      case Outcome::refused:
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.out.find("been updated"), std::string::npos) << r.out;
        EXPECT_EQ(without_run_leftovers(after, before), before);
        break;
      case Outcome::updated:
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_NE(r.out.find(" has been updated.\n"), std::string::npos) << r.out;
        EXPECT_FALSE(after.count("tb/" + test_support::UpdateDir::created("$00")));
        if (!layout.writes_linked_file) {
          EXPECT_NE(entry(after, "tb/PROJECTS.ORQ"), entry(before, "tb/PROJECTS.ORQ"));
        }
        break;
      case Outcome::logged_to_out:
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_NE(r.out.find("Textbase PROJECTS - Version PROJECTS.ORQ "), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find(" has been updated.\n"), std::string::npos) << r.out;
        break;
    }
  }
}

// The three case-variant layouts, in process: the names a run opens are
// spelled as typed, so an exact match wins and a guess is never made.
struct CaseVariants {
  test_support::UpdateDir u;
  CaseVariants() { supplemental_textbase("TB").write_supplemental(u.dir.file("prog")); }

  test_support::DirectoryBytes files(const std::string& sub) const {
    return test_support::directory_bytes(u.dir, sub);
  }
};

TEST(HostileNames, ASiblingDirectoryOfAnotherCaseIsLeftAlone) {
  CaseVariants c;
  c.u.dir.make_dir("Data");
  c.u.dir.make_dir("DATA");
  target_textbase("TB").write(c.u.dir.file("Data"));
  target_textbase("TB").write(c.u.dir.file("DATA"));
  const test_support::DirectoryBytes data = c.files("Data");
  const test_support::DirectoryBytes other = c.files("DATA");

  ASSERT_EQ(c.u.run({c.u.dir.file("Data/tb")}), 0) << c.u.err;
  EXPECT_NE(c.u.out.find("\nTextbase " + platform::upper_case(c.u.dir.file("Data/tb")) + " has been updated.\n"),
            std::string::npos)
      << c.u.out;
  EXPECT_NE(c.files("Data").at("TB.ORQ"), data.at("TB.ORQ"));
  EXPECT_TRUE(c.u.dir.exists("Data/BASEMEND.LOG"));
  EXPECT_EQ(c.files("DATA"), other);
}

TEST(HostileNames, AStrayTextFileBesideASetOfAnotherCaseIsNotGuessedAt) {
  CaseVariants c;
  c.u.dir.make_dir("d");
  target_textbase("TB").write(c.u.dir.file("d"));
  for (const char* ext : orq::testing::TEXTBASE_EXTENSIONS) {
    fs::rename(c.u.dir.file(std::string("d/TB.") + ext), c.u.dir.file("d/tb." + lower_case(ext)));
  }
  fs::copy_file(c.u.dir.file("d/tb.orq"), c.u.dir.file("d/TB.ORQ"));
  c.u.dir.write_file("d/tb.OR%", "");
  const test_support::DirectoryBytes before = c.files("d");

  EXPECT_EQ(c.u.run({c.u.dir.file("d/tb")}), 1);
  EXPECT_EQ(c.u.err, platform::upper_case(c.u.dir.file("d/tb.ORQ")) + ": " +
                         matches(c.u.dir.file("d/"), {"TB.ORQ", "tb.orq"}) +
                         "\nError: Cannot open target textbase file.\n");
  EXPECT_EQ(c.files("d"), before);
  EXPECT_FALSE(c.u.dir.exists("tmp/BASEMEND.$$$"));

  // Spelled as the stray is, the stray is the text file asked for; its
  // set is found without regard to case.
  ASSERT_EQ(c.u.run({c.u.dir.file("d/TB")}), 0) << c.u.err;
  EXPECT_NE(c.files("d").at("TB.ORQ"), before.at("TB.ORQ"));
  EXPECT_EQ(c.files("d").at("tb.orq"), before.at("tb.orq"));
}

TEST(HostileNames, TheProgramsOwnDirectoryWinsOverACaseVariantOfIt) {
  CaseVariants c;
  target_textbase("TB").write(c.u.dir.file("tb"));
  c.u.dir.make_dir("PROG");
  supplemental_textbase("OTHER").write_supplemental(c.u.dir.file("PROG"));
  ASSERT_EQ(c.u.run({c.u.dir.file("tb/tb")}), 0) << c.u.err;
  EXPECT_NE(c.u.out.find(" has been updated.\n"), std::string::npos) << c.u.out;

  // Not found there, it is not looked for in the variant either.
  fs::remove(c.u.dir.file("prog/BASEMEND.ORQ"));
  EXPECT_EQ(c.u.run({c.u.dir.file("tb/tb")}), 1);
  EXPECT_EQ(c.u.err, "Error: supplemental file BASEMEND.ORQ not found.\n");
}

}  // namespace
}  // namespace orq::basemend
