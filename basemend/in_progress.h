// The in-progress marker: the file <base path>.$00 that exists while an
// update changes the textbase, so that an update that did not finish is
// never taken for a sound textbase. An update begins only when no file
// <base path>.$?? exists (any such file is leftover work of an operation
// that did not finish), and it creates the marker before the first write.
// The marker is removed with the update's journal at the end
// (update_journal.h).
//
// Marker bytes: the 18-byte header of the textbase with format version
// bytes 1 and 1, then a record of its own, text 0 with the body ".":
//   FE 72 00 00 FF 2E 00
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "basemend/names.h"
#include "basemend/run_error.h"
#include "formats/textbase_header.h"
#include "platform/env.h"

namespace orq::basemend {

inline constexpr const char* MARKER_EXTENSION = "$00";
inline constexpr const char* LEFTOVER_PATTERN_EXTENSION = "$??";
inline constexpr std::array<uint8_t, 7> MARKER_RECORD = {0xFE, 0x72, 0x00, 0x00, 0xFF, 0x2E, 0x00};

// Refuses leftover work: any file <base>.$?? ends the run with "Textbase
// error - regenerate before updating". A search that fails cannot show that
// there is none, so it refuses as well (with the system's reason first).
// The run's own work file (BASEMEND.$$$, which matches when the textbase is
// called BASEMEND and the work file lies beside it) and its own journal
// (`own_journal`, when it has one) are not leftover work. When the leftover
// work includes an update's journal, the report adds the command that
// restores the textbase.
MaybeError refuse_leftover_work(platform::Env& env, const RunName& base,
                                const std::string& own_work_file,
                                const std::string& own_journal = {});

// Refuses leftover work (again: nothing can have made any since the lock
// was taken, but the marker's creation must not rest on that), then creates the marker (it must not exist) and writes it. Its bytes are
// not synced: the caller syncs the directory before any textbase file is
// changed, which makes the marker's name durable, and the name is what
// refuses the textbase. *marker_name receives the
// marker's name. A marker that cannot be created prints only the system's
// reason; so does a name that is taken by something the search does not
// count as a file (a FIFO, a dangling symbolic link): it is never opened.
// *created (when given) tells whether the marker was created, also when
// writing it failed afterwards.
MaybeError begin_update(platform::Env& env, const RunName& base, const std::string& own_work_file,
                        const std::string& own_journal, const formats::ReferenceHeader& reference,
                        RunName* marker_name, bool* created = nullptr);


}  // namespace orq::basemend
