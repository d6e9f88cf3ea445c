// The field and change fingerprints over crc16_update.
#include "gdn/designer/fingerprint.h"

#include "gdn/designer/crc16.h"

namespace orq::gdn {
namespace {

// An absent text adds nothing, so the chain goes on with the same value.
uint16_t over_text(const std::optional<std::string>& text, uint16_t crc) {
  if (!text) return crc;
  return crc16_update(reinterpret_cast<const uint8_t*>(text->data()), text->size(), crc);
}

}  // namespace

// `slot` indexes the records unchecked and in_use is not consulted, so the caller must pass a
// valid slot number.
uint16_t field_fingerprint(const Template& tmpl, int slot, uint16_t seed) {
  const FieldRecord& r = tmpl.fields.records[static_cast<size_t>(slot)];
  uint16_t crc = over_text(r.name, seed);
  // Gathering the attributes in an array fixes their order and one-byte width, whatever the layout
  // of FieldRecord.
  const uint8_t attributes[6] = {static_cast<uint8_t>(r.type),
                                 r.spare_attribute,
                                 r.prompt_with_name,
                                 r.required,
                                 static_cast<uint8_t>(r.alignment),
                                 static_cast<uint8_t>(r.keywording)};
  crc = crc16_update(attributes, sizeof attributes, crc);
  crc = over_text(r.valid_chars, crc);
  const uint8_t rectangle[4] = {r.top, r.left, r.bottom, r.right};
  return crc16_update(rectangle, sizeof rectangle, crc);
}

uint16_t change_fingerprint(const Template& tmpl) {
  uint16_t crc = 0;
  for (int slot = 0; slot < MAX_FIELDS; ++slot) {
    // Each slot's result seeds the next, so slot order counts. Free slots are skipped, so
    // leftovers in their records cannot look like a change.
    if (tmpl.fields.in_use[static_cast<size_t>(slot)]) crc = field_fingerprint(tmpl, slot, crc);
  }
  return crc16_update(tmpl.cells.bytes.data(), tmpl.cells.bytes.size(), crc);
}

}  // namespace orq::gdn
