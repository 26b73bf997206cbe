// The byte source under every read of the engine: file-like reading,
// seeking and position queries over an OS file handle (the engine's own
// duplicate of the caller's), a file opened by name, or a memory block read
// in place.  No buffer of its own: reads go straight to ReadFile or are
// copied out of the block.
#pragma once

#include "zipreader/ZipArchive.h"

// Results of ZipSourceSeek besides 0.
enum ZipSourceResult : int32_t {
  SourceSeekFailed = -1,  // the system refused the file position
  SourceBadOrigin = 19,   // origin not 0, 1 or 2 (handle sources)
  SourceNotSeekable = 29  // the handle is not a disk file
};

struct ZipSource {
  bool isHandle;       // kinds 1 and 2
  bool canSeek;        // a disk file, or memory
  HANDLE handle;       // owned; closed with the source
  bool readFailed;     // a ReadFile call failed; never cleared
  DWORD startOffset;   // origin of seeks from the start (handle sources)
  const BYTE* memory;  // kind 3: the caller's block, not owned
  DWORD memorySize;
  LONG memoryPos;  // kind 3: read position; may lie outside the block
};

// Makes a source of `kind` over `source` (handle, file name or block of
// `length` bytes).  Writes ZipSuccess, ZipInvalidArgument (unknown kind),
// ZipHandleNotDuplicated, ZipFileNotOpened, or ReaderNoMemory to *status;
// returns null on failure.
ZipSource* OpenZipSource(const void* source, DWORD length, int32_t kind, int32_t* status);
// Closes the source's own handle and frees it: 0, or -1 for null.
int32_t CloseZipSource(ZipSource* source);

// Position relative to startOffset (0 for a handle that cannot seek).
LONG ZipSourceTell(ZipSource* source);
// Origin 0 from startOffset, 1 from the current position, 2 from the end.
// 0, SourceBadOrigin, SourceNotSeekable or SourceSeekFailed.  A memory
// position outside the block is accepted; reads there yield nothing.
int32_t ZipSourceSeek(ZipSource* source, LONG offset, int32_t origin);
// Reads up to itemSize * itemCount bytes; returns the number of whole items
// read.  A partial last item from memory is copied but not counted.
DWORD ZipSourceRead(void* buffer, DWORD itemSize, DWORD itemCount, ZipSource* source);
// True only for a handle source whose ReadFile failed at some point.
bool ZipSourceFailed(const ZipSource* source);

// Little-endian field readers: 0, or -1 when a read came short after a
// ReadFile failure.  At the end of the data the missing bytes count as 0
// and the result is 0; callers catch truncation through signatures and
// consistency checks.
int32_t ReadFieldU8(ZipSource* source, DWORD* value);
int32_t ReadFieldU16(ZipSource* source, DWORD* value);
int32_t ReadFieldU32(ZipSource* source, DWORD* value);

// Reads `count` bytes in one read, as the field readers would one by one:
// bytes that did not come are 0; the result is -1 when the read came short
// after a ReadFile failure, else 0.
int32_t ReadFieldBytes(ZipSource* source, BYTE* out, DWORD count);

// Little-endian values out of a header already read.
inline DWORD FieldU16(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8; }
inline DWORD FieldU32(const BYTE* p) { return FieldU16(p) | FieldU16(p + 2) << 16; }

// Memory sources only: the block's bytes from `position` to its end, in
// place, with their number in *available; null for a handle source or a
// position outside the block.  Lets the upper layers read member data and
// extra fields without copying them.
const BYTE* ZipSourceInPlace(const ZipSource* source, DWORD position, DWORD* available);
