// A small JSON reader for orqtb's tests and fuzz target: parses one JSON
// document (RFC 8259: objects, arrays, strings with every escape, numbers,
// true, false, null) into a tree, so that a test can read the dump back.
// Strings hold code points; \u escapes outside U+0000-U+00FF and surrogate
// pairs are kept as code points too.
#pragma once

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orq::orqtb::test_support {

// Turns JSON text into a tree that tests can compare with what the writer was given. JsonParser
// descends recursively from parse through parse_value, and its helpers share one cursor, pos_,
// which moves forward as text is consumed. A helper that returns false may leave the cursor
// partway and the tree half filled; parse then drops the tree and returns none. The finished Json
// owns its strings and children, so it does not depend on the input or the parser.
struct Json {
  enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
  bool flag = false;
  // A double holds integers exactly only up to 2^53, so larger numbers may come back rounded.
  double number = 0;
  std::u32string text;
  std::vector<Json> elements;
  // Members of an object: keys[i] (as ASCII) names values[i].
  std::vector<std::string> keys;
  // Filled together with keys, after a member has parsed completely, so that the two stay equally
  // long.
  std::vector<Json> values;

  // The member of that key; nullptr when there is none.
  const Json* get(std::string_view key) const {
    // The parser keeps duplicate keys; the first one wins here.
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return &values[i];
    }
    return nullptr;
  }
  // The string's code points as bytes (each below 256).
  std::string bytes() const {
    std::string out;
    // Only the low eight bits survive the cast: U+0141 would come back as byte 0x41.
    for (char32_t c : text) out += static_cast<char>(static_cast<uint8_t>(c));
    return out;
  }
};

// Holds a view of the input, so the text must live until parse returns. The cursor is not reset,
// so use one parser for one parse.
class JsonParser {
 public:
  explicit JsonParser(std::string_view input) : in_(input) {}

  // The document, or none when the input is not exactly one JSON value.
  std::optional<Json> parse() {
    Json value;
    if (!parse_value(value, 0)) return std::nullopt;
    skip_space();
    // Anything but whitespace after the value is a failure, so two documents in a row are
    // rejected.
    if (pos_ != in_.size()) return std::nullopt;
    return value;
  }

 private:
  // Bounds the recursion so that deep nesting fails instead of exhausting the stack. The outermost
  // value has depth 0, so 201 nested arrays parse and 202 do not.
  static constexpr int MAX_DEPTH = 200;
  std::string_view in_;
  size_t pos_ = 0;

  void skip_space() {
    while (pos_ < in_.size() &&
           (in_[pos_] == ' ' || in_[pos_] == '\n' || in_[pos_] == '\r' || in_[pos_] == '\t'))
      ++pos_;
  }
  // Skips whitespace first and consumes c only on a match. After a mismatch the next token is
  // still there, so callers can use it to test for an optional comma or an early closing bracket.
  bool take(char c) {
    skip_space();
    if (pos_ < in_.size() && in_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool literal(std::string_view word) {
    // substr shortens the piece near the end of the input, so a cut-off word such as "tru" simply
    // compares unequal.
    if (in_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }
  bool hex4(uint32_t* value) {
    // The cursor does not pass the end of the input, so this subtraction cannot wrap.
    if (in_.size() - pos_ < 4) return false;
    *value = 0;
    // Each digit multiplies the value by 16 and adds its own: 00e9 gives 0, 0, 14, 233.
    for (int i = 0; i < 4; ++i) {
      const char c = in_[pos_++];
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
      *value = *value * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                       ? c - '0'
                                                       : std::tolower(c) - 'a' + 10);
    }
    return true;
  }
  bool parse_string(std::u32string& out) {
    if (!take('"')) return false;
    while (pos_ < in_.size()) {
      const auto c = static_cast<unsigned char>(in_[pos_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;  // control characters must be escaped
      if (c >= 0x80) return false;  // orqtb writes plain ASCII
      if (c != '\\') {
        out += static_cast<char32_t>(c);
        continue;
      }
      if (pos_ >= in_.size()) return false;
      const char e = in_[pos_++];
      switch (e) {
        case '"': out += U'"'; break;
        case '\\': out += U'\\'; break;
        case '/': out += U'/'; break;
        case 'b': out += U'\b'; break;
        case 'f': out += U'\f'; break;
        case 'n': out += U'\n'; break;
        case 'r': out += U'\r'; break;
        case 't': out += U'\t'; break;
        case 'u': {
          uint32_t value = 0;
          if (!hex4(&value)) return false;
          // Each escape adds one element, so the two halves of a surrogate pair stay two elements.
          out += static_cast<char32_t>(value);
          break;
        }
        default:
          return false;
      }
    }
    // The input ended before the closing quote.
    return false;
  }
  bool parse_number(Json& value) {
    const size_t start = pos_;
    if (pos_ < in_.size() && in_[pos_] == '-') ++pos_;
    if (pos_ >= in_.size() || !std::isdigit(static_cast<unsigned char>(in_[pos_]))) return false;
    // A leading zero must stand alone: for 012 the number is 0, and the leftover 12 makes the
    // caller fail.
    if (in_[pos_] == '0') {
      ++pos_;
    } else {
      while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) ++pos_;
    }
    if (pos_ < in_.size() && in_[pos_] == '.') {
      ++pos_;
      if (pos_ >= in_.size() || !std::isdigit(static_cast<unsigned char>(in_[pos_]))) return false;
      while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) ++pos_;
    }
    if (pos_ < in_.size() && (in_[pos_] == 'e' || in_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < in_.size() && (in_[pos_] == '+' || in_[pos_] == '-')) ++pos_;
      if (pos_ >= in_.size() || !std::isdigit(static_cast<unsigned char>(in_[pos_]))) return false;
      while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) ++pos_;
    }
    value.kind = Json::Kind::number;
    value.number = std::stod(std::string(in_.substr(start, pos_ - start)));
    return true;
  }
  bool parse_value(Json& value, int depth) {
    if (depth > MAX_DEPTH) return false;
    skip_space();
    if (pos_ >= in_.size()) return false;
    const char c = in_[pos_];
    if (c == '{') {
      ++pos_;
      value.kind = Json::Kind::object;
      // The empty object is accepted before the loop, because the loop demands a member on every
      // pass. A trailing comma, as in {"a":1,}, therefore fails.
      if (take('}')) return true;
      do {
        std::u32string key;
        skip_space();
        if (!parse_string(key) || !take(':')) return false;
        Json member;
        if (!parse_value(member, depth + 1)) return false;
        std::string ascii;
        for (char32_t k : key) ascii += static_cast<char>(static_cast<uint8_t>(k));
        value.keys.push_back(std::move(ascii));
        value.values.push_back(std::move(member));
      } while (take(','));
      return take('}');
    }
    if (c == '[') {
      ++pos_;
      value.kind = Json::Kind::array;
      if (take(']')) return true;
      do {
        Json element;
        if (!parse_value(element, depth + 1)) return false;
        value.elements.push_back(std::move(element));
      } while (take(','));
      return take(']');
    }
    if (c == '"') {
      value.kind = Json::Kind::string;
      return parse_string(value.text);
    }
    if (literal("true")) {
      value.kind = Json::Kind::boolean;
      value.flag = true;
      return true;
    }
    if (literal("false")) {
      value.kind = Json::Kind::boolean;
      return true;
    }
    // Nothing to set: callers pass a default Json, whose kind is already null, just as its flag is
    // already false above.
    if (literal("null")) return true;
    // Whatever is left must be a number; parse_number rejects a first character that is neither a
    // minus sign nor a digit.
    return parse_number(value);
  }
};

}  // namespace orq::orqtb::test_support
