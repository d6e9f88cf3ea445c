// The file set of an update run: the lock file and the seven files of the
// target textbase, opened in their fixed order with their header checks,
// and the supplemental textbase BASEMEND.ORQ, looked for in the current
// directory and then in the directory of the program.
#pragma once

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "basemend/names.h"
#include "basemend/run_error.h"
#include "basemend/undo_capture.h"
#include "formats/textbase_header.h"
#include "platform/env.h"
#include "platform/file.h"

namespace orq::basemend {

// The seven files, in the order in which they are opened.
enum TextbaseFile { TEXT_FILE, KEYWORD_FILE, KEYWORD_LIST_FILE, TEXT_INDEX_FILE,
                    KEYWORD_LIST_INDEX_FILE, TEXT_FREE_FILE, KEYWORD_LIST_FREE_FILE,
                    TEXTBASE_FILE_COUNT };

struct TextbaseFileKind {
  const char* extension;
  uint8_t version_high;  // byte 4
  uint8_t version_low;   // byte 3
};

extern const std::array<TextbaseFileKind, TEXTBASE_FILE_COUNT> TEXTBASE_FILE_KINDS;

inline constexpr const char* LOCK_EXTENSION = "OR%";

struct TargetTextbase {
  RunName base;  // base path
  std::unique_ptr<platform::File> lock;
  std::array<std::unique_ptr<platform::File>, TEXTBASE_FILE_COUNT> files;
  std::array<RunName, TEXTBASE_FILE_COUNT> names;
  formats::ReferenceHeader reference;

  platform::File& file(TextbaseFile which) { return *files[which]; }
};

// Opens or creates the lock file and takes it; another holder means the
// textbase is in use (the two lines on the standard output stream).
MaybeError lock_textbase(platform::Env& env, const RunName& argument, TargetTextbase& target);

// The opening sequence: lock, then the seven files with their header checks;
// the text file's header becomes the reference header. Every name is opened
// as typed; a name that matches several case variants and none exactly is
// refused like any file that cannot be opened, with the variants as the
// reason.
MaybeError open_textbase_files(platform::Env& env, const RunName& argument,
                               TargetTextbase& target);

// Whether the seven files, the supplemental textbase and the files of
// `others` are all different files (by device and inode; a handle that
// cannot tell counts as a file of its own). Two names for one file (links)
// must see each other's writes at once, so only different files may hold
// their writes back.
bool all_different_files(TargetTextbase& target, platform::File& supplemental,
                         const std::vector<platform::FileId>& others);

// Puts each of the seven files behind a BufferedFile that holds its writes
// in memory and writes them in a few large writes (buffered_file.h); from
// then on the files' lengths are known without asking the system. A length
// that cannot be taken is a textbase error.
MaybeError buffer_target_files(TargetTextbase& target);

// Puts each of the seven files that no BufferedFile holds behind a
// JournaledFile, so that all their changes can be journaled once the
// journal is on. Before anything holds a reference to them.
void prepare_target_files_for_journal(TargetTextbase& target);

// Registers the seven files with the journal (each by its name as spelled
// on disk, with its length now) and turns journaling on for them. A length
// that cannot be taken is a textbase error.
MaybeError journal_target_files(platform::Env& env, TargetTextbase& target, UndoCapture& capture);

// Writes what the seven files hold back; a failed write is the disk-full
// error, as the write itself would have been. With the journal on, the old
// bytes of all of it are recorded and made durable once, before the first
// write.
MaybeError flush_target_files(TargetTextbase& target, UndoCapture* capture = nullptr);

// Forgets what the seven files hold back, unwritten (an update undone).
void discard_target_files(TargetTextbase& target);

// The final component of a path as it is spelled on disk.
std::string name_on_disk(platform::Env& env, const std::string& path);

// Flushes the seven files to the disk, so that the in-progress marker is
// never deleted before the changes it guards are stored. A failure is
// reported with the file's name and the disk-full text.
MaybeError sync_target_textbase(TargetTextbase& target);

// Closes the seven files. The lock file stays held (unlock_textbase).
void close_target_textbase(TargetTextbase& target);

// Closes the lock file: from here on another run may take the textbase. An
// update holds it until its in-progress marker is deleted, so that a run
// which finds the textbase free never finds the marker of an update that
// has finished and takes it for an interrupted one.
void unlock_textbase(TargetTextbase& target);

// Finds, opens (read only) and checks BASEMEND.ORQ against the reference.
// `program_path` is the path of the program as the system gives it (opened
// as it is, so that its own directory wins over a case variant of it; shown
// upper-cased); empty when unknown.
MaybeError open_supplemental(platform::Env& env, const std::string& program_path,
                             formats::ReferenceHeader& reference,
                             std::unique_ptr<platform::File>* out);

}  // namespace orq::basemend
