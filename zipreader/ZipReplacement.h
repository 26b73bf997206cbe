// A named file that is written whole or not at all: the bytes go to a new
// temporary file made in the target's held folder, which replaces the
// target in one move within that folder only once the member has been
// checked.  On any failure the temporary file is removed and the target is
// as it was.
#pragma once

#include "zipreader/ZipTargetPath.h"

struct ZipReplacement {
  HANDLE handle;                // the temporary file, open for writing
  char temporary[32];           // its name in the folder
  const ZipTargetPlace* place;  // where it is to go; not owned
};

// Creates a temporary file with a name of its own in the place's folder,
// with `attributes`.  False when none can be created.
bool BeginReplacement(const ZipTargetPlace* place, DWORD attributes, ZipReplacement* replacement);
// Moves the temporary file over the target and closes it.  False, and the
// temporary file removed, when the move is refused.
bool CommitReplacement(ZipReplacement* replacement);
// Closes and removes the temporary file.
void DiscardReplacement(ZipReplacement* replacement);
