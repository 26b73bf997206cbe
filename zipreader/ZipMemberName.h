// A member's whole name, and whether it is UTF-8: bit 11 of the
// general-purpose flags marks the stored name as UTF-8; without it, an
// Info-ZIP Unicode Path extra field (0x7075) whose CRC-32 matches the stored
// name gives the name in UTF-8 beside it.
#pragma once

#include "zipreader/ZipCentralDirectory.h"

#include <cstddef>

const DWORD kUtf8NameFlag = 0x0800;

// True when `length` bytes at `bytes` are well-formed UTF-8: no overlong
// form, no surrogate, nothing above U+10FFFF, no sequence cut short.
bool IsUtf8(const char* bytes, size_t length);

// The current member's names.  `stored` points at the stored name in the
// source's bytes (valid until the source is read again); `unicode` at the
// Unicode Path field's name when the field is there and matches, else null.
struct ZipNames {
  const char* stored;
  DWORD storedLength;
  bool storedIsUtf8;  // bit 11
  const char* unicode;
  DWORD unicodeLength;
};

// Finds the current member's names.  False when its central header's
// variable part cannot be read.
bool FindMemberNames(ZipArchiveState* state, ZipNames* names);
