// The Win32 file calls that only the tests make, to set up and inspect what
// the engine reads and writes.  Windows has them; on Linux the test support
// library supplies them over POSIX, beside the platform layer.
#pragma once

#include "platform/Win32.h"

#ifndef _WIN32
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
BOOL CreatePipe(LPHANDLE readPipe, LPHANDLE writePipe, LPSECURITY_ATTRIBUTES security, DWORD size);
BOOL DeleteFileA(LPCSTR name);
BOOL RemoveDirectoryA(LPCSTR path);
DWORD GetFileAttributesA(LPCSTR name);
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME access, LPFILETIME write);
BOOL SetCurrentDirectoryA(LPCSTR path);
DWORD GetTempPathA(DWORD capacity, LPSTR buffer);
#endif
