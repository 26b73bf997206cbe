// Folders held open while something is made inside them.  A folder is
// checked once, through the handle that opened it, and from then on used
// only through that handle: a file made in it, moved within it or opened in
// it is made, moved or opened in that folder, whatever has happened to the
// names on the way to it since.  A walk down from a base folder therefore
// cannot be led out of the base by a rename or a link planted during it.
//
// Names given to these calls are one component each (no separator), as
// bytes in the ANSI code page or, with a UTF-8 kind, as UTF-8.  On Windows
// both are taken to UTF-16 and the system's wide calls are used, relative
// to the held folder's handle; on Linux names are bytes and the kinds are
// the same.
#pragma once

#include "platform/Win32.h"

#include <cstddef>

// A folder held open; null is no folder.
typedef struct FolderObject* HFOLDER;

// How the bytes of a name are to be read.
enum FolderNameKind {
  FolderNameAnsi = 0,  // bytes in the ANSI code page (on Linux, bytes as they are)
  FolderNameUtf8 = 1   // UTF-8
};

// The longest path, in bytes with its terminator, that a base folder's
// name and a relative name under it may make together: MAX_PATH on Windows,
// whose ANSI names are bound by it; on Linux a walk by descriptors has no
// such total, and this is only the size of the longest base folder name
// kept (each component is still bound by the file system's own limit).
#ifdef _WIN32
const size_t kFolderPathCapacity = MAX_PATH;
#else
const size_t kFolderPathCapacity = 4096;
#endif

// Opens the folder named `path` (ANSI; relative names count from the
// current directory; a trailing separator is allowed).  Links on the way
// are followed: the caller chose this folder.  On Windows the folder is
// held so that it cannot be renamed or removed while it is open.  Null when
// it is no folder or cannot be opened.
HFOLDER FolderOpen(const char* path);

// Goes down into the component `name` (`length` bytes, no separator, not
// "." or "..") of `folder`, creating it first when `create` is set and it
// does not exist.  On success returns the child and `folder` belongs to it
// (closing the child releases both; on Windows the parent stays held until
// then, so no folder on the way can be renamed while the child is used).
// Null, with `folder` still the caller's and unchanged, when the component
// is missing (and not created), is a link, reparse point, file or device,
// cannot be opened, or its name cannot be converted.
HFOLDER FolderDescend(HFOLDER folder, const char* name, size_t length, BOOL create,
                      FolderNameKind kind);

// Releases a folder and every folder it holds.  Null is ignored.
void FolderClose(HFOLDER folder);

// Creates the new file `name` in `folder` for writing, shared with no other
// open, with `attributes` (other bits as CreateFileA takes them; on Linux
// FILE_ATTRIBUTE_READONLY makes it read-only at once, on Windows the
// attributes are given by FolderKeepFile).  Never opens what is already
// there, a link included.  On Windows (kFolderCreatedFilesVanish) the file
// is marked for deletion on its handle as soon as it is made: closed before
// FolderKeepFile, or left by a process that ends, it is gone.
// INVALID_HANDLE_VALUE when the name is taken, the folder refuses new files
// or the file cannot be so marked.
HANDLE FolderCreateFile(HFOLDER folder, const char* name, DWORD attributes, FolderNameKind kind);

// Whether a file FolderCreateFile made is removed by the system when its
// handle closes before FolderKeepFile: true on Windows, false on Linux.
#ifdef _WIN32
const bool kFolderCreatedFilesVanish = true;
#else
const bool kFolderCreatedFilesVanish = false;
#endif

// Creates a new file without a name in `folder` (Linux's O_TMPFILE), for
// writing, shared with no other open, read-only once named when
// `attributes` holds FILE_ATTRIBUTE_READONLY.  Nothing of it is seen in the
// folder until FolderLinkFile names it, and closing it or ending the
// process removes it.  INVALID_HANDLE_VALUE on Windows, and where the file
// system or the system (no /proc) has no such files.
HANDLE FolderCreateUnnamedFile(HFOLDER folder, DWORD attributes);

// Gives the file `file` holds (made by FolderCreateUnnamedFile in `folder`)
// the name `name` in `folder`, in one step.  Never replaces what is there:
// FALSE when the name is taken (by anything, a link included) or the link
// is refused; FALSE on Windows.  The file stays open.
BOOL FolderLinkFile(HFOLDER folder, HANDLE file, const char* name, FolderNameKind kind);

// Finishes a file made by FolderCreateFile or FolderCreateUnnamedFile:
// clears the mark for deletion (Windows), and gives it `attributes` (those
// it was created with) and the three times (as SetFileTime takes them; a
// null or zero time is left as it is), in as few calls as the system
// allows.  The file stays open.  FALSE when the system refuses, the file
// then still marked for deletion where it was.
BOOL FolderKeepFile(HANDLE file, DWORD attributes, const FILETIME* creation, const FILETIME* access,
                    const FILETIME* write);

// Removes the file `file` holds, which FolderCreateFile or
// FolderCreateUnnamedFile made in `folder` under `name` (null for one
// without a name), through its handle, and closes the handle.  Windows
// marks it for deletion on the handle; Linux removes `name` while the file
// is still open, and only when `name` still is that file.  Nothing is
// opened by name, so a name planted meanwhile is left alone.  FALSE when
// the removal was refused (the handle is closed all the same).
BOOL FolderRemoveFile(HFOLDER folder, HANDLE file, const char* name, FolderNameKind kind);

// Fills `bytes` from the system's random source (BCryptGenRandom on
// Windows, getrandom on Linux), for names nobody can guess.  FALSE when it
// gives none.
BOOL FolderRandomBytes(void* bytes, DWORD size);

// Opens the existing file `name` in `folder`, not following a link in it,
// with `access` and `share` as CreateFileA takes them.  Only a plain disk
// file opens (Linux refuses a directory, link or special file; Windows
// opens what it would open with FILE_FLAG_OPEN_REPARSE_POINT).
// INVALID_HANDLE_VALUE on any failure.
HANDLE FolderOpenFile(HFOLDER folder, const char* name, DWORD access, DWORD share,
                      FolderNameKind kind);

// What `name` in `folder` is, not following a link, as GetFileAttributesA
// reports it: INVALID_FILE_ATTRIBUTES when there is nothing of that name.
DWORD FolderGetAttributes(HFOLDER folder, const char* name, FolderNameKind kind);

// Moves the file `from`, which `file` holds open (it was made with
// FolderCreateFile, or named with FolderLinkFile), to `to` in the same
// folder, replacing a file there in one step, always relative to the held
// folder and never by a name of it.  The file stays open.  FALSE when the
// move is refused (for one, a file held open under `to`, or a folder
// there); the file is then still `from`.  On Windows GetLastError says why.
BOOL FolderMoveFile(HFOLDER folder, HANDLE file, const char* from, const char* to,
                    FolderNameKind kind);
