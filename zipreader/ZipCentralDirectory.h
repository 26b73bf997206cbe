// The archive-wide structures: finds and checks the end of central
// directory record, works out where the archive begins in its source, and
// walks the central directory one header at a time, keeping exactly one
// member current.  Each header's position is remembered as the walk first
// passes it, so that a member already passed is reached directly.
#pragma once

#include "zipreader/ZipHeaderPositions.h"
#include "zipreader/ZipSource.h"

// Results of the central directory and member readers: 0 or negative.  The
// member reader also passes on zlib's negative results.
enum ZipReaderResult : int32_t {
  ReaderOk = 0,
  ReaderIoError = -1,         // a seek or read failed, or no end record was found
  ReaderEndOfList = -100,     // no further member, or no valid current member
  ReaderBadParameter = -102,  // no state, or no member open
  ReaderBadArchive = -103,    // wrong signature, or the archive's numbers disagree
  ReaderNoMemory = -104,      // an allocation failed
  ReaderCrcMismatch = -105    // the delivered data's CRC-32 differs from the header's
};

// The current member's central header as read.
struct ZipCentralEntry {
  DWORD versionMadeBy;
  DWORD versionNeeded;
  DWORD flags;
  DWORD method;
  DWORD dosDateTime;  // time in the low 16 bits, date in the high 16 bits
  DWORD crc;
  DWORD compressedSize;
  DWORD uncompressedSize;
  DWORD nameLength;
  DWORD extraLength;
  DWORD commentLength;
  DWORD diskNumberStart;
  DWORD internalAttributes;
  DWORD externalAttributes;
  int32_t second;
  int32_t minute;
  int32_t hour;
  int32_t day;
  int32_t month;  // counted from 0
  int32_t year;
  bool tooLarge;  // a size or offset of its Zip64 block does not fit in 32 bits
};

struct ZipMemberReader;

struct ZipArchiveState {
  ZipSource* source;    // owned; closed with the state
  DWORD memberCount;    // from the end record
  DWORD commentLength;  // the archive comment's length (not read)
  DWORD bytesBefore;    // position in the source of the archive's offset 0
  int32_t currentIndex;
  DWORD currentHeaderPos;  // archive-relative
  bool currentValid;       // the current central header read without error
  DWORD endRecordPos;
  DWORD directorySize;
  DWORD directoryOffset;  // archive-relative
  ZipCentralEntry currentEntry;
  DWORD currentLocalOffset;            // archive-relative
  ZipMemberReader* openMember;         // set and cleared by the member reader
  ZipHeaderPositions headerPositions;  // of the headers walked so far
};

// Where the variable parts of a central header go; any pointer may be null.
struct ZipHeaderBuffers {
  char* name;
  DWORD nameSize;
  BYTE* extra;
  DWORD extraSize;
  char* comment;
  DWORD commentSize;
};

// Position (from the source's startOffset) of the last end record signature
// that starts within the final 65535 bytes and has the record's 22 bytes
// within the source; 0 when none is found.
DWORD LocateEndRecord(ZipSource* source);
// Takes ownership of `source` (closing it on failure).  *status: 0,
// ReaderIoError, ReaderBadArchive, or ZipInvalidArgument for a null source.
// On success member 0 is current (or currentValid is false).
ZipArchiveState* OpenCentralDirectory(ZipSource* source, int32_t* status);
// Ends any open member read, closes the source, frees the state.  0, or
// ReaderBadParameter for null.
int32_t CloseCentralDirectory(ZipArchiveState* state);
int32_t RewindToFirstMember(ZipArchiveState* state);
int32_t StepToNextMember(ZipArchiveState* state);
// True when member `index` is current and valid.  Starts from the nearest
// remembered header at or before `index` (or the current one, when that is
// nearer), rewinding to the first for an earlier member when none is
// remembered, and walks forward from there.
bool PositionOnMember(ZipArchiveState* state, int32_t index);
// Reads the current member's central header again.  A name or comment that
// fits gets a terminator; a longer one is cut to the buffer and left
// unterminated; the extra field is never terminated.  On failure *entry
// may be partly written.
int32_t ReadCentralHeader(ZipArchiveState* state, ZipCentralEntry* entry, DWORD* localOffset,
                          const ZipHeaderBuffers* buffers);

// Absolute source position of an archive-relative offset.
inline LONG SourcePosition(const ZipArchiveState* state, DWORD offset) {
  return static_cast<LONG>(state->bytesBefore + offset);
}
