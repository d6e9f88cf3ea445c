// Writes the list file.
#include "termlist/list_file.h"

#include <cstring>
#include <memory>

#include "termlist/keyword_collect.h"

namespace orq::termlist {

namespace {

// The block is emptied whether or not the write succeeded, so the caller can go on filling the
// same string; after a failure its text is gone and the save has to end.
bool write_block(platform::File& file, std::string& block) {
  const platform::WriteResult result = platform::write_exactly(file, block.data(), block.size());
  block.clear();
  return result.ok();
}

}  // namespace

std::optional<Failure> save_list_file(platform::Env& env, const std::string& name,
                                      const KeywordBuffer& buffer, const KeywordIndex& index,
                                      Console& console, ProgressDisplay& display,
                                      uint16_t* written, std::string* reason) {
  std::unique_ptr<platform::File> file;
  const platform::Status created = env.open(name, platform::OpenMode::create_exclusive, &file);
  if (!created.ok()) {
    // Without a detail, *reason keeps what the caller put there.
    if (!created.detail.empty()) *reason = created.text();
    return Failure::cannot_open_list_file;
  }
  console.print(SAVING_TEXT);
  // The start must fall between the two prints: it marks the place where the three blanks that
  // open SAVING_TAIL will stand.
  display.start(index.count);
  console.print(SAVING_TAIL);

  *written = 0;
  std::string block;
  block.reserve(LIST_WRITE_BLOCK);
  for (const uint16_t number : index.entries()) {
    const uint8_t* keyword = buffer.keyword(number);
    if (is_listed(keyword[0])) {
      ++*written;
      block.append(reinterpret_cast<const char*>(keyword),
                   std::strlen(reinterpret_cast<const char*>(keyword)));
      block.append("\r\n");
      // Tested only after a whole line, so a write can exceed the block size: 32760 bytes gathered
      // plus a 10-byte keyword and its line end go out as 32772.
      if (block.size() >= LIST_WRITE_BLOCK && !write_block(*file, block)) {
        return Failure::cannot_write_list_file;
      }
    }
    // Skipped entries count too, so the display still reaches its total.
    display.advance(1);
  }
  if (!block.empty() && !write_block(*file, block)) return Failure::cannot_write_list_file;
  if (!file->close().ok()) return Failure::cannot_close_list_file;
  return std::nullopt;
}

}  // namespace orq::termlist
