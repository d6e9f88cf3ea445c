// The dump: everything a textbase holds, as a Document (document.h) that
// the listing and the JSON writer both render:
//   textbase, files (size and header of each of the seven), lock_file,
//   in_progress_marker, leftover_work, tempsaved (each with its text),
//   texts (each text index entry in use: its entry, and from the record it
//   names the key, the stamp, the keywords and the references), records
//   (every current, previous and retired version in file order),
//   text_free_space and keyword_list_free_space (the used entries),
//   keywords (every keyword record) and keyword_lists (each list with its
//   keyword numbers and words).
// A supplemental textbase is dumped as its header, its current texts and
// its records.
//
// Stamps are shown as "YYYY-MM-DD hh:mm:ss" and index date words as
// "YYYY-MM-DD", the year counting from 1980 as in DOS dates; fields that
// are out of range are shown as stored.
#pragma once

#include <cstdint>
#include <string>

#include "orqtb/document.h"
#include "orqtb/textbase_image.h"

namespace orq::orqtb {

Document dump_textbase(const TextbaseImage& image);
Document dump_supplemental(const ImageFile& file);

// The packed stamp as a date and time; "none" for 0.
std::string stamp_text(uint32_t stamp);
// The index date word as a date; "none" for 0.
std::string date_word_text(uint16_t date_word);

}  // namespace orq::orqtb
