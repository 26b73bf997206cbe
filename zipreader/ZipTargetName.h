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
// name when `target` is null (a directory member).  On Windows a name in
// the ANSI code page is given as its UTF-8 copy, so that the walk splits it
// where its separators are and not at a trail byte 0x5C of a double-byte
// character.  False when the member's names cannot be read, the name to
// copy does not fit, or an ANSI name does not convert (ZipAnsiToUtf8).
bool ChooseTargetName(ZipArchiveState* state, const char* target, ZipTargetName* name);

#ifdef _WIN32
// Converts the zero-terminated `ansi`, in `codePage`, to UTF-8 in `utf8`
// (`capacity` bytes with its terminator).  False when the bytes are not
// valid in the code page, do not come back as the same bytes from UTF-16
// without a best-fit character, or do not fit.
bool ZipAnsiToUtf8(UINT codePage, const char* ansi, char* utf8, size_t capacity);
#endif
