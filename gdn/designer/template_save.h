// save_template: rewrites ORQ.GET through ORQ.GE$ with the template
// replaced (in its place), added (at the end) or removed (purge). Every
// other object is copied byte for byte; ORQ.GET is deleted only once the
// new file is complete and flushed to disk. Other designers and ORQBLEND
// may change the same ORQ.GET at any moment, so the whole read-modify-
// replace runs under the directory's replace lock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gdn/designer/template_model.h"
#include "platform/env.h"
#include "platform/file.h"

namespace orq::gdn {

// What the user is shown while the save waits for another run that holds
// the replace lock: `show` once when the save first has to wait, `hide`
// when the wait is over (lock taken or given up). Either may be empty.
struct SaveWaitNotice {
  std::function<void()> show;
  std::function<void()> hide;
};

// Takes the replace lock on ORQ.GET's directory (waiting up to
// REPLACE_LOCK_WAIT_MS for another holder), reads the ORQ.GET of that
// moment and holds the lock until ORQ.GE$ has taken its place. Returns 0
// when done, FULL_DISK_STATUS (3004) when a write to ORQ.GE$ found the disk
// full, or the internal error number (3005, 3007, 3101, 3202..3212, 3400);
// 3005 also when the lock cannot be had in time, 3203 also when ORQ.GET or
// ORQ.GE$ no longer leads to the file this save read or wrote, or when
// ORQ.GET has a case variant beside it (checked before anything is
// written). On every failure but 3204 ORQ.GET is as it was and this save's
// own ORQ.GE$ has been removed (a name that leads to another run's file is
// left alone); after 3204 the new contents stay under ORQ.GE$.
int save_template(platform::Env& env, const std::string& directory, const Template& tmpl, bool purge,
                  const SaveWaitNotice& notice = {});

// Writes one item (tag, length, value) and adds its size to *size. Tag 3
// and tags outside the item table are internal error 3400; a failed write
// is 3205, a full disk 3004.
int write_item(platform::File& out, uint8_t tag, uint8_t length, const uint8_t* value, unsigned* size);

}  // namespace orq::gdn
