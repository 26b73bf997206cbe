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
//
// Whether the target may be replaced (MayReplace) is asked before anything
// is written, or, for a small member written to an unnamed file, only when
// the link under the target's name finds it taken: most targets are new,
// and the link itself says so without a look-up of its own.  A refusal is
// then found after the member's bytes were written, which costs little
// for a small member; a large one is still refused before.
#pragma once

#include "zipreader/ZipTargetPath.h"

struct ZipReplacement {
  HANDLE handle;                // the file being written
  char temporary[32];           // its temporary name in the folder; empty while it has none
  bool atTarget;                // made under the target's own name (marked for deletion)
  bool targetExists;            // something was under the target's name at the start, as
                                // far as it was looked at (not at all when checked late)
  DWORD attributes;             // the member's attributes
  const ZipTargetPlace* place;  // where it is to go; not owned
};

// Creates the file to write in the place's folder, with `attributes`.
// Whether the target may be replaced is asked first, or, when `checkLate`
// and the file has no name, when it is committed.  False when the target
// may not be replaced or no file can be created.
bool BeginReplacement(const ZipTargetPlace* place, DWORD attributes, bool checkLate,
                      ZipReplacement* replacement);
// Gives the file its times and attributes, puts it under the target's name
// and closes it.  False, and the file removed, when that is refused, or
// when something that may not be replaced took the name.
bool CommitReplacement(ZipReplacement* replacement, const FILETIME* creation,
                       const FILETIME* access, const FILETIME* write);
// Removes the file through its handle and closes it.
void DiscardReplacement(ZipReplacement* replacement);

// A temporary file's name, "~zip" and eight hexadecimal digits and ".tmp",
// the digits from the system's random source; false when it gives none.
bool MakeTemporaryName(char* name, size_t size);
