// The positions of the central headers walked so far, so that any member
// already passed is reached again with one header read instead of a walk
// from the first.  Four bytes per member, grown as the walk goes, never
// beyond the archive's member count.  Only headers read without error are
// entered, in index order without gaps: entry i exists only when header i
// and every header before it were read.  A failed allocation leaves the
// table as it was, and the walk goes on without it.
#pragma once

#include "platform/Win32.h"

struct ZipHeaderPositions {
  DWORD* positions;  // archive-relative, owned; null until the first entry
  DWORD count;       // entries 0 to count - 1 are known
  DWORD capacity;
};

// Enters header `index` at `position` when it is the next one unknown;
// does nothing for an index already known or beyond the next.
void RememberHeaderPosition(ZipHeaderPositions* table, DWORD index, DWORD position,
                            DWORD memberCount);
void FreeHeaderPositions(ZipHeaderPositions* table);
