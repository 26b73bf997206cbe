// The bytes of an appended resource section of the running program (see
// AppendedResources.h), mapped read-only from the program's file.
#pragma once

#include <stddef.h>

// The section `name` of the running program, mapped for the life of the
// process: its address in `bytes` and its size in `size`.  The program's
// file is the one the process was started from, or, when that lacks the
// section (a program started by naming the dynamic loader), the file that
// holds `inProgram`, an address in the program.  FALSE when neither has
// such a section or can be read.
bool LinuxMapAppendedSection(const char* name, const void* inProgram, const unsigned char** bytes,
                             size_t* size);
