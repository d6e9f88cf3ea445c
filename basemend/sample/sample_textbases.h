// Sample textbases built by the fixture library: a consistent target and a
// supplemental textbase BASEMEND.ORQ with a mix of same, updated and new
// texts carrying keywords and references. Used for the bundled sample, the
// benchmark and the fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/textbase_fixture.h"

namespace orq::basemend::sample {

struct SamplePair {
  orq::testing::TextbaseBuilder target;
  orq::testing::TextbaseBuilder supplemental;
};

// No byte of a text number, text key or reference number may be 0xFE or
// 0xFF: in a record header or a reference those bytes would end or begin a
// field group, and such a textbase is refused as damaged. The numbers
// below are made from base-254 digits, one to a byte, so they never hold
// either byte.

// The n-th text number that holds no byte 0xFE or 0xFF, counting from
// `first` (itself taken up to the next such number).
inline uint16_t nth_usable_number(uint32_t first, uint32_t n) {
  if ((first & 0xFF) >= 0xFE) first = (first | 0xFF) + 1;
  const uint32_t index = (first >> 8) * 254 + (first & 0xFF) + n;
  return static_cast<uint16_t>(((index / 254) << 8) | (index % 254));
}

// A 32-bit text key whose bytes are the base-254 digits of `value`:
// distinct values below 254^4 give distinct keys.
inline uint32_t usable_key(uint32_t value) {
  uint32_t key = 0;
  for (int shift = 0; shift < 32; shift += 8, value /= 254) key |= (value % 254) << shift;
  return key;
}

inline std::string sample_body(uint32_t text, uint32_t version, size_t bytes) {
  static const char* const WORDS[] = {"ledger", "river", "contract", "meeting", "archive",
                                      "harbour", "invoice", "summary", "draft", "notice"};
  std::string body = "Text " + std::to_string(text) + " version " + std::to_string(version) + ":";
  for (uint32_t w = text * 7 + version; body.size() < bytes; w = w * 1103515245u + 12345u)
    body += std::string(" ") + WORDS[(w >> 16) % 10];
  body.resize(bytes);
  return body;
}

inline std::vector<std::string> sample_keywords(uint32_t text, uint32_t version) {
  static const char* const TERMS[] = {"alpha", "!beta", "Gamma", "delta", "epsilon", "!zeta",
                                      "eta", "theta"};
  std::vector<std::string> keywords;
  for (uint32_t k = 0; k < 1 + (text + version) % 3; ++k)
    keywords.push_back(TERMS[(text * 3 + version + k) % 8]);
  if (version > 0 && text % 6 == 0) keywords.push_back("update" + std::to_string(text % 50));
  return keywords;
}

// How the text keys are laid out: spread over the low byte of their first
// part (the usual case), or all sharing one low byte, so that every key
// lands in the same one of the 256 key trees and, the keys rising, the
// tree is a chain.
enum class KeyLayout { spread, chained };

// The k-th text key part 1 of a layout.
inline uint32_t sample_key(KeyLayout layout, uint32_t k) {
  if (layout == KeyLayout::spread) return usable_key(0x00100000u + k * 7919u);
  // Three base-254 digits above a fixed low byte: rising with k, distinct
  // below 254^3 texts.
  return (usable_key(0x00010000u + k * 61u) << 8) | 0x41u;
}

// `texts` texts in the target; the supplemental updates every third one,
// adds `added` new ones and repeats the rest unchanged. Texts refer to their
// neighbours ("R") and carry a "d" reference with a qualifier.
inline SamplePair make_sample(const std::string& name, uint32_t texts, uint32_t added,
                              size_t body_bytes = 120, KeyLayout layout = KeyLayout::spread) {
  using orq::testing::Reference;
  using orq::testing::Stamp;
  using orq::testing::TextSpec;
  SamplePair pair{orq::testing::TextbaseBuilder(name), orq::testing::TextbaseBuilder(name)};
  pair.target.generation(5);
  pair.supplemental.generation(4);
  const Stamp old_stamp{12, 3, 24, 9, 15, 0};
  const Stamp new_stamp{2, 11, 26, 16, 40, 0};
  auto target_number = [](uint32_t k) { return nth_usable_number(6, k); };
  auto supplemental_number = [](uint32_t k) { return nth_usable_number(1, k); };
  auto key_of = [layout](uint32_t k) { return sample_key(layout, k); };

  for (uint32_t k = 0; k < texts; ++k) {
    TextSpec spec;
    spec.key1 = key_of(k);
    spec.key2 = k % 5;
    spec.number = target_number(k);
    spec.stamp = old_stamp;
    spec.body = sample_body(k, 0, body_bytes);
    spec.keywords = sample_keywords(k, 0);
    spec.references = {Reference{'R', target_number((k + 1) % texts), 0},
                       Reference{'d', target_number((k + 2) % texts), static_cast<uint16_t>(k % 4)}};
    if (k % 6 == 3) spec.previous_body = sample_body(k, 99, body_bytes / 2);
    pair.target.add_text(spec);
  }
  for (uint32_t k = 0; k < texts + added; ++k) {
    const bool is_new = k >= texts;
    const bool updated = !is_new && k % 3 == 0;
    TextSpec spec;
    spec.key1 = key_of(k);
    spec.key2 = k % 5;
    spec.number = supplemental_number(k);
    spec.stamp = (is_new || updated) ? new_stamp : old_stamp;
    const uint32_t version = (is_new || updated) ? 1 : 0;
    spec.body = sample_body(k, version, body_bytes);
    spec.keywords = sample_keywords(k, version);
    // References in the supplemental's own numbering; "d" references to
    // texts it does not carry fall back to the target's old version.
    spec.references = {Reference{'R', supplemental_number((k + 1) % (texts + added)), 0},
                       Reference{'d', nth_usable_number(0x7000, k), static_cast<uint16_t>(k % 4)}};
    pair.supplemental.add_text(spec);
  }
  return pair;
}

}  // namespace orq::basemend::sample
