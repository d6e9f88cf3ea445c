// Every text the keyword lister prints: the banner, the usage text, the
// progress lines and the failure reports ("Error:\t", bells, text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orq::termlist {

enum class Failure {
  keyword_file_not_found,
  list_file_exists,
  no_memory_for_buffer,
  no_memory_for_array,
  not_orq_file,
  wrong_version,
  no_keywords,
  cannot_read_keyword_file,
  cannot_open_list_file,
  cannot_write_list_file,
  cannot_close_list_file,
};

std::string banner_text();
std::string usage_text();

// "Error:\t", the failure's bells (byte 7), then its text; names are shown
// upper-cased. A `reason` (the platform's own text for a refused name: the
// files that a name matches, "Not a regular file") follows on a line of its
// own, as it stands, since upper-casing could make the matches alike.
std::string failure_report(Failure failure, std::string_view keyword_file_name,
                           std::string_view list_file_name, std::string_view reason = {});
// Whether the usage text follows the report.
bool failure_shows_usage(Failure failure);

std::string searching_text(std::string_view textbase);
std::string final_text(uint16_t written, std::string_view list_file_name);

inline constexpr std::string_view SORTING_TEXT = "\tSorting keywords. . . ";
inline constexpr std::string_view SORTING_TAIL = "   % completed.\n\n";
inline constexpr std::string_view SAVING_TEXT = "\tSaving sorted keywords. . . ";
inline constexpr std::string_view SAVING_TAIL = "   % complete.\n";

}  // namespace orq::termlist
