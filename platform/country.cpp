// Country settings from strftime-style date and time formats: the order of
// the date parts, the separators and the clock (see country.h).
#include <string>
#include <vector>

#include "platform/country.h"

namespace orq::platform {
namespace {

// One piece of a format: a conversion (its letter) or literal text.
struct Piece {
  char conversion = 0;  // 0 for literal text
  std::string text;
};

// The conversions that stand for others, written out (%x as the C locale
// writes it). No expansion holds another such conversion.
const char* expansion_of(char conversion) {
  switch (conversion) {
    case 'D': return "%m/%d/%y";
    case 'F': return "%Y-%m-%d";
    case 'x': return "%m/%d/%y";
    case 'T': return "%H:%M:%S";
    case 'X': return "%H:%M:%S";
    case 'R': return "%H:%M";
    case 'r': return "%I:%M:%S %p";
    default: return nullptr;
  }
}

bool is_flag(char c) {
  return c == '_' || c == '-' || c == '0' || c == '^' || c == '#' || (c >= '1' && c <= '9') ||
         c == 'E' || c == 'O';
}

void split_format(const std::string& format, std::vector<Piece>* out) {
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i++];
    if (c != '%') {
      out->push_back({0, std::string(1, c)});
      continue;
    }
    while (i < format.size() && is_flag(format[i])) ++i;
    if (i == format.size()) break;
    char conversion = format[i++];
    if (conversion == '%') {
      out->push_back({0, "%"});
    } else if (conversion == 'n') {
      out->push_back({0, "\n"});
    } else if (conversion == 't') {
      out->push_back({0, "\t"});
    } else if (const char* expanded = expansion_of(conversion); expanded != nullptr) {
      split_format(expanded, out);
    } else {
      out->push_back({conversion, ""});
    }
  }
}

// The first character of literal text that lies between two fields of
// interest (a whole UTF-8 sequence when it starts one), or "" when there is
// none.
template <typename IsField>
std::string first_separator(const std::vector<Piece>& pieces, IsField is_field) {
  std::vector<size_t> fields;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].conversion != 0 && is_field(pieces[i].conversion)) fields.push_back(i);
  }
  for (size_t f = 1; f < fields.size(); ++f) {
    for (size_t i = fields[f - 1] + 1; i < fields[f]; ++i) {
      if (pieces[i].conversion != 0) continue;
      std::string sep = pieces[i].text;
      const bool multibyte = static_cast<unsigned char>(sep[0]) >= 0xC0;
      for (size_t k = i + 1; multibyte && k < fields[f] && pieces[k].conversion == 0; ++k) {
        if ((static_cast<unsigned char>(pieces[k].text[0]) & 0xC0) != 0x80) break;
        sep += pieces[k].text;
      }
      return sep;
    }
  }
  return "";
}

bool is_day(char c) { return c == 'd' || c == 'e'; }
bool is_month(char c) { return c == 'm' || c == 'b' || c == 'B' || c == 'h'; }
bool is_year(char c) { return c == 'y' || c == 'Y'; }
bool is_date_field(char c) { return is_day(c) || is_month(c) || is_year(c); }
bool is_hour(char c) { return c == 'H' || c == 'I' || c == 'k' || c == 'l'; }
bool is_time_field(char c) { return is_hour(c) || c == 'M' || c == 'S'; }

// Index of the first piece that is such a field, or the piece count.
template <typename IsField>
size_t first_of(const std::vector<Piece>& pieces, IsField is_field) {
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].conversion != 0 && is_field(pieces[i].conversion)) return i;
  }
  return pieces.size();
}

int date_format_of(const std::vector<Piece>& pieces) {
  size_t day = first_of(pieces, is_day);
  size_t month = first_of(pieces, is_month);
  size_t year = first_of(pieces, is_year);
  if (year < day && year < month) return 2;
  if (day < month) return 1;
  return 0;
}

}  // namespace

CountryInfo country_from_formats(const char* d_fmt, const char* t_fmt) {
  CountryInfo info;
  std::vector<Piece> date;
  split_format(d_fmt != nullptr ? d_fmt : "", &date);
  info.date_format = date_format_of(date);
  if (std::string sep = first_separator(date, is_date_field); !sep.empty()) {
    info.date_separator = sep;
  }

  std::vector<Piece> time;
  split_format(t_fmt != nullptr ? t_fmt : "", &time);
  if (std::string sep = first_separator(time, is_time_field); !sep.empty()) {
    info.time_separator = sep;
  }
  for (const Piece& p : time) {
    if (p.conversion == 'I' || p.conversion == 'l') info.clock_24h = false;
  }
  return info;
}

}  // namespace orq::platform
