// Reference translation: the references to other texts that a record's body
// carries in its field groups (tags 0x22, "R", "T", "d"; the first two data
// bytes are a text number, "T" and "d" add two qualifier bytes) are
// renumbered from supplemental to target numbers. A reference to a text the
// supplemental textbase does not carry becomes 0, except that a "d" or "T"
// reference takes the number that the target's version being replaced used
// in its first reference of the same tag and qualifier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "basemend/number_map.h"
#include "basemend/run_error.h"

namespace orq::basemend {

inline constexpr size_t MAX_REFERENCES = 2047;

// The positions of the reference tags of a record of `length` bytes held in
// `record` (which holds at least length bytes), in order; past the first
// 2047, the number bytes of further references are set to zero instead.
// None when the record is not sound (text_record.h): its header, or a field
// group of its body, would not be read as the record scanner read it.
std::optional<std::vector<size_t>> collect_references(std::span<uint8_t> record, size_t length);

// Loads the target's old version of the text (from its 0xFE through its
// terminator) into the given buffer; called at most once, when a "d" or "T"
// reference needs it.
using OldVersionLoader = std::function<MaybeError(std::vector<uint8_t>* old_record)>;

// Translates every reference of the record in place. `load_old` is empty
// when the target holds no version of the text. A record or old version
// that is not sound is refused as a damaged textbase.
MaybeError translate_references(std::span<uint8_t> record, size_t length, const NumberMap& map,
                                const OldVersionLoader& load_old, std::vector<uint8_t>& buffer_b);

}  // namespace orq::basemend
