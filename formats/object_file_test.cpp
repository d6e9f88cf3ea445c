// Tests of the object container's pure layer: header, object encoding, the
// directory scan window and the key codes of set bodies.
#include "formats/object_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/byte_order.h"
#include "testing/object_fixture.h"

namespace orq::formats {
namespace {

using orq::testing::extended_key;
using orq::testing::KeyDef;
using orq::testing::ObjectFileBuilder;
using orq::testing::special_key;

// Checks the container's encoders and decoders against bytes written out by hand, mostly through
// tables of cases. The helpers raw and object_start make those bytes, including malformed objects
// that encode_object would not produce, while encode_object and the fixture make well-formed ones.
// Each table names the expected result beside its input, and the failure cases also check what the
// call leaves in its output arguments. The last test checks ObjectFileBuilder against
// encode_object.
std::vector<uint8_t> raw(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// N, then the name field bytes as given, then M (no body bytes).
std::vector<uint8_t> object_start(uint16_t n, std::string_view field, uint16_t m) {
  // Both length words are written as given, not worked out from the field, so a case can make them
  // disagree with the bytes that are there.
  std::vector<uint8_t> out;
  out.reserve(field.size() + 4);
  put_u16(out, n);
  out.insert(out.end(), field.begin(), field.end());
  put_u16(out, m);
  return out;
}

TEST(ObjectHeader, WrittenHeaderAndVerdicts) {
  const auto header = encode_object_header();
  EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.end()), raw({'O', 'R', 'Q', 1, 1}));
  struct Case {
    std::vector<uint8_t> bytes;
    ObjectHeaderVerdict verdict;
  };
  // Bytes after the fifth do not matter, and each version byte is varied on its own, above and
  // below 1, so a check of just one of them would fail here.
  const Case cases[] = {
      {raw({'O', 'R', 'Q', 1, 1}), ObjectHeaderVerdict::ok},
      {raw({'O', 'R', 'Q', 1, 1, 7, 7}), ObjectHeaderVerdict::ok},
      {raw({'O', 'R', 'Q', 1}), ObjectHeaderVerdict::too_short},
      {{}, ObjectHeaderVerdict::too_short},
      {raw({'o', 'r', 'q', 1, 1}), ObjectHeaderVerdict::bad_magic},
      {raw({'O', 'R', 'q', 1, 1}), ObjectHeaderVerdict::bad_magic},
      {raw({'O', 'R', 'Q', 0, 1}), ObjectHeaderVerdict::refused_version},
      {raw({'O', 'R', 'Q', 1, 0}), ObjectHeaderVerdict::refused_version},
      {raw({'O', 'R', 'Q', 2, 1}), ObjectHeaderVerdict::refused_version},
      {raw({'O', 'R', 'Q', 1, 2}), ObjectHeaderVerdict::refused_version},
      {raw({'O', 'R', 'Q', 0, 2}), ObjectHeaderVerdict::refused_version},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check_object_header(c.bytes), c.verdict) << ::testing::PrintToString(c.bytes);
  }
}

TEST(ObjectEncoding, WorkedExample) {
  // N is 3 because it counts the zero after "AB", and M is 2. The whole object takes 3 + 2 + 4 = 9
  // bytes.
  EXPECT_EQ(encode_object("AB", raw({9, 8})), raw({3, 0, 'A', 'B', 0, 2, 0, 9, 8}));
  EXPECT_EQ(encode_object("", {}), raw({1, 0, 0, 0, 0}));
  // With its zero byte this name needs a field of 65536 bytes, one more than a 16-bit word can
  // hold.
  const std::string long_name(65535, 'x');
  EXPECT_TRUE(encode_object(long_name, {}).empty());
  std::vector<uint8_t> out = raw({7});
  EXPECT_FALSE(append_object(out, long_name, {}));
  EXPECT_EQ(out, raw({7})) << "a refused object must append nothing";
}

TEST(ObjectScanWindow, DecodesEntriesAndRefusesMalformedObjects) {
  struct Case {
    const char* what;
    std::vector<uint8_t> window;
    ObjectScanError error;
    std::string name;
    uint16_t total;
  };
  std::vector<uint8_t> two_objects = encode_object("FIRST", raw({1, 2, 3}));
  const std::vector<uint8_t> second = encode_object("SECOND", raw({4}));
  two_objects.insert(two_objects.end(), second.begin(), second.end());
  // 255 characters and a zero fill the longest field the scan accepts. With the two length words
  // that makes 2 + 256 + 2 = 260 bytes, exactly SCAN_WINDOW.
  std::vector<uint8_t> big_name = object_start(256, std::string(255, 'n') + '\0', 0);
  // Several cases carry no body bytes at all, because the total comes from the length words alone.
  // The size limit is tried from both sides: 2 + 32761 + 4 = 32767 passes, and a body one byte
  // longer gives 32768 and is refused.
  const Case cases[] = {
      {"object followed by another", two_objects, ObjectScanError::none, "FIRST", 5 + 1 + 3 + 4},
      {"empty body", encode_object("E", {}), ObjectScanError::none, "E", 6},
      {"name field longer than the name", object_start(5, std::string("AB\0\0\0", 5), 10),
       ObjectScanError::none, "AB", 19},
      {"name field of 256", big_name, ObjectScanError::none, std::string(255, 'n'), 260},
      {"name field of 257", object_start(257, std::string(256, 'n') + '\0', 0),
       ObjectScanError::name_field_too_long, "", 0},
      {"one byte", raw({3}), ObjectScanError::cut_short, "", 0},
      {"empty", {}, ObjectScanError::cut_short, "", 0},
      {"cut inside the name", raw({6, 0, 'A', 'B'}), ObjectScanError::cut_short, "", 0},
      {"cut inside the body-length word", raw({2, 0, 'A', 0, 5}), ObjectScanError::cut_short, "", 0},
      {"name without zero", object_start(3, "ABC", 0), ObjectScanError::name_unterminated, "", 0},
      {"zero-length name field", object_start(0, "", 0), ObjectScanError::name_unterminated, "", 0},
      {"largest object", object_start(2, std::string("A\0", 2), 32761), ObjectScanError::none, "A",
       32767},
      {"one byte too long", object_start(2, std::string("A\0", 2), 32762),
       ObjectScanError::object_too_long, "", 0},
      {"largest length words", object_start(256, std::string(255, 'x') + '\0', 65535),
       ObjectScanError::object_too_long, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectEntry entry;
    // A marker that must still be there after an error, which shows that the entry is filled only
    // once the checks have passed.
    entry.name = "untouched";
    const ObjectScanError error = decode_scan_window(c.window, 1234, &entry);
    EXPECT_EQ(error, c.error);
    if (c.error == ObjectScanError::none) {
      EXPECT_EQ(entry.offset, 1234);
      EXPECT_EQ(entry.name, c.name);
      EXPECT_EQ(entry.total_length, c.total);
    } else {
      EXPECT_EQ(entry.name, "untouched");
    }
  }
}

TEST(SetBody, DecodesDefinitionsByTheKeyCodeTable) {
  struct Def {
    uint16_t key;
    uint32_t start;
    uint16_t length;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> body;
    SetDecodeError error;
    std::vector<Def> defs;
  };
  // The zero byte cases matter most. In F2 06 F2 00 00 the zero after the second F2 is part of a
  // code, so the definition is 5 bytes long and 'q' starts at 5. In 'a' F2 00 the only zero is
  // used up by the prefix, which leaves the definition unterminated. A lone zero is a definition
  // of its own, with key 0 and length 1.
  const Case cases[] = {
      {"empty body", {}, SetDecodeError::none, {}},
      {"plain key and playback", raw({'a', 'b', 'c', 0}), SetDecodeError::none, {{'a', 0, 4}}},
      {"extended code with zero byte", raw({0xF1, 0x00, 'x', 0}), SetDecodeError::none,
       {{0x0100, 0, 4}}},
      {"special codes", raw({0xF2, 6, 0xF2, 0, 0, 'q', 0}), SetDecodeError::none,
       {{0x0206, 0, 5}, {'q', 5, 2}}},
      {"zero where a definition begins", raw({0, 0, 'z', 0}), SetDecodeError::none,
       {{0, 0, 1}, {0, 1, 1}, {'z', 2, 2}}},
      {"high plain byte", raw({0xF3, 0xFF, 0}), SetDecodeError::none, {{0xF3, 0, 3}}},
      {"unterminated only definition", raw({'a', 'b'}), SetDecodeError::unterminated, {}},
      {"unterminated last definition", raw({'a', 0, 'b'}), SetDecodeError::unterminated,
       {{'a', 0, 2}}},
      {"prefix at the very end", raw({'a', 0xF1}), SetDecodeError::unterminated, {}},
      {"prefix eats the last zero", raw({'a', 0xF2, 0}), SetDecodeError::unterminated, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old entry must be gone after the call, on success and on error alike, since
    // decode_set_body clears the list first.
    std::vector<KeyDefinition> defs = {KeyDefinition{1, 2, 3}};
    EXPECT_EQ(decode_set_body(c.body, 0, &defs), c.error);
    ASSERT_EQ(defs.size(), c.defs.size());
    for (size_t i = 0; i < defs.size(); ++i) {
      EXPECT_EQ(defs[i].key, c.defs[i].key) << i;
      EXPECT_EQ(defs[i].start, c.defs[i].start) << i;
      EXPECT_EQ(defs[i].length, c.defs[i].length) << i;
    }
  }
}

TEST(SetBody, StartsAreOffsetsIntoTheWholeObjectBuffer) {
  const std::vector<uint8_t> body =
      orq::testing::set_body({KeyDef{extended_key(60), {'h', 'i'}}, KeyDef{'k', {special_key(6)}}});
  const std::vector<uint8_t> object = encode_object("KEYS", body);
  std::vector<KeyDefinition> defs;
  // The name length word, "KEYS" with its zero byte, and the body length word come before the
  // body, so it starts at 9.
  const size_t body_offset = 2 + 5 + 2;
  ASSERT_EQ(decode_set_body(object, body_offset, &defs), SetDecodeError::none);
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(defs[0].key, extended_key(60));
  EXPECT_EQ(defs[0].start, body_offset);
  EXPECT_EQ(defs[0].length, 5);  // F1 3C 'h' 'i' 0
  EXPECT_EQ(defs[1].key, 'k');
  EXPECT_EQ(defs[1].start, body_offset + 5);
  EXPECT_EQ(defs[1].length, 4);  // 'k' F2 06 0
  // A definition's start and length cut its bytes straight out of the object, here 4 bytes from
  // offset 14, with no need to add the body offset again.
  EXPECT_EQ(definition_key_codes(std::span(object).subspan(defs[1].start, defs[1].length)),
            (std::vector<uint16_t>{'k', special_key(6)}));
  // One past the size is refused, while an offset equal to the size would be an empty body.
  EXPECT_EQ(decode_set_body(object, object.size() + 1, &defs), SetDecodeError::bad_offset);
  // These bytes hold no zero, so they would also be unterminated. The expected too_long shows that
  // the length is judged before decoding starts.
  EXPECT_EQ(decode_set_body(std::vector<uint8_t>(MAX_OBJECT_LENGTH + 1, 'a'), 0, &defs),
            SetDecodeError::too_long);
}

TEST(KeyCodes, StoredFormsRoundTrip) {
  struct Case {
    uint16_t code;
    std::vector<uint8_t> stored;  // empty: no stored form
  };
  const Case cases[] = {
      {'a', raw({'a'})},          {0x01, raw({0x01})},         {0xF0, raw({0xF0})},
      {0xFF, raw({0xFF})},        {0x0100, raw({0xF1, 0x00})}, {0x01FF, raw({0xF1, 0xFF})},
      {0x0206, raw({0xF2, 0x06})}, {0x0200, raw({0xF2, 0x00})}, {0, {}},
      {0xF1, {}},                 {0xF2, {}},                  {0x0300, {}},
      {0xFFFF, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The byte already in the vector shows that encoding appends, and that a refused code adds
    // nothing.
    std::vector<uint8_t> out = raw({0x55});
    EXPECT_EQ(encode_key_code(c.code, out), !c.stored.empty());
    std::vector<uint8_t> expected = raw({0x55});
    expected.insert(expected.end(), c.stored.begin(), c.stored.end());
    EXPECT_EQ(out, expected);
    if (c.stored.empty()) continue;
    size_t pos = 0;
    uint16_t back = 0;
    ASSERT_TRUE(next_key_code(c.stored, &pos, &back));
    EXPECT_EQ(back, c.code);
    // The reader must use up the whole stored form, one byte for a plain code and two for a
    // prefixed one.
    EXPECT_EQ(pos, c.stored.size());
  }
  size_t pos = 0;
  uint16_t code = 0;
  EXPECT_FALSE(next_key_code(raw({0xF1}), &pos, &code)) << "a prefix without its byte is no code";
  // The failed read must not move the position, so a caller can still tell where the broken code
  // began.
  EXPECT_EQ(pos, 0u);
}

TEST(KeyCodes, DefinitionsEncodeWithTerminator) {
  std::vector<uint8_t> out;
  const std::vector<uint16_t> codes = {extended_key(0), 'x', special_key(13)};
  ASSERT_TRUE(encode_key_definition(codes, out));
  EXPECT_EQ(out, raw({0xF1, 0x00, 'x', 0xF2, 13, 0}));
  // The zero after F1 is part of code 0x0100, so reading back goes on past it and stops at the
  // last byte.
  EXPECT_EQ(definition_key_codes(out), codes);
  ASSERT_TRUE(encode_key_definition({}, out));
  EXPECT_EQ(out.back(), 0) << "an empty definition is the lone zero of key 0";
  const std::vector<uint8_t> before = out;
  // 'a' can be encoded and 0xF1 cannot, so the failure comes after one good code. The vector must
  // still be unchanged, without a stray 'a'.
  const std::vector<uint16_t> bad = {'a', 0xF1};
  EXPECT_FALSE(encode_key_definition(bad, out));
  EXPECT_EQ(out, before);
}

TEST(ObjectFixture, BuildsTheContainerItDescribes) {
  ObjectFileBuilder builder;
  EXPECT_EQ(builder.next_offset(), OBJECT_HEADER_SIZE);
  builder.add("NOTE", "xyz");
  // Two length words take 4 bytes, "NOTE" with its zero 5 and the body 3, so the next object
  // starts at 5 + 12 = 17.
  EXPECT_EQ(builder.next_offset(), OBJECT_HEADER_SIZE + 4 + 5 + 3);
  builder.add_set("S", {KeyDef{'a', {'b'}}});
  std::vector<uint8_t> expected = raw({'O', 'R', 'Q', 1, 1});
  const std::vector<uint8_t> first = encode_object("NOTE", raw({'x', 'y', 'z'}));
  // The key 'a' and its playback 'b' are stored as one run of codes, closed by a single zero.
  const std::vector<uint8_t> second = encode_object("S", raw({'a', 'b', 0}));
  expected.insert(expected.end(), first.begin(), first.end());
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(builder.bytes(), expected);
  EXPECT_EQ(ObjectFileBuilder().version(2, 1).magic("orq").bytes(), raw({'o', 'r', 'q', 2, 1}));
  EXPECT_TRUE(ObjectFileBuilder().no_header().bytes().empty());
}

}  // namespace
}  // namespace orq::formats
