// Turns the current member of an archive state into bytes: checks its local
// header against its central header, delivers its uncompressed bytes in
// pieces of the caller's choosing (stored data copied, deflated data
// inflated with zlib) while keeping a CRC-32 of them, and ends the read with
// the CRC check.  Compressed bytes come from the source's Fetch: in place
// from a memory block, through the source's buffer from a handle.
#pragma once

#include "zipreader/ZipCentralDirectory.h"

#include <zlib.h>

// A local header's fixed part: signature, versions, flags, method, time,
// CRC-32, both sizes, name and extra-field lengths.
const DWORD kLocalHeaderSize = 30;

// The member open for reading; at most one per archive (state->openMember).
struct ZipMemberReader {
  z_stream stream;         // next_in points into what the source fetched
  DWORD dataPos;           // archive-relative position of the next compressed byte
  BOOL inflateReady;       // inflateEnd is owed
  DWORD localExtraOffset;  // archive-relative
  DWORD localExtraLength;
  DWORD localExtraPos;
  DWORD crcSoFar;
  DWORD crcExpected;
  DWORD compressedLeft;
  DWORD uncompressedLeft;
  ZipSource* source;  // not owned
  DWORD method;       // 0 stored, otherwise deflated
  DWORD bytesBefore;
  BOOL streamEnded;  // inflate reported the end of the deflate stream
  BOOL readStarted;  // a read was asked for: the whole path is tried only by the first
};

// Checks the current member's local header.  Outputs: the length of its
// name and extra field together, the extra field's archive-relative
// position, and its length.  0, ReaderIoError or ReaderBadArchive.
int32_t VerifyLocalHeader(ZipArchiveState* state, DWORD* variableLength, DWORD* extraOffset,
                          DWORD* extraLength);
// Opens the current member for reading, ending any open read first.
// 0, ReaderBadParameter, ReaderBadArchive or ReaderNoMemory.
int32_t BeginMemberRead(ZipArchiveState* state);
// Delivers the member's next bytes at the start of `buffer`, at most
// `length`.  Returns the count (0 only when nothing is left to deliver or
// length is 0; once nothing is left, a deflated member's stream is checked
// to end there, whatever the length), or a negative result: ReaderIoError,
// zlib's error,
// ReaderBadArchive when the data ends before the declared size (or, for a
// deflated member, when its stream does not end where the declared size
// does), ReaderBadParameter with no member open.  A first read that asks
// for every declared byte of a deflated member may be served by the whole
// path (ZipWholeInflate.h), with the same results.
int32_t ReadMemberData(ZipArchiveState* state, void* buffer, DWORD length);
// For a stored member: its next bytes where the source holds them (in
// place in a memory block, in the source's buffer for a handle), at most
// `length`, checked into the CRC-32 as if delivered; *bytes points at them
// until the next read.  The count (0 when nothing is left), or
// ReaderIoError, ReaderBadArchive when the data ends before the declared
// size, ReaderBadParameter with no stored member open.
int32_t ReadStoredInPlace(ZipArchiveState* state, DWORD length, const BYTE** bytes);
// Ends the read: ReaderCrcMismatch when the member was delivered whole and
// its CRC-32 differs, else 0; ReaderBadParameter with no member open.
int32_t EndMemberRead(ZipArchiveState* state);
