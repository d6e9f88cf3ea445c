// The JSON writer: every byte of a stored text survives the trip through
// JSON as the character of that code point, the output is plain ASCII, and
// nesting, order and scalars read back as written. And the listing
// writer's forms.
#include "orqtb/json_writer.h"

#include <gtest/gtest.h>

#include "orqtb/json_fixture.h"
#include "orqtb/listing_writer.h"

namespace orq::orqtb {
namespace {

using test_support::Json;
using test_support::JsonParser;

// Checks the two output forms of a Document. The JSON tests write a tree, parse it again with
// JsonParser and compare the result with what went in, so they depend on values and order but not
// on spacing. The listing test compares the exact text instead, so a change to its layout has to
// be made there too.
TEST(JsonWriter, EveryByteComesBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  Document d = Document::object();
  d.add("text", Document::text(all));
  // Keys need the same escaping as texts, so this one holds a quote, a control byte and a byte
  // above 0x7F.
  d.add(std::string("key \"\x01\xFA"), Document::number(-5));
  const std::string json = write_json(d);
  // The line end is the only control character allowed, as it comes from the layout; one inside a
  // text has to appear escaped.
  for (char c : json) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
  const std::optional<Json> back = JsonParser(json).parse();
  ASSERT_TRUE(back);
  ASSERT_NE(back->get("text"), nullptr);
  EXPECT_EQ(back->get("text")->bytes(), all);
  ASSERT_EQ(back->keys.size(), 2u);
  EXPECT_EQ(back->keys[1], std::string("key \"\x01\xFA"));
  EXPECT_EQ(back->values[1].number, -5);
}

TEST(JsonWriter, NestingOrderAndScalars) {
  Document d = Document::object();
  // The reference stays usable because d gets its next member only after the last use of list.
  Document& list = d.add("list", Document::array());
  list.push(Document::number(1));
  // A default Document has kind none, which is written as null.
  list.push(Document());
  list.push(Document::boolean(true));
  Document& inner = list.push(Document::object());
  inner.add("b", Document::text("x"));
  inner.add("a", Document::array());
  d.add("empty", Document::object());
  const std::optional<Json> back = JsonParser(write_json(d)).parse();
  ASSERT_TRUE(back);
  const Json& l = *back->get("list");
  ASSERT_EQ(l.elements.size(), 4u);
  EXPECT_EQ(l.elements[0].number, 1);
  EXPECT_EQ(l.elements[1].kind, Json::Kind::null);
  EXPECT_TRUE(l.elements[2].flag);
  // Key b was added before a, so finding b first shows that members are not sorted.
  ASSERT_EQ(l.elements[3].keys.size(), 2u);
  EXPECT_EQ(l.elements[3].keys[0], "b");
  EXPECT_EQ(l.elements[3].values[1].kind, Json::Kind::array);
  EXPECT_EQ(back->get("empty")->kind, Json::Kind::object);
}

TEST(ListingWriter, Forms) {
  Document d = Document::object();
  d.add("name", Document::text("A\"\xFA"));
  Document& pair = d.add("pair", Document::object());
  pair.add("x", Document::number(1));
  pair.add("y", Document());
  Document& words = d.add("words", Document::array());
  words.push(Document::text("a"));
  words.push(Document::text("b"));
  d.add("none", Document::array());
  Document& items = d.add("items", Document::array());
  Document& item = items.push(Document::object());
  item.add("n", Document::number(6));
  // This array of objects keeps the first item off one line, so its members are spread below the
  // dash. The second item holds only a number and becomes "- n=7".
  Document& nested = item.add("refs", Document::array());
  nested.push(Document::object()).add("tag", Document::text("R"));
  items.push(Document::object()).add("n", Document::number(7));
  EXPECT_EQ(write_listing(d),
            "name: \"A\\\"\\xFA\"\n"
            "pair: x=1 y=none\n"
            "words: \"a\" \"b\"\n"
            "none: none\n"
            "items: (2)\n"
            "  - n: 6\n"
            "    refs: (1)\n"
            "      - tag=\"R\"\n"
            "  - n=7\n");
}

}  // namespace
}  // namespace orq::orqtb
