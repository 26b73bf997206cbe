// The share modes of the files this process holds open through CreateFileA,
// so that a second open, a rename or a delete is refused where Windows would
// refuse it.  One slot per descriptor; a file is known by device and inode.
// Internal to the Linux layer.
#pragma once

#include "platform/linux/WinTypes.h"

#include <sys/types.h>

// Records descriptor `fd` as an open of file (device, inode) with `access`
// (GENERIC_READ, GENERIC_WRITE) and `share` (FILE_SHARE_*).  False, and
// nothing recorded, when an open already recorded for that file does not
// share what this one asks for, or this one does not share what an earlier
// one holds, or `fd` has no slot.
bool ShareTableAdd(int fd, dev_t device, ino_t inode, DWORD access, DWORD share);
// Records descriptor `fd` as an open of a file it has just made without a
// name (O_TMPFILE): no other open can reach such a file, so none conflicts
// with it, and its device and inode are read (fstat) only once another
// open, rename or delete is compared with it, while it is still recorded.
// Most such files are named and closed before that: they cost no call
// here.  False when `fd` has no slot.
bool ShareTableAddUnnamed(int fd, DWORD access, DWORD share);
// Records `copy` as another descriptor of the open that `fd` is; nothing
// when `fd` is not recorded.
void ShareTableCopy(int fd, int copy);
// Forgets descriptor `fd` (before it is closed).
void ShareTableRemove(int fd);
// True when every recorded open of (device, inode) shares deletion, so that
// the file may be renamed, replaced or deleted.
bool ShareTableAllowsDelete(dev_t device, ino_t inode);
// True when descriptor `fd` is recorded: a regular file opened here.
bool ShareTableHolds(int fd);
// True when (device, inode) is open here.
bool ShareTableIsOpen(dev_t device, ino_t inode);
