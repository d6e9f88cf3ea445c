// Saving: the sorted keywords into a new list file, one per line with a
// carriage return and line feed, under its own percentage display. The list
// file is created exclusively, so a file that appears after the existence
// check is never overwritten. A failure leaves the file as far as written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/env.h"
#include "termlist/console.h"
#include "termlist/keyword_store.h"
#include "termlist/messages.h"
#include "termlist/progress_display.h"

namespace orq::termlist {

// Lines are gathered and written in blocks of this size.
inline constexpr size_t LIST_WRITE_BLOCK = 32768;

// Creates the list file, prints the saving line around a display start,
// writes every entry of the index and closes the file. *written counts the
// keywords written. When the creation is refused for a reason of the
// platform's own (a name matching several files), *reason gets its text.
std::optional<Failure> save_list_file(platform::Env& env, const std::string& name,
                                      const KeywordBuffer& buffer, const KeywordIndex& index,
                                      Console& console, ProgressDisplay& display,
                                      uint16_t* written, std::string* reason);

}  // namespace orq::termlist
