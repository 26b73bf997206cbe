// The bytes of an appended resource section of the running program (see
// AppendedResources.h), mapped read-only from the program's file.
#pragma once

#include <stddef.h>

// The section `name` of the running program, mapped for the life of the
// process: its address in `bytes` and its size in `size`.  FALSE when the
// program has no such section or its file cannot be read.
bool LinuxMapAppendedSection(const char* name, const unsigned char** bytes, size_t* size);
