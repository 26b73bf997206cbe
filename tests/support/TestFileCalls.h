// The Win32 file calls that only the tests make, to set up and inspect what
// the engine reads and writes (DeleteFileA and GetFileAttributesA, which
// extraction uses, are the platform layer's).  Windows has them; on Linux the test support
// library supplies them over POSIX, beside the platform layer.
#pragma once

#include "platform/Win32.h"

#ifndef _WIN32
BOOL CreatePipe(LPHANDLE readPipe, LPHANDLE writePipe, LPSECURITY_ATTRIBUTES security, DWORD size);
BOOL RemoveDirectoryA(LPCSTR path);
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME access, LPFILETIME write);
BOOL SetCurrentDirectoryA(LPCSTR path);
DWORD GetTempPathA(DWORD capacity, LPSTR buffer);
#endif
