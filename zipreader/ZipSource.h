// The byte source under every read of the engine.  One interface over two
// backings: an OS file handle (the engine's own duplicate of the caller's,
// or a file opened by name) and a memory block read in place.  It offers
// file-like reading, seeking and position queries, and Fetch: "the bytes at
// this position", handed out in place by a memory block and through a
// buffer of the source's own by a handle.  The layers above never ask which
// backing they read.
#pragma once

#include "zipreader/ZipArchive.h"

// Results of ZipSourceSeek besides 0.
enum ZipSourceResult : int32_t {
  SourceSeekFailed = -1,  // the system refused the file position
  SourceBadOrigin = 19,   // origin not 0, 1 or 2 (handle sources)
  SourceNotSeekable = 29  // the handle is not a disk file
};

class ZipSource {
 public:
  virtual ~ZipSource() = default;

  // Origin 0 from startOffset, 1 from the current position, 2 from the end.
  // 0, SourceBadOrigin, SourceNotSeekable or SourceSeekFailed.  A memory
  // position outside the block is accepted; reads there yield nothing.
  virtual int32_t Seek(LONG offset, int32_t origin) = 0;
  // Position relative to startOffset (0 for a handle that cannot seek).
  virtual LONG Tell() = 0;
  // Copies up to `count` bytes from the current position into `buffer` and
  // moves past them; returns how many came.
  virtual DWORD Read(void* buffer, DWORD count) = 0;
  // True once a system read has failed; never cleared.
  virtual bool Failed() const = 0;
  // The `count` bytes at `position` (counted like a seek from the start),
  // or null when they cannot all be had.  *available is how many bytes the
  // pointer reaches: at least `count`, and for a memory block everything to
  // its end.  The bytes stay valid until the source's next Fetch or Read.
  // An empty range is not read: a memory block checks only that the
  // position lies in it, a handle answers at once.
  virtual const BYTE* Fetch(DWORD position, DWORD count, DWORD* available) = 0;
  // The `count` bytes at `position` where they already lie, with no copy
  // and no move of the file position; null when the source keeps no bytes
  // in place (a handle) or they do not all lie in it.  Callers then read
  // through Seek and Read, which gives the same bytes and the same errors.
  // Not virtual: a walk asks for it several times for each member, and a
  // source that keeps its bytes in place says so once, in m_block.
  const BYTE* InPlace(DWORD position, DWORD count) const {
    // A position that a seek takes as negative reads nothing; that case,
    // and a range past the end, is left to Seek and Read.
    if (m_block == nullptr || position > 0x7FFFFFFFu || position > m_blockSize ||
        m_blockSize - position < count) {
      return nullptr;
    }
    return m_block + position;
  }

  bool canSeek = true;    // a disk file, or memory
  DWORD startOffset = 0;  // origin of seeks from the start (handle sources)

 protected:
  // The bytes a source keeps in place (a memory block, not owned); null
  // for a handle.
  const BYTE* m_block = nullptr;
  DWORD m_blockSize = 0;
};

// Makes a source of `kind` over `source` (handle, file name or block of
// `length` bytes).  Writes ZipSuccess, ZipInvalidArgument (unknown kind, or
// a null block with a length), ZipHandleNotDuplicated, ZipFileNotOpened, or
// ReaderNoMemory to *status; returns null on failure.
ZipSource* OpenZipSource(const void* source, DWORD length, int32_t kind, int32_t* status);
// Closes the source's own handle and frees it: 0, or -1 for null.
int32_t CloseZipSource(ZipSource* source);

// File-like calls over the interface, as the directory reader uses them.
LONG ZipSourceTell(ZipSource* source);
int32_t ZipSourceSeek(ZipSource* source, LONG offset, int32_t origin);
// Reads up to itemSize * itemCount bytes; returns the number of whole items
// read.  A partial last item is copied but not counted.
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
