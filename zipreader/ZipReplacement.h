// A named file that is written whole or not at all, in the target's held
// folder.  Where nothing is under the target's name, the bytes go to a file
// that takes the name only once the member has been checked: on Linux a
// file without a name (O_TMPFILE), linked into place, which never replaces
// anything; on Windows the target itself, marked for deletion until it is
// complete.  An existing target is replaced in one move within that folder
// from a random name: on Linux the unnamed file linked under it just
// before, on Windows a file made under it and marked for deletion until
// the move.  On any failure the file is removed through its handle and the
// target is as it was.
#pragma once

#include "zipreader/ZipTargetPath.h"

struct ZipReplacement {
  HANDLE handle;                // the file being written
  char temporary[32];           // its temporary name in the folder; empty while it has none
  bool atTarget;                // made under the target's own name (marked for deletion)
  bool targetExists;            // something was under the target's name at the start
  DWORD attributes;             // the member's attributes
  const ZipTargetPlace* place;  // where it is to go; not owned
};

// Creates the file to write in the place's folder, with `attributes`, for
// a target that `exists` or not.  False when none can be created.
bool BeginReplacement(const ZipTargetPlace* place, DWORD attributes, bool exists,
                      ZipReplacement* replacement);
// Gives the file its times and attributes, puts it under the target's name
// and closes it.  False, and the file removed, when that is refused.
bool CommitReplacement(ZipReplacement* replacement, const FILETIME* creation,
                       const FILETIME* access, const FILETIME* write);
// Removes the file through its handle and closes it.
void DiscardReplacement(ZipReplacement* replacement);

// A temporary file's name, "~zip" and eight hexadecimal digits and ".tmp",
// the digits from the system's random source; false when it gives none.
bool MakeTemporaryName(char* name, size_t size);
