// Where a module's resource lies, found by name and type as both embedded
// files look them up.
#pragma once

#include "platform/Win32.h"

// The resource's bytes where the system keeps them (read only, alive as
// long as the module is loaded) and, in *size, their count.  `name` and
// `type` are strings, or integer ids of 16 bits (a value not above 0xFFFF,
// of which only the low 16 bits count).  Null when `name` or `type` is
// null, there is no such resource or it cannot be loaded; *size is then
// untouched.
const BYTE* FindResourceBytes(HMODULE module, LPCSTR name, LPCSTR type, DWORD* size);
