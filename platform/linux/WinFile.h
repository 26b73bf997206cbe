// Files and handles: a HANDLE stands for a POSIX file descriptor.  A
// descriptor of a regular file is a disk file; a pipe is not.  Both '/' and
// '\' separate path components, as on Windows.  A symbolic link plays the
// part of a reparse point.  Share modes hold between the opens of this
// process, as Windows holds them between all opens.
#pragma once

#include "platform/linux/WinTypes.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x1u
#define FILE_SHARE_WRITE 0x2u
#define FILE_SHARE_DELETE 0x4u
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x1u
#define FILE_ATTRIBUTE_HIDDEN 0x2u
#define FILE_ATTRIBUTE_SYSTEM 0x4u
#define FILE_ATTRIBUTE_DIRECTORY 0x10u
#define FILE_ATTRIBUTE_ARCHIVE 0x20u
#define FILE_ATTRIBUTE_DEVICE 0x40u
#define FILE_ATTRIBUTE_NORMAL 0x80u
#define FILE_ATTRIBUTE_REPARSE_POINT 0x400u
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000u
#define MOVEFILE_REPLACE_EXISTING 0x1u
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_TYPE_UNKNOWN 0
#define FILE_TYPE_DISK 1
#define FILE_TYPE_CHAR 2
#define FILE_TYPE_PIPE 3
#define DUPLICATE_CLOSE_SOURCE 0x1u
#define DUPLICATE_SAME_ACCESS 0x2u

// Opens regular files only: a directory, a FIFO, a device or a socket is
// refused (a FIFO without a writer would block the open; here nothing
// blocks).  An open that the share modes of this process's other opens of
// the file forbid is refused before anything is truncated.  With
// FILE_FLAG_OPEN_REPARSE_POINT a symbolic link in the last component is not
// followed, and the open fails (Windows would open the link itself).
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
DWORD GetFileType(HANDLE file);
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target,
                     DWORD access, BOOL inherit, DWORD options);
BOOL CloseHandle(HANDLE handle);
DWORD GetCurrentDirectoryA(DWORD capacity, LPSTR buffer);
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security);
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* access,
                 const FILETIME* write);
// rename() semantics: the new name is replaced in one step (a link there is
// replaced, not followed).  Refused, as on Windows, without
// MOVEFILE_REPLACE_EXISTING when the new name exists, when the file moved is
// open here without FILE_SHARE_DELETE, and when the file replaced is open
// here at all.
BOOL MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags);
// Not following a link: a symbolic link reports FILE_ATTRIBUTE_REPARSE_POINT
// (with FILE_ATTRIBUTE_DIRECTORY when it leads to a directory); a FIFO,
// device or socket FILE_ATTRIBUTE_DEVICE; a file without write permission
// FILE_ATTRIBUTE_READONLY.
DWORD GetFileAttributesA(LPCSTR name);
// FILE_ATTRIBUTE_READONLY takes the write permissions away; its absence gives
// the owner write permission.  Other bits are not kept.
BOOL SetFileAttributesA(LPCSTR name, DWORD attributes);
// Refused when the file is open here without FILE_SHARE_DELETE.
BOOL DeleteFileA(LPCSTR name);

// The POSIX descriptor behind a handle (-1 when it holds none), and a
// descriptor as a handle: for code that opens files with POSIX calls and
// hands them to code written for handles (such as the engine's handle source).
int LinuxDescriptorOf(HANDLE handle);
HANDLE LinuxHandleOf(int descriptor);
// GetFileAttributesA of `name` relative to the folder descriptor `folder`
// (AT_FDCWD for the current directory), not following a link.
DWORD LinuxAttributesAt(int folder, const char* name);
