// Member names the packer writes and extracts: UTF-8, '/'-separated,
// relative, and never leading out of the folder they belong to.
#pragma once

#include "tools/zipwriter/ZipWriter.h"

#include <string>

// Empty when `name` may be a member name; otherwise why not.  A name is
// valid UTF-8 (no overlong form, surrogate, cut sequence or code point above
// U+10FFFF), holds no control character (U+0000..U+001F, U+007F,
// U+0080..U+009F), no '\\' or ':' (separators and drive marks on Windows),
// no empty, "." or ".." component, does not start with '/', and fits the
// engine's 259 bytes.  A directory's name ends in '/'.
std::string PackNameProblem(const std::string& name);

// `name` as a message shows it on one line: control characters and bytes
// that are not UTF-8 as "\xNN", every other character as it is.
std::string PackShownName(const std::string& name);

// Marks every member whose name holds a byte above 0x7F as a UTF-8 name
// (bit 11 of the general purpose flags, in both headers).  Names of ASCII
// alone are left unmarked, so that their archives are the bytes a writer
// of plain ASCII names makes.
void PackMarkUtf8Names(CZipWriter& writer);
// The general-purpose flags a member of that name carries: the UTF-8 bit
// when it is not plain ASCII.
uint16_t PackNameFlags(const std::string& name);

// True when writing `name` under a folder could land outside it: empty, an
// absolute name or one with a drive ("C:"), or a ".." component, with either
// separator.
bool PackNameLeaves(const std::string& name);
