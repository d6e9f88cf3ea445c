// Creating ORQ.GET, finding the template and filling in the settings of ORQ.GDD.
#include "gdn/designer/gdn_launch.h"

#include <cerrno>
#include <memory>

#include "formats/object_io.h"
#include "gdn/designer/designer_settings.h"
#include "gdn/designer/template_items.h"
#include "platform/replace_lock.h"

namespace orq::gdn {

// settings_file() copies this block unchanged into ORQ.GDD, directly after the six leading bytes.
const ColourBlock TERMINAL_COLOURS = {0x17, 0x1F, 0,    0, 0x30, 0x4F, 0x70, 0x30, 0x30, 0x0B, 0, 0,
                                      0x74, 0x0F, 0x0E, 0, 0,    0,    0,    0,    0,    0,    1, 0x0E};

std::string with_trailing_separator(const std::string& directory) {
  if (directory.empty() || directory.back() == '/' || directory.back() == '\\') return directory;
  return directory + "/";
}

namespace {

// Exclusive creation keeps a file that appears after the caller's stat() from being overwritten.
std::string create_template_file(platform::Env& env, const std::string& path) {
  std::unique_ptr<platform::File> file;
  const platform::Status s = env.open(path, platform::OpenMode::create_exclusive, &file);
  if (!s.ok()) return "cannot create " + path + ": " + s.text();
  const formats::ObjectIoResult w = formats::write_object_header(*file);
  const platform::Status synced = file->sync();
  const platform::Status closed = file->close();
  // Sync and close run even after a failed write, so the file is closed before it is removed. A
  // partial file left behind would be found by the next launch and refused as unusable.
  if (!w.ok() || !synced.ok() || !closed.ok()) {
    env.remove(path);
    return "cannot write " + path;
  }
  return {};
}

// Creates a missing ORQ.GET under the replace lock that every save holds
// from before it deletes ORQ.GET until ORQ.GE$ has taken its name, so a
// save caught in between finishes first and its file is found. ORQ.GE$
// without an ORQ.GET is a save that did not finish: it may hold the only
// copy of the templates, which the next save would empty, so nothing is
// created and the user is told.
std::string create_missing_template_file(platform::Env& env, const std::string& directory, const std::string& path,
                                         const std::function<void()>& on_wait) {
  std::unique_ptr<platform::File> lock;
  if (const platform::Status s =
          platform::lock_for_replace(env, path, platform::REPLACE_LOCK_WAIT_MS, on_wait, &lock);
      !s.ok()) {
    return "cannot lock the directory of " + path + ": " + s.text();
  }
  platform::FileStatus status;
  const platform::Status again = env.stat(path, &status);
  if (again.ok()) return {};
  if (again.error == platform::ERROR_AMBIGUOUS_NAME) return "cannot use " + path + ": " + again.text();
  const std::string temp = directory + TEMP_FILE_NAME;
  if (env.stat(temp, &status).error != ENOENT) {
    return path + " is missing but " + temp + " is there: a save did not finish and " + TEMP_FILE_NAME +
           " may hold the only copy of the templates; rename it to " + TEMPLATE_FILE_NAME + " (or remove it) first";
  }
  return create_template_file(env, path);
}

}  // namespace

std::string prepare_launch(platform::Env& env, const std::string& name, const std::string& directory,
                           LaunchPlan* plan, const std::function<void()>& on_wait) {
  if (name.empty() || name.size() > MAX_SETTINGS_NAME || name.find('\0') != std::string::npos) {
    return "the template name must have 1 to 28 characters";
  }
  plan->directory = with_trailing_separator(directory);
  if (plan->directory.size() >= SETTINGS_DIRECTORY_FIELD)
    return "the directory name is too long (at most 69 characters)";
  const std::string path = plan->directory + TEMPLATE_FILE_NAME;

  platform::FileStatus status;
  if (const platform::Status s = env.stat(path, &status); !s.ok()) {
    // Several case variants and none spelled exactly: which one is meant is
    // for the user to say (the text names them); nothing is created.
    if (s.error == platform::ERROR_AMBIGUOUS_NAME) return "cannot use " + path + ": " + s.text();
    if (std::string e = create_missing_template_file(env, plan->directory, path, on_wait); !e.empty()) return e;
  }
  std::unique_ptr<platform::File> file;
  if (const platform::Status s = env.open(path, platform::OpenMode::read_only, &file); !s.ok()) {
    return "cannot open " + path + ": " + s.text();
  }
  std::vector<formats::ObjectEntry> entries;
  const formats::ObjectIoResult r = formats::read_object_directory(*file, &entries);
  file->close();
  if (!r.ok()) return path + " is not a usable template file" + (r.detail.empty() ? "" : ": " + r.detail);
  DesignerSettings& s = plan->settings;
  s = DesignerSettings{};
  s.new_template_flag = 1;
  s.colours = TERMINAL_COLOURS;
  s.get_directory = plan->directory;
  s.name = name;
  for (const formats::ObjectEntry& e : entries) {
    if (e.name != name) continue;
    s.new_template_flag = 0;
    s.template_offset = static_cast<uint32_t>(e.offset);
    break;
  }
  return {};
}

}  // namespace orq::gdn
