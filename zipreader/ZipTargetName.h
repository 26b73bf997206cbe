// The name a member is made under on disk, and how its bytes are read.  A
// member marked as UTF-8 (bit 11) has a target name read as UTF-8 when it
// is well-formed UTF-8; a member with a matching Unicode Path field is made
// under that field's name when the target is its stored name (or, for a
// directory member, always); anything else is read in the ANSI code page.
#pragma once

#include "platform/Folder.h"
#include "zipreader/ZipCentralDirectory.h"

struct ZipTargetName {
  const char* bytes;  // zero-terminated: the caller's target or `copy`
  FolderNameKind kind;
  char copy[kFolderPathCapacity];
};

// Chooses the name for the current member: `target`, or the member's own
// name when `target` is null (a directory member).  False when the
// member's names cannot be read or the name to copy does not fit.
bool ChooseTargetName(ZipArchiveState* state, const char* target, ZipTargetName* name);
