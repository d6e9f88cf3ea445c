// The number map and the numbering of new texts.
#include "basemend/number_map.h"

#include <gtest/gtest.h>

namespace orq::basemend {
namespace {

TEST(NumberMap, UnsetEntriesReadZero) {
  NumberMap map;
  EXPECT_EQ(map.get(0x1234), 0);
  map.set(0x1234, 77);
  EXPECT_EQ(map.get(0x1234), 77);
  EXPECT_EQ(map.get(0x1235), 0);
  EXPECT_EQ(map.get(0x3412), 0);
}

TEST(NumberMap, UsableNumbersHoldNoByteFEOrFF) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0x00FD, 0x00FD}, {0x00FE, 0x0100}, {0x00FF, 0x0100}, {0x01FE, 0x0200},
      {0xFE00, 0x10000}, {0xFDFF, 0x10000}, {6, 6},
  };
  for (const auto& [from, to] : cases) EXPECT_EQ(next_usable_number(from), to) << from;
}

TEST(NumberMap, GivenNumbersHoldingFEOrFFAreFound) {
  NumberMap map;
  map.set(1, NUMBER_WANTED);
  map.set(2, 0x0106);
  EXPECT_TRUE(map.gives_only_usable_numbers());
  for (uint16_t bad : {uint16_t{0x00FE}, uint16_t{0x01FF}, uint16_t{0xFE01}}) {
    NumberMap damaged;
    damaged.set(2, 0x0106);
    damaged.set(0x4321, bad);
    EXPECT_FALSE(damaged.gives_only_usable_numbers()) << bad;
  }
}

TEST(NumberMap, NewTextsAreNumberedInSupplementalOrder) {
  NumberMap map;
  map.set(7, NUMBER_WANTED);
  map.set(0x0300, NUMBER_WANTED);
  map.set(3, NUMBER_WANTED);
  map.set(5, 42);  // matched by the target scan
  number_new_texts(map, 0xFD);
  EXPECT_EQ(map.get(3), 0xFD);
  EXPECT_EQ(map.get(7), 0x100);
  EXPECT_EQ(map.get(0x0300), 0x101);
  EXPECT_EQ(map.get(5), 42);
  EXPECT_EQ(map.wanted_count(), 0u);
}

TEST(NumberMap, CheckRefusesNumbersBeyondTheLimit) {
  NumberMap map;
  map.set(1, NUMBER_WANTED);
  map.set(2, NUMBER_WANTED);
  EXPECT_FALSE(check_new_numbers(map, 4092, 4094));
  // 4094 is 0x0FFE: the second text would need 0x1000.
  MaybeError e = check_new_numbers(map, 4093, 4094);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->texts, std::vector<std::string>{TEXT_NO_TEXT_NUMBERS});
  // Skipped numbers count: 0x0EFE and 0x0EFF are never given.
  EXPECT_TRUE(check_new_numbers(map, 0x0EFD, 0x0EFF));
  EXPECT_FALSE(check_new_numbers(map, 0x0EFD, 0x0F00));
  // Nothing wanted: any start is fine.
  EXPECT_FALSE(check_new_numbers(NumberMap{}, 60000, 4094));
}

}  // namespace
}  // namespace orq::basemend
