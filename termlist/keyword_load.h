// Loading the keyword file: the whole file into a zero-filled buffer (in
// chunks of 32768 bytes), the header's magic and version checked, and every
// byte 0x01 turned into 0xFA; the keyword index is allocated alongside.
#pragma once

#include <optional>
#include <string>

#include "platform/env.h"
#include "termlist/keyword_store.h"
#include "termlist/messages.h"

namespace orq::termlist {

inline constexpr size_t LOAD_CHUNK = 32768;
inline constexpr int64_t MIN_KEYWORD_FILE = 28;

// Fills *buffer and allocates *index (empty); returns the failure, if any.
// Reading stops at the length the file had when it was opened, so a file
// that grows meanwhile cannot overrun the buffer. When the open is refused
// for a reason of the platform's own (a name matching several files, not a
// regular file), *reason gets its text.
std::optional<Failure> load_keyword_file(platform::Env& env, const std::string& name,
                                         BlockAllocator& allocator, KeywordBuffer* buffer,
                                         KeywordIndex* index, std::string* reason);

// The same for a keyword file already open (everything after the open).
std::optional<Failure> read_keyword_file(platform::File& file, BlockAllocator& allocator,
                                         KeywordBuffer* buffer, KeywordIndex* index);

}  // namespace orq::termlist
