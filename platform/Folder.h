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
// name and a relative name under it may make together.  On Windows every
// open below the base is relative to a held handle, and a base whose name
// is long is opened through its "\\?\" form, so the bound is the one NTFS
// sets on a whole path, 32,767 UTF-16 units (here bytes, which a name in
// ASCII reaches).  On Linux a walk by descriptors has no such total either,
// and this is the size of the longest base folder name kept.  Each
// component is still bound by the file system's own limit (255 units).
#ifdef _WIN32
const size_t kFolderPathCapacity = 32768;
#else
const size_t kFolderPathCapacity = 4096;
#endif

// Opens the folder named `path` (ANSI; relative names count from the
// current directory; a trailing separator is allowed).  Links on the way
// are followed: the caller chose this folder.  On Windows the folder is
// held so that it cannot be renamed or removed while it is open, and a
// name longer than MAX_PATH is opened through its "\\?\" form.  Null when
// it is no folder or cannot be opened, or (on Windows) when its name does
// not convert as FolderOpenName requires.
HFOLDER FolderOpen(const char* path);

// FolderOpen for a path whose bytes are read as `kind` says: with
// FolderNameUtf8 on Windows the path is taken to UTF-16 as UTF-8, so a
// base read through the wide calls (GetCurrentDirectoryW) keeps its real
// name.  An ANSI path that does not convert to UTF-16 and back to the same
// bytes (a best-fit character, an invalid sequence) is refused.  Null as
// for FolderOpen.
HFOLDER FolderOpenName(const char* path, FolderNameKind kind);

// Goes down into the component `name` (`length` bytes, no separator, not
// "." or "..") of `folder`, creating it first when `create` is set and it
// does not exist.  On success returns the child and `folder` belongs to it
// (closing the child releases both; on Windows the parent stays held until
// then, so no folder on the way can be renamed while the child is used).
// Null, with `folder` still the caller's and unchanged, when the component
// is missing (and not created), is a link, a reparse point that
// FolderWalksReparseTag does not admit, a file or device, cannot be opened,
// or its name cannot be converted.  On Windows it is also null when the
// component is a reserved name (FolderIsReservedName) or when the folder
// opened is not right inside `folder`, on its volume, under the name asked
// for, case aside: a short 8.3 alias ("GIT~1" for ".git") is refused.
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
// opens what it would open with FILE_FLAG_OPEN_REPARSE_POINT, and refuses
// a file reached through a short 8.3 alias of its name or a reserved name).
// INVALID_HANDLE_VALUE on any failure.
HANDLE FolderOpenFile(HFOLDER folder, const char* name, DWORD access, DWORD share,
                      FolderNameKind kind);

// What `name` in `folder` is, not following a link, as GetFileAttributesA
// reports it: INVALID_FILE_ATTRIBUTES when there is nothing of that name.
// A reparse point that FolderWalksReparseTag admits (a OneDrive
// placeholder, a deduplicated or compressed file) is reported without
// FILE_ATTRIBUTE_REPARSE_POINT, as the plain file it stands for.
DWORD FolderGetAttributes(HFOLDER folder, const char* name, FolderNameKind kind);

// Moves the file `from`, which `file` holds open (it was made with
// FolderCreateFile, or named with FolderLinkFile), to `to` in the same
// folder, replacing a file there in one step, always relative to the held
// folder and never by a name of it.  The file stays open.  FALSE when the
// move is refused (for one, a file held open under `to`, or a folder
// there); the file is then still `from`.  On Windows GetLastError says why.
BOOL FolderMoveFile(HFOLDER folder, HANDLE file, const char* from, const char* to,
                    FolderNameKind kind);

// The name checks the Windows layer makes, in plain code so that they are
// the same, and tested, everywhere.

// Reparse point tags (FILE_ATTRIBUTE_REPARSE_POINT) by what a walk does
// with them.  Refused: every name surrogate (the tag's bit 0x20000000, as
// IsReparseTagNameSurrogate reads it), which names another place:
// IO_REPARSE_TAG_MOUNT_POINT 0xA0000003 (junctions and volumes mounted in
// a folder), IO_REPARSE_TAG_SYMLINK 0xA000000C, IO_REPARSE_TAG_LX_SYMLINK
// 0xA000001D and any other; and every tag not named below, since what it
// does is not known.  Walked through, as the folder or file it is: the
// kinds that keep their data in place and only change how it is stored or
// fetched: IO_REPARSE_TAG_CLOUD 0x9000001A and IO_REPARSE_TAG_CLOUD_1 to
// _F 0x9000101A to 0x9000F01A (cloud files: OneDrive and other sync
// engines' placeholders), IO_REPARSE_TAG_ONEDRIVE 0x80000021,
// IO_REPARSE_TAG_DEDUP 0x80000013 (data deduplication) and
// IO_REPARSE_TAG_WOF 0x80000017 (Windows Overlay Filter: compressed system
// files and WIM-backed files).  A file of a walked kind is replaced by a
// rename like any other file: the rename never writes through it.
// Returns TRUE for a tag walked through, FALSE for one refused.
BOOL FolderWalksReparseTag(DWORD tag);

// Whether the UTF-16 name `name` (`length` units) is one Windows takes for
// a device in any folder: the part before its first dot, less trailing
// spaces, is CON, PRN, AUX, NUL, CONIN$, CONOUT$, or COM or LPT followed by
// one digit 0 to 9 or a superscript one, two or three (U+00B9, U+00B2,
// U+00B3), in any case ("con .txt", "COM\u00B9", "lpt3.tar.gz").  Returns
// TRUE for such a name.
BOOL FolderIsReservedName(const WCHAR* name, size_t length);

// Whether `child`, a final name (what the system says a handle holds, as
// GetFinalPathNameByHandleW or FileNameInfo give it), is the entry `name`
// right inside the folder whose final name is `parent`: `parent`, one
// backslash (none more when `parent` ends in one, as a volume root's final
// name does: "\\", "C:\\", "\\Device\\HarddiskVolume3\\"), then `name`,
// compared without case.  A name the system reached through a short
// 8.3 alias, or a folder that lies elsewhere, is not.  Lengths are in
// UTF-16 units.  Returns TRUE when it is.
BOOL FolderIsEntryOf(const WCHAR* parent, size_t parentLength, const WCHAR* child,
                     size_t childLength, const WCHAR* name, size_t nameLength);
