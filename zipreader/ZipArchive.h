// The zip reader engine's public interface: four plain functions over an
// opaque archive handle.  An archive is read from an OS file handle, a named
// file or a memory block; members are described in a ZipMemberInfo record
// and extracted into memory, an OS file handle or a file.
//
// Threads: none of these functions lock anything.  A handle must be used by
// one thread at a time: it keeps its walk through the central directory and
// its open member.  Openings share nothing, and each one's result is its
// own return value: any number of threads may open archives at once, the
// same one too, and threads that read one archive at once each use a handle
// of their own (a memory block may be read by many handles at once).
#pragma once

#include "platform/Win32.h"

#include <cstdint>

// The kind of an archive source, and of an extraction target.
enum ZipIoKind : int32_t {
  ZipIoHandle = 1,    // an OS file handle that the caller owns
  ZipIoFileName = 2,  // a zero-terminated ANSI file name
  ZipIoMemory = 3     // a memory block; its length is passed beside it
};

// Results of the public functions.  The values are distinct bits and bit
// groups, not a sequence; compare them for equality.
enum ZipStatus : int32_t {
  // the call did what it was asked
  ZipSuccess = 0,
  ZipHandleNotDuplicated = 0x100,  // open, kind 1: the caller's handle cannot be duplicated
  ZipFileNotOpened = 0x200,        // the archive file cannot be opened, the output file cannot
                                   // be created, or the output handle is INVALID_HANDLE_VALUE
  ZipWriteError = 0x400,           // extract, kinds 1 and 2: reading, inflating, checking or
                                   // writing the member failed
  ZipDataPending = 0x600,          // extract, kind 3: bytes were delivered into the buffer and
                                   // the member stays open for a further call
  ZipMemberDamaged = 0x700,        // the member's central or local header cannot be reached,
                                   // read or matched
  ZipReadError = 0x800,            // the member's local extra field cannot be read
  ZipInvalidArgument = 0x10000,    // null handle, unknown kind, member index out of range
  ZipNotArchiveHandle = 0x80000,   // the handle was not made by ZipOpenArchive
  ZipArchiveInUse = 0x1000000,     // the archive object already holds an archive
  ZipSourceNotDisk = 0x2000000,    // open, kind 1: the caller's handle is not a disk file
  ZipInflateError = 0x5000000      // extract, kind 3: the member cannot be reached, opened,
                                   // read, inflated, or its data fails its check
};

// Describes one member (or, for index -1, the archive's member count).
// Callers allocate it and may copy it whole.
struct ZipMemberInfo {
  int32_t index;              // the member's index from 0; for index -1 the member count
  char name[MAX_PATH];        // the name as stored (8-bit, separators as stored),
                              // zero-terminated, cut to its first 259 bytes
  DWORD attributes;           // Windows attribute bits; 0x10 (FILE_ATTRIBUTE_DIRECTORY) for
                              // a directory
  FILETIME accessTime;        // last access time
  FILETIME creationTime;      // creation time
  FILETIME modificationTime;  // last write time
  DWORD compressedSize;       // from the central header
  DWORD uncompressedSize;     // from the central header
};

// The engine's archive object, behind ZipHandle; callers never see inside.
class ZipArchive;

// The record handed to callers.  Treat it as opaque; archiveTag is 1 for a
// handle made by ZipOpenArchive and the other functions refuse any other tag.
struct ZipHandle {
  // 1 for a handle made by ZipOpenArchive.
  DWORD archiveTag;
  // The engine's object, owned by the handle.
  ZipArchive* archive;
};

// Opens an archive.  `source` is, by `kind`: ZipIoHandle, the caller's OS
// file handle (a disk file; the engine works on its own duplicate, so the
// caller may close its handle at once); ZipIoFileName, a zero-terminated ANSI
// file name (opened for reading, shared for reading); ZipIoMemory, the address
// of a block of `length` bytes, read in place, which the caller keeps alive
// and unchanged until it has closed the archive.  `length` is used for
// ZipIoMemory only.  Data in front of the archive (a self-extractor's stub)
// is allowed.
// Returns a new handle, to be released with ZipCloseArchive, or null when the
// archive cannot be opened: unknown kind, a handle that is not a disk file or
// cannot be duplicated, a file that cannot be opened, a null block with a
// length, no end of central directory record within the last 65535 bytes, a
// multi-disk archive, a central directory that does not fit before its end
// record, or memory exhausted.  The reason is not passed on.
ZipHandle* ZipOpenArchive(const void* source, DWORD length, ZipIoKind kind);

// Describes member `index` (0 to count - 1) in `*info`, or, for index -1,
// writes the member count into info->index with every other field empty.
// Any member left open by a partial extraction into memory is ended first,
// for every valid index.  Asking again for the index described last is
// answered without reading the archive.  A member whose central header has
// been passed before, by any call, costs one central header read (plus the
// member's local header), in any order; a member further on is reached by
// walking from the furthest header passed.
// Returns
//   ZipSuccess            *info filled;
//   ZipInvalidArgument    null handle or info, index below -1 or not below the count;
//   ZipNotArchiveHandle   the handle's tag is not 1;
//   ZipMemberDamaged      the member, or a central header before it, cannot be
//                         read, or its local header does not match its central one;
//   ZipReadError          the member's local extra field cannot be read.
// On every failure *info is left as it was.
ZipStatus ZipGetMember(ZipHandle* handle, int32_t index, ZipMemberInfo* info);

// Extracts member `index`.  `target` is, by `kind`:
//   ZipIoMemory: a buffer of `length` bytes.  Each call delivers the next
//     bytes of the member at the start of the buffer (at most `length`).
//     Returns ZipDataPending when bytes were delivered; the member stays open
//     and the caller calls again with the same index.  Returns ZipSuccess on
//     the call that finds the member complete and its CRC-32 correct (at
//     once for an empty or directory member).  Once every declared byte has
//     been delivered, a call with length 0 is such a completing call and is
//     checked like one.  Before that, a call with length 0 ends the member
//     and returns ZipSuccess: then the success means "ended", not "whole".
//     It returns ZipInflateError when the member cannot be reached, opened,
//     read or inflated, when its data ends before its declared size, or, on
//     the completing call, when its deflate stream does not end there or its
//     CRC-32 does not match.  The caller takes the
//     size from ZipGetMember: the status does not say how many bytes came.
//     ZipGetMember, an extraction of another index, or any extraction into a
//     handle or file ends an open member; the next call for it starts again at
//     its first byte.
//   ZipIoHandle: an OS file handle the caller owns and keeps open; the member
//     is written at its position.  A directory member writes nothing.
//   ZipIoFileName: a zero-terminated file name, in the ANSI code page, or in
//     UTF-8 for a member whose name is UTF-8 (see ZipGetMemberName): a
//     target of such a member that is well-formed UTF-8 is read as UTF-8
//     (on Windows the file is made through the wide calls, under its real
//     name), and a target equal to the stored name of a member with a
//     Unicode Path field is made under that field's name; a directory
//     member is made under its name read the same way.  Below the base
//     every folder is opened relative to the one above it, so no MAX_PATH
//     bounds the whole: on Windows base path and target together may take
//     up to 32,767 bytes (as deep as NTFS goes for a name in ASCII), the
//     base read through the wide calls and opened through its "\\?\" form
//     when it is long, each component up to 255 UTF-16 units; on Linux a
//     walk by descriptors takes what the file system takes, up to 4096
//     bytes in all.  The folder a file member was written in stays held
//     (on Windows it cannot be renamed or removed) until an extraction into
//     another folder, a directory member, a failed member or
//     ZipCloseArchive, so that the next member in it is written without
//     walking there again.  A relative name that
//     passes ZipIsContainedPath counts from the base directory (the current
//     directory at the time the archive was opened), and its directory part
//     is created there first, one component at a time; any other name is
//     taken as it stands and no directory is created for it.  The member is
//     written to a new temporary file beside the target, which replaces the
//     target only when the member is whole and its CRC-32 matches; on any
//     failure the target is left as it was and the temporary file removed.
//     Every folder on the way is opened below the one above it and checked
//     through the handle that is then used (on Windows held, so that it
//     cannot be renamed, until the file is in place): a folder renamed or
//     swapped for a link meanwhile makes the member fail as a refused
//     target does, and nothing is written outside the base directory.  The file kept has the
//     member's attributes and times.  Nothing is written through a link: an existing directory
//     component that is a symbolic link or reparse point refuses the target, and so does a target
//     name that is one, a directory, a device or special file, or a file that another open keeps
//     from being written (the archive itself, opened by name, for one).  A directory member creates
//     its own directory under the base directory instead, when its name passes ZipIsContainedPath
//     and no component on the way is a link, and ignores `target`.
//   For both, disk files get the member's times.  A deflated member of up to
//   64 MiB is inflated whole into a block of its size and written in one
//   write; a larger one streams through a block of 1 MiB, one write for each;
//   a stored member is written from where the source holds its bytes (in
//   place from a memory block), at most 1 MiB a write.
// Returns
//   ZipSuccess            the member was delivered whole and its CRC-32 matches
//                         (memory: on the completing call);
//   ZipDataPending        memory only: bytes delivered, call again;
//   ZipInvalidArgument    null handle, unknown kind, index out of range, a null
//                         buffer with a length (memory; ends an open member);
//   ZipNotArchiveHandle   the handle's tag is not 1;
//   ZipInflateError       memory only: see above;
//   ZipFileNotOpened      handle/file: the target is refused or cannot be
//                         created (or its name is null), the handle is
//                         INVALID_HANDLE_VALUE (nothing was read), or the
//                         finished file could not take the target's place
//                         (the target is as it was);
//   ZipWriteError         handle/file: reading, inflating or writing failed, the
//                         data ended early or its CRC-32 does not match;
//   ZipMemberDamaged,
//   ZipReadError          handle/file: as for ZipGetMember; nothing was created.
ZipStatus ZipExtractMember(ZipHandle* handle, int32_t index, void* target, DWORD length,
                           ZipIoKind kind);

// Gives member `index`'s whole name (ZipMemberInfo::name keeps at most 259
// bytes of it) in `name`, zero-terminated, and in *utf8 whether it is
// UTF-8: TRUE when the archive marks it so (bit 11 of its general-purpose
// flags, as Python's zipfile, jar and 7-Zip write it) and it is well-formed
// UTF-8, or when it carries an Info-ZIP Unicode Path field (0x7075) whose
// CRC-32 matches the stored name, whose UTF-8 name is then the one given;
// FALSE for a name in the archive's own 8-bit code page.  A name that holds
// a zero byte ends there.  A name is at most 65535 bytes, so a buffer of
// 65536 bytes always suffices.  Ends a member left open like ZipGetMember.
// Returns
//   ZipSuccess            *name and *utf8 filled;
//   ZipInvalidArgument    null handle, name or utf8, index out of range, or
//                         `capacity` too small for the name and its terminator;
//   ZipNotArchiveHandle   the handle's tag is not 1;
//   ZipMemberDamaged      the member's central header cannot be reached or read.
// On every failure *name and *utf8 are left as they were.
ZipStatus ZipGetMemberName(ZipHandle* handle, int32_t index, char* name, DWORD capacity,
                           BOOL* utf8);

// True when `path`, joined to a base directory, names something under it:
// it is relative (does not start with '/' or '\'), holds no ':' (drive
// letters, streams) and no ".." component.  Null is not contained.  The
// engine cannot know where a target name came from: a caller who builds a
// target for ZipExtractMember out of a member's name (ZipMemberInfo::name)
// must check that name with this first, or "a/../../x", "..\x" or an
// absolute name is written where it points.  Directory members are checked
// with it by the engine itself.
bool ZipIsContainedPath(const char* path);

// Closes the archive (ending any open member, closing the engine's own file
// handle) and frees the handle.
// Returns ZipSuccess; ZipInvalidArgument for a null handle; ZipNotArchiveHandle
// when the handle's tag is not 1 (the handle is then not freed).
ZipStatus ZipCloseArchive(ZipHandle* handle);
