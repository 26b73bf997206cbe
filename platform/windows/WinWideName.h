// Names taken from bytes to UTF-16 for the wide calls, refusing what the
// system would change on the way.
#pragma once

#include "platform/Folder.h"

// Converts the `length` bytes of `name`, read as `kind` says, into at most
// `capacity` UTF-16 units at `wide` (not terminated).  UTF-8 must be well
// formed; ANSI bytes must be valid in the ANSI code page and come back as
// the same bytes from the UTF-16 without a best-fit character, so that the
// name used is the name the caller gave.  Returns the number of units, or 0
// when the name is refused, empty, or does not fit.
size_t FolderWiden(const char* name, size_t length, FolderNameKind kind, WCHAR* wide,
                   size_t capacity);

// The same for `codePage` (CP_UTF8 or a code page of ANSI bytes).
size_t FolderWidenFrom(UINT codePage, const char* name, size_t length, WCHAR* wide,
                       size_t capacity);
