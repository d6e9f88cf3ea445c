// Creating ORQ.GET, finding the template and building ORQ.GDD.
#include "gdn/designer/gdn_launch.h"

#include <memory>

#include "formats/byte_order.h"
#include "formats/object_io.h"
#include "gdn/designer/designer_settings.h"
#include "gdn/designer/template_items.h"

namespace orq::gdn {

const ColourBlock TERMINAL_COLOURS = {0x17, 0x1F, 0,    0, 0x30, 0x4F, 0x70, 0x30, 0x30, 0x0B, 0, 0,
                                      0x74, 0x0F, 0x0E, 0, 0,    0,    0,    0,    0,    0,    1, 0x0E};

std::string directory_prefix(const std::string& directory) {
  if (directory.empty() || directory.back() == '/' || directory.back() == '\\') return directory;
  return directory + "/";
}

namespace {

std::vector<uint8_t> settings_file(const LaunchPlan& plan, const std::string& name) {
  std::vector<uint8_t> b = {'O', 'R', 'Q', 1, 1, static_cast<uint8_t>(plan.new_template ? 1 : 0)};
  b.insert(b.end(), TERMINAL_COLOURS.begin(), TERMINAL_COLOURS.end());
  std::vector<uint8_t> dir(SETTINGS_DIRECTORY_FIELD, 0);
  std::copy(plan.directory.begin(), plan.directory.end(), dir.begin());
  b.insert(b.end(), dir.begin(), dir.end());
  formats::put_u16(b, 0);
  formats::put_u32(b, plan.offset);
  formats::put_u16(b, static_cast<uint16_t>(name.size()));
  b.insert(b.end(), name.begin(), name.end());
  b.push_back(0);
  return b;
}

std::string create_template_file(platform::Env& env, const std::string& path) {
  std::unique_ptr<platform::File> file;
  const platform::Status s = env.open(path, platform::OpenMode::create_exclusive, &file);
  if (!s.ok()) return "cannot create " + path + ": " + s.text();
  const formats::ObjectIoResult w = formats::write_object_header(*file);
  const platform::Status synced = file->sync();
  const platform::Status closed = file->close();
  if (!w.ok() || !synced.ok() || !closed.ok()) {
    env.remove(path);
    return "cannot write " + path;
  }
  return {};
}

}  // namespace

std::string prepare_launch(platform::Env& env, const std::string& name, const std::string& directory,
                           LaunchPlan* plan) {
  if (name.empty() || name.size() > MAX_SETTINGS_NAME || name.find('\0') != std::string::npos) {
    return "the template name must have 1 to 28 characters";
  }
  plan->directory = directory_prefix(directory);
  if (plan->directory.size() >= SETTINGS_DIRECTORY_FIELD)
    return "the directory name is too long (at most 69 characters)";
  const std::string path = plan->directory + TEMPLATE_FILE_NAME;

  platform::FileStatus status;
  if (const platform::Status s = env.stat(path, &status); !s.ok()) {
    // Several case variants and none spelled exactly: which one is meant is
    // for the user to say (the text names them); nothing is created.
    if (s.error == platform::ERROR_AMBIGUOUS_NAME) return "cannot use " + path + ": " + s.text();
    if (std::string e = create_template_file(env, path); !e.empty()) return e;
  }
  std::unique_ptr<platform::File> file;
  if (const platform::Status s = env.open(path, platform::OpenMode::read_only, &file); !s.ok()) {
    return "cannot open " + path + ": " + s.text();
  }
  std::vector<formats::ObjectEntry> entries;
  const formats::ObjectIoResult r = formats::read_object_directory(*file, &entries);
  file->close();
  if (!r.ok()) return path + " is not a usable template file" + (r.detail.empty() ? "" : ": " + r.detail);
  plan->new_template = true;
  plan->offset = 0;
  for (const formats::ObjectEntry& e : entries) {
    if (e.name != name) continue;
    plan->new_template = false;
    plan->offset = static_cast<uint32_t>(e.offset);
    break;
  }
  plan->settings = settings_file(*plan, name);
  return {};
}

}  // namespace orq::gdn
