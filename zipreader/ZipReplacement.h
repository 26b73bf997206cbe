// A named file that is written whole or not at all: the bytes go to a new
// temporary file beside the target, which replaces the target in one move
// only once the member has been checked.  On any failure the temporary file
// is removed and the target is as it was.
#pragma once

#include "zipreader/ZipArchive.h"

struct ZipReplacement {
  HANDLE handle;             // the temporary file, open for writing
  char temporary[MAX_PATH];  // its name
  const char* target;        // the name it is to take; not owned
};

// Creates a temporary file with a name of its own in the directory of
// `target`, with `attributes`.  False when none can be created.
bool BeginReplacement(const char* target, DWORD attributes, ZipReplacement* replacement);
// Closes the temporary file and moves it over the target.  False, and the
// temporary file removed, when the move is refused.
bool CommitReplacement(ZipReplacement* replacement);
// Closes and removes the temporary file.
void DiscardReplacement(ZipReplacement* replacement);
