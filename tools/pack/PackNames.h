// Member names the packer writes and extracts: 8-bit safe, '/'-separated,
// relative, and never leading out of the folder they belong to.
#pragma once

#include <string>

// Empty when `name` may be a member name; otherwise why not.  A name holds
// printable ASCII only (other bytes mean different characters in different
// code pages), no '\\' or ':' (separators and drive marks on Windows), no
// empty, "." or ".." component, does not start with '/', and fits the
// engine's 259 bytes.  A directory's name ends in '/'.
std::string PackNameProblem(const std::string& name);

// True when writing `name` under a folder could land outside it: empty, an
// absolute name or one with a drive ("C:"), or a ".." component, with either
// separator.
bool PackNameLeaves(const std::string& name);
