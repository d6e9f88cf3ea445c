// The slots in use and reordering them by cycles.
#include "gdn/designer/field_order.h"

namespace orq::gdn {

std::vector<uint8_t> field_order(const FieldTable& table) {
  std::vector<uint8_t> order;
  for (int slot = 0; slot < MAX_FIELDS; ++slot) {
    if (table.in_use[static_cast<size_t>(slot)]) order.push_back(static_cast<uint8_t>(slot));
  }
  return order;
}

void apply_order(Designer& d, const std::vector<uint8_t>& order) {
  FieldTable& table = d.tmpl.fields;
  const std::vector<uint8_t> places = field_order(table);
  const size_t count = places.size();
  if (order.size() != count) return;
  // target[i]: the index into `places` that the field now at places[i] goes to.
  std::vector<size_t> target(count);
  for (size_t k = 0; k < count; ++k) {
    for (size_t i = 0; i < count; ++i) {
      if (places[i] == order[k]) target[i] = k;
    }
  }
  std::vector<bool> placed(count, false);
  for (size_t start = 0; start < count; ++start) {
    if (placed[start]) continue;
    // Along one cycle: each placement hands back the record it displaced,
    // which goes on to its own place, until the cycle's first slot (left
    // empty by the first move) takes the last one.
    size_t i = start;
    FieldRecord held;
    FieldRecord* moving = &table.records[places[i]];
    for (;;) {
      const size_t to = target[i];
      held = move_record(table, *moving, places[to]);
      placed[i] = true;
      mark_field_cells(d.screen, d.tmpl.cells, table.records[places[to]], places[to]);
      if (to == start) break;
      i = to;
      moving = &held;
    }
  }
}

}  // namespace orq::gdn
