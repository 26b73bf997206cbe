// A fixed table indexed by descriptor, under one lock: the file calls
// allocate nothing, so they cannot fail for want of memory.
#include "platform/linux/WinShareTable.h"

#include "platform/linux/WinFile.h"

#include <pthread.h>
#include <sys/stat.h>

namespace {

// Keeps one record per descriptor so that conflicting opens of the same file can be refused. An
// addition scans every slot for the file's device and inode before filling its own slot, and the
// delete and open queries make the same scan. Each public function takes g_lock, so a check and
// the write that follows it are one step to other threads. A descriptor must be removed before it
// is closed: once closed, its number can be reused, and a late removal would erase the new open's
// record.
const int kSlots = 4096;

struct ShareSlot {
  bool used;
  bool known;  // device and inode read; a new unnamed file's are read when first compared
  dev_t device;
  ino_t inode;
  DWORD access;
  DWORD share;
};

ShareSlot g_slots[kSlots];
// One past the highest slot in use: descriptors are small numbers, so the
// searches below look at a few slots, not at all of them, every open.
int g_end = 0;
pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;

class CTableLock {
 public:
  CTableLock() { pthread_mutex_lock(&g_lock); }
  ~CTableLock() { pthread_mutex_unlock(&g_lock); }
  CTableLock(const CTableLock&) = delete;
  CTableLock& operator=(const CTableLock&) = delete;
};

// Reads the identity of an unnamed file's slot the first time another
// open, rename or delete is compared with it (under the lock).  The slot's
// index is its descriptor, which stays open while the slot is used; one
// that cannot be read matches nothing.
void Know(ShareSlot* slot) {
  struct stat info;
  if (slot->used && !slot->known && fstat(static_cast<int>(slot - g_slots), &info) == 0) {
    slot->device = info.st_dev;
    slot->inode = info.st_ino;
    slot->known = true;
  }
}

bool SameFile(ShareSlot* slot, dev_t device, ino_t inode) {
  Know(slot);
  return slot->used && slot->known && slot->device == device && slot->inode == inode;
}

// Windows' rule, both ways: what one open asks for, every other must share.
bool Compatible(const ShareSlot& held, DWORD access, DWORD share) {
  // For example, a file held for GENERIC_READ with only FILE_SHARE_READ refuses a writer in the
  // second test, and refuses a reader whose own share is 0 in the third.
  if ((access & GENERIC_READ) != 0 && (held.share & FILE_SHARE_READ) == 0) {
    return false;
  }
  if ((access & GENERIC_WRITE) != 0 && (held.share & FILE_SHARE_WRITE) == 0) {
    return false;
  }
  if ((held.access & GENERIC_READ) != 0 && (share & FILE_SHARE_READ) == 0) {
    return false;
  }
  return (held.access & GENERIC_WRITE) == 0 || (share & FILE_SHARE_WRITE) != 0;
}

bool HasSlot(int fd) { return fd >= 0 && fd < kSlots; }

// The slots that may be in use (under the lock).
ShareSlot* UsedEnd() { return g_slots + g_end; }

// Records slot `fd` as used or free, keeping g_end (under the lock).
void Mark(int fd, const ShareSlot& slot) {
  g_slots[fd] = slot;
  if (slot.used && fd >= g_end) {
    g_end = fd + 1;
  }
  while (g_end > 0 && !g_slots[g_end - 1].used) {
    --g_end;
  }
}

}  // namespace

bool ShareTableAdd(int fd, dev_t device, ino_t inode, DWORD access, DWORD share) {
  if (!HasSlot(fd)) {
    return false;
  }
  CTableLock lock;
  for (ShareSlot* slot = g_slots; slot != UsedEnd(); ++slot) {
    if (SameFile(slot, device, inode) && !Compatible(*slot, access, share)) {
      return false;
    }
  }
  Mark(fd, ShareSlot{true, true, device, inode, access, share});
  return true;
}

bool ShareTableAddUnnamed(int fd, DWORD access, DWORD share) {
  if (!HasSlot(fd)) {
    return false;
  }
  CTableLock lock;
  Mark(fd, ShareSlot{true, false, 0, 0, access, share});
  return true;
}

void ShareTableCopy(int fd, int copy) {
  if (!HasSlot(fd) || !HasSlot(copy)) {
    return;
  }
  CTableLock lock;
  Mark(copy, g_slots[fd]);
}

void ShareTableRemove(int fd) {
  if (!HasSlot(fd)) {
    return;
  }
  CTableLock lock;
  ShareSlot freed = g_slots[fd];
  freed.used = false;
  Mark(fd, freed);
}

bool ShareTableAllowsDelete(dev_t device, ino_t inode) {
  CTableLock lock;
  for (ShareSlot* slot = g_slots; slot != UsedEnd(); ++slot) {
    if (SameFile(slot, device, inode) && (slot->share & FILE_SHARE_DELETE) == 0) {
      return false;
    }
  }
  return true;
}

bool ShareTableHolds(int fd) {
  if (!HasSlot(fd)) {
    return false;
  }
  CTableLock lock;
  return g_slots[fd].used;
}

bool ShareTableIsOpen(dev_t device, ino_t inode) {
  CTableLock lock;
  for (ShareSlot* slot = g_slots; slot != UsedEnd(); ++slot) {
    if (SameFile(slot, device, inode)) {
      return true;
    }
  }
  return false;
}
