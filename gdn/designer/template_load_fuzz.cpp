// Fuzz harness for the template reader: a fuzzed ORQ.GET ends in a reader
// error or in a loaded template; a loaded template is saved again and the
// saved file loads back with the same fields in the same order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/byte_order.h"
#include "formats/object_file.h"
#include "gdn/designer/designer_errors.h"
#include "testing/memory_env.h"
#include "gdn/designer/template_load.h"
#include "gdn/designer/template_save.h"
#include "testing/fuzz_input.h"

using namespace orq::gdn;
using orq::testing::fuzz_require;

namespace {

std::vector<const FieldRecord*> fields_in_use(const Template& t) {
  std::vector<const FieldRecord*> out;
  for (size_t s = 0; s < MAX_FIELDS; ++s) {
    if (t.fields.in_use[s]) out.push_back(&t.fields.records[s]);
  }
  return out;
}

bool same_field(const FieldRecord& a, const FieldRecord& b) {
  return a.name == b.name && a.type == b.type && a.prompt_with_name == b.prompt_with_name && a.required == b.required &&
         a.alignment == b.alignment && a.keywording == b.keywording &&
         text_empty(a.valid_chars) == text_empty(b.valid_chars) &&
         (text_empty(a.valid_chars) || a.valid_chars == b.valid_chars) && a.top == b.top && a.left == b.left &&
         a.bottom == b.bottom && a.right == b.right;
}

// Whether the objects of the file follow each other up to its end. In a
// file where one runs past the end, the save copies it cut short (the copy
// stops at the end of the file) and the template written behind it lies
// inside that object's stated length, where no walk of the file finds it.
bool objects_fit(const std::vector<uint8_t>& file) {
  size_t at = orq::formats::OBJECT_HEADER_SIZE;
  while (at < file.size()) {
    uint16_t n = 0;
    uint16_t m = 0;
    if (!orq::formats::get_u16(file, at, &n) || !orq::formats::get_u16(file, at + 2 + n, &m)) return false;
    at += 2u + n + 2u + m;
  }
  return at == file.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orq::testing::FuzzInput input(data, size);
  if (input.empty() || !input.fits(100000)) return 0;
  const uint8_t offset = input.take_byte();
  orq::testing::MemoryEnv env;
  env.files["ORQ.GET"] = input.vector();
  DesignerSettings settings;
  settings.new_template_flag = 0;
  settings.template_offset = offset % 32;
  Template t;
  const int e = load_template(env, settings, &t);
  fuzz_require(e == 0 || e == ERROR_LOAD_READ || e == ERROR_LOAD_CODE || e == ERROR_CELL_WRITE);
  if (e != 0) return 0;
  for (const FieldRecord* r : fields_in_use(t)) {
    fuzz_require(r->name.has_value());
    fuzz_require(static_cast<int>(r->type) < FIELD_TYPE_COUNT && static_cast<int>(r->alignment) < ALIGNMENT_COUNT &&
                 static_cast<int>(r->keywording) < KEYWORDING_COUNT);
  }

  const bool sound_file = objects_fit(env.files["ORQ.GET"]);
  const int saved = save_template(env, "", t, false);
  if (saved != 0) return 0;  // the file around the template may be damaged
  fuzz_require(env.files.count("ORQ.GE$") == 0);
  if (!sound_file) return 0;
  // Find the saved object again and load it back.
  const std::vector<uint8_t>& out = env.files["ORQ.GET"];
  size_t at = orq::formats::OBJECT_HEADER_SIZE;
  uint16_t n = 0;
  uint16_t m = 0;
  while (orq::formats::get_u16(out, at, &n) && orq::formats::get_u16(out, at + 2 + n, &m)) {
    // The save's comparison: the name field without its last (zero) byte,
    // up to its first zero byte.
    const std::string field(reinterpret_cast<const char*>(&out[at + 2]), n == 0 ? 0 : n - 1u);
    if (field.substr(0, field.find('\0')) == t.name) break;
    at += 2 + n + 2 + m;
  }
  Template back;
  settings.template_offset = static_cast<uint32_t>(at);
  if (load_template(env, settings, &back) != 0) return 0;  // unnamed or misplaced objects in front
  const std::vector<const FieldRecord*> before = fields_in_use(t);
  const std::vector<const FieldRecord*> after = fields_in_use(back);
  if (!t.name.empty() && t.name.find('\0') == std::string::npos && back.name == t.name) {
    fuzz_require(before.size() == after.size());
    for (size_t i = 0; i < before.size(); ++i) {
      if (!before[i]->name->empty()) fuzz_require(same_field(*before[i], *after[i]));
    }
  }
  return 0;
}
