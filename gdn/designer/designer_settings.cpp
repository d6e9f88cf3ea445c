// Reading ORQ.GDD piece by piece, and writing it for the launcher and tests.
#include "gdn/designer/designer_settings.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "formats/byte_order.h"
#include "gdn/designer/designer_errors.h"

namespace orq::gdn {
namespace {

// Reads exactly n bytes; false on an error or an early end.
bool read_piece(platform::File& file, size_t n, std::vector<uint8_t>* out) {
  out->assign(n, 0);
  size_t got = 0;
  const platform::Status status = platform::read_exactly(file, out->data(), n, &got);
  return status.ok() && got == n;
}

// The text up to its first zero byte (all of it when there is none).
std::string text_up_to_zero(const std::vector<uint8_t>& bytes) {
  std::string text;
  for (uint8_t b : bytes) {
    if (b == 0) break;
    text.push_back(static_cast<char>(b));
  }
  return text;
}

}  // namespace

int read_designer_settings(platform::Env& env, const std::string& prefix, DesignerSettings* out) {
  std::unique_ptr<platform::File> file;
  if (!env.open(prefix + SETTINGS_FILE_NAME, platform::OpenMode::read_only, &file).ok()) return ERROR_SETTINGS_OPEN;

  DesignerSettings s;
  std::vector<uint8_t> piece;
  if (!read_piece(*file, 5, &piece)) return ERROR_SHORT_FILE;  // magic and version
  if (!read_piece(*file, 1, &piece)) return ERROR_SHORT_FILE;
  s.new_template_flag = piece[0];
  if (!read_piece(*file, COLOUR_BLOCK_SIZE, &piece)) return ERROR_SHORT_FILE;
  for (size_t i = 0; i < s.colours.size(); ++i) s.colours[i] = piece[i];
  if (!read_piece(*file, SETTINGS_DIRECTORY_FIELD, &piece)) return ERROR_SHORT_FILE;
  s.get_directory = text_up_to_zero(piece);
  if (!read_piece(*file, 2, &piece) || !formats::get_u16(piece, 0, &s.host_word)) return ERROR_SHORT_FILE;
  uint32_t offset = 0;
  if (!read_piece(*file, 4, &piece) || !formats::get_u32(piece, 0, &offset)) return ERROR_SHORT_FILE;
  s.template_offset = offset;
  uint16_t length = 0;
  if (!read_piece(*file, 2, &piece) || !formats::get_u16(piece, 0, &length)) return ERROR_SHORT_FILE;
  if (!read_piece(*file, static_cast<size_t>(length) + 1, &piece)) return ERROR_SHORT_FILE;
  piece.pop_back();  // the name's zero byte, not examined
  s.name = text_up_to_zero(piece);
  file->close();
  // Only a new template is stored under the settings name; for one already
  // in ORQ.GET the name is only shown (cut to 26 characters).
  if (s.is_new() && s.name.size() > MAX_SETTINGS_NAME) return ERROR_SETTINGS_NAME;
  *out = std::move(s);
  return 0;
}

std::vector<uint8_t> encode_designer_settings(const DesignerSettings& s) {
  std::vector<uint8_t> b = {'O', 'R', 'Q', 1, 1, s.new_template_flag};
  b.insert(b.end(), s.colours.begin(), s.colours.end());
  std::vector<uint8_t> directory(SETTINGS_DIRECTORY_FIELD, 0);
  const size_t directory_length = std::min(s.get_directory.size(), SETTINGS_DIRECTORY_FIELD - 1);
  std::copy_n(s.get_directory.begin(), directory_length, directory.begin());
  b.insert(b.end(), directory.begin(), directory.end());
  formats::put_u16(b, s.host_word);
  formats::put_u32(b, s.template_offset);
  const size_t name_length = std::min<size_t>(s.name.size(), 0xFFFF);
  formats::put_u16(b, static_cast<uint16_t>(name_length));
  b.insert(b.end(), s.name.begin(), s.name.begin() + static_cast<std::ptrdiff_t>(name_length));
  b.push_back(0);
  return b;
}

}  // namespace orq::gdn
