#include "zipreader/ZipCentralDirectory.h"

#include "zipreader/Zip64Fields.h"
#include "zipreader/ZipMemberReader.h"

#include <cstdlib>
#include <cstring>

namespace {

const DWORD kEndSignature = 0x06054B50;
const DWORD kEndRecordSize = 22;
const DWORD kCentralSignature = 0x02014B50;
const DWORD kCentralHeaderSize = 46;
const DWORD kSearchLimit = 0xFFFF;
const DWORD kWindowSize = 1028;

// The last signature in the window that starts at or before index `last`;
// -1 when there is none.
LONG FindSignatureBackwards(const BYTE* window, DWORD count, int64_t last) {
  const int64_t end = static_cast<int64_t>(count) - 4;
  for (LONG i = static_cast<LONG>(last < end ? last : end); i >= 0; --i) {
    if (FieldU32(window + i) == kEndSignature) {
      return i;
    }
  }
  return -1;
}

struct EndRecord {
  DWORD diskNumber;
  DWORD directoryDisk;
  DWORD entriesOnDisk;
  DWORD totalEntries;
  DWORD directorySize;
  DWORD directoryOffset;
  DWORD commentLength;
};

bool IsSingleDisk(const EndRecord& end) {
  return end.totalEntries == end.entriesOnDisk && end.diskNumber == 0 && end.directoryDisk == 0;
}

// Reads the end record at E and checks it; 0, -1 or -103 as the error.
int32_t ReadEndRecord(ZipSource* source, DWORD position, EndRecord* end) {
  // Not found: the bytes at position 0 are no end record, so their numbers
  // must not turn "no archive" into "bad archive".
  if (position == 0) {
    return ReaderIoError;
  }
  int32_t error = ReaderOk;
  if (ZipSourceSeek(source, static_cast<LONG>(position), 0) != 0) {
    error = ReaderIoError;
  }
  BYTE record[22];
  if (ReadFieldBytes(source, record, 12) != 0) {
    error = ReaderIoError;
  }
  end->diskNumber = FieldU16(record + 4);
  end->directoryDisk = FieldU16(record + 6);
  end->entriesOnDisk = FieldU16(record + 8);
  end->totalEntries = FieldU16(record + 10);
  if (!IsSingleDisk(*end)) {
    error = ReaderBadArchive;
  }
  if (ReadFieldBytes(source, record + 12, 10) != 0) {
    error = ReaderIoError;
  }
  end->directorySize = FieldU32(record + 12);
  end->directoryOffset = FieldU32(record + 16);
  end->commentLength = FieldU16(record + 20);
  return error;
}

// A field of the end record that holds its all-ones marker takes the Zip64
// record's value; false when that value does not fit in 32 bits.
bool TakeZip64(DWORD marker, uint64_t value, DWORD* field) {
  if (*field != marker) {
    return true;
  }
  if (value > 0xFFFFFFFFu) {
    return false;
  }
  *field = static_cast<DWORD>(value);
  return true;
}

// With a Zip64 end record in front of the end record, its numbers stand for
// the end record's marked ones and the central directory ends where it
// starts (*directoryEnd).  Returns the error of the end record as checked
// again, or `error` unchanged when there is no Zip64 end record.
int32_t ApplyZip64End(ZipSource* source, DWORD endPos, EndRecord* end, DWORD* directoryEnd,
                      int32_t error) {
  Zip64EndRecord record;
  const Zip64EndResult found = Zip64FindEndRecord(source, endPos, &record);
  if (found == Zip64EndAbsent) {
    return error;
  }
  if (found == Zip64EndDamaged || !TakeZip64(0xFFFF, record.diskNumber, &end->diskNumber) ||
      !TakeZip64(0xFFFF, record.directoryDisk, &end->directoryDisk) ||
      !TakeZip64(0xFFFF, record.entriesOnDisk, &end->entriesOnDisk) ||
      !TakeZip64(0xFFFF, record.totalEntries, &end->totalEntries) ||
      !TakeZip64(kZip64Marker, record.directorySize, &end->directorySize) ||
      !TakeZip64(kZip64Marker, record.directoryOffset, &end->directoryOffset)) {
    return ReaderBadArchive;
  }
  *directoryEnd = record.position;
  return IsSingleDisk(*end) ? ReaderOk : ReaderBadArchive;
}

void DecodeDosDate(ZipCentralEntry* entry) {
  const DWORD t = entry->dosDateTime;
  entry->second = static_cast<int32_t>(2 * (t & 0x1F));
  entry->minute = static_cast<int32_t>((t >> 5) & 0x3F);
  entry->hour = static_cast<int32_t>((t >> 11) & 0x1F);
  entry->day = static_cast<int32_t>((t >> 16) & 0x1F);
  entry->month = static_cast<int32_t>((t >> 21) & 0x0F) - 1;
  entry->year = static_cast<int32_t>((t >> 25) & 0x7F) + 1980;
}

void ParseCentralHeader(const BYTE* h, ZipCentralEntry* entry, DWORD* localOffset) {
  entry->versionMadeBy = FieldU16(h + 4);
  entry->versionNeeded = FieldU16(h + 6);
  entry->flags = FieldU16(h + 8);
  entry->method = FieldU16(h + 10);
  entry->dosDateTime = FieldU32(h + 12);
  entry->crc = FieldU32(h + 16);
  entry->compressedSize = FieldU32(h + 20);
  entry->uncompressedSize = FieldU32(h + 24);
  entry->nameLength = FieldU16(h + 28);
  entry->extraLength = FieldU16(h + 30);
  entry->commentLength = FieldU16(h + 32);
  entry->diskNumberStart = FieldU16(h + 34);
  entry->internalAttributes = FieldU16(h + 36);
  entry->externalAttributes = FieldU32(h + 38);
  *localOffset = FieldU32(h + 42);
  DecodeDosDate(entry);
}

// Reads a name or comment of `length` bytes: terminated when it fits, cut to
// the buffer otherwise.
int32_t ReadText(ZipSource* source, char* buffer, DWORD size, DWORD length, DWORD* pending) {
  DWORD count = length;
  if (length < size) {
    buffer[length] = '\0';
  } else {
    count = size;
  }
  *pending += length - count;
  if (count > 0 && ZipSourceRead(buffer, count, 1, source) != 1) {
    return ReaderIoError;
  }
  return ReaderOk;
}

int32_t SkipPending(ZipSource* source, DWORD* pending) {
  if (*pending == 0) {
    return ReaderOk;
  }
  const int32_t result = ZipSourceSeek(source, static_cast<LONG>(*pending), 1);
  *pending = 0;
  return result == 0 ? ReaderOk : ReaderIoError;
}

int32_t ReadVariableParts(ZipSource* source, const ZipCentralEntry& entry,
                          const ZipHeaderBuffers& buffers) {
  DWORD pending = 0;
  int32_t error = ReaderOk;
  if (buffers.name == nullptr || buffers.nameSize == 0) {
    pending += entry.nameLength;
  } else {
    error = ReadText(source, buffers.name, buffers.nameSize, entry.nameLength, &pending);
  }
  if (error == ReaderOk && buffers.extra != nullptr) {
    error = SkipPending(source, &pending);
    const DWORD count =
        entry.extraLength < buffers.extraSize ? entry.extraLength : buffers.extraSize;
    if (error == ReaderOk && count > 0 && ZipSourceRead(buffers.extra, count, 1, source) != 1) {
      error = ReaderIoError;
    }
    pending += entry.extraLength - count;
  } else {
    pending += entry.extraLength;
  }
  if (error != ReaderOk) {
    return error;
  }
  if (buffers.comment != nullptr && buffers.commentSize > 0) {
    error = SkipPending(source, &pending);
    if (error == ReaderOk) {
      error = ReadText(source, buffers.comment, buffers.commentSize, entry.commentLength, &pending);
    }
  }
  return error;
}

// A member's local header is read right after its central header (to
// describe or extract it), at the place the central header gives.  Asking
// for it as soon as that place is known lets the two reads overlap when
// members are reached out of order, where each misses the cache.
void PrefetchLocalHeader(ZipArchiveState* state, DWORD localOffset) {
  const BYTE* local = state->source->InPlace(state->bytesBefore + localOffset, kLocalHeaderSize);
  if (local != nullptr) {
    __builtin_prefetch(local);
  }
}

// Replaces the marked sizes and offset of a central header with the values
// of its Zip64 block.  A member whose true values do not fit in 32 bits is
// marked too large, and refused when its local header is checked; its
// central header still counts, so the walk can pass it.
int32_t TakeCentralZip64(ZipArchiveState* state, ZipCentralEntry* entry, DWORD* offset) {
  entry->tooLarge = false;
  if (entry->compressedSize != kZip64Marker && entry->uncompressedSize != kZip64Marker &&
      *offset != kZip64Marker) {
    return ReaderOk;
  }
  const DWORD position =
      state->bytesBefore + state->currentHeaderPos + kCentralHeaderSize + entry->nameLength;
  DWORD available = 0;
  const BYTE* extra = state->source->Fetch(position, entry->extraLength, &available);
  if (extra == nullptr) {
    return ReaderIoError;
  }
  entry->tooLarge = Zip64ApplyExtra(extra, entry->extraLength, &entry->uncompressedSize,
                                    &entry->compressedSize, offset) == Zip64TooLarge;
  return ReaderOk;
}

int32_t ReadCurrent(ZipArchiveState* state) {
  const int32_t result =
      ReadCentralHeader(state, &state->currentEntry, &state->currentLocalOffset, nullptr);
  state->currentValid = result == ReaderOk;
  if (state->currentValid) {
    RememberHeaderPosition(&state->headerPositions, static_cast<DWORD>(state->currentIndex),
                           state->currentHeaderPos, state->memberCount);
  }
  return result;
}

// Makes remembered header `index` current.
void JumpToMember(ZipArchiveState* state, DWORD index) {
  state->currentHeaderPos = state->headerPositions.positions[index];
  state->currentIndex = static_cast<int32_t>(index);
  ReadCurrent(state);
}

// Moves the walk as near to `index` as the remembered headers allow,
// without passing it: reading a header again gives what it gave the first
// time, so the walk from there ends where a walk from the first would.
void MoveToward(ZipArchiveState* state, int32_t index) {
  if (index < 0) {
    RewindToFirstMember(state);
    return;
  }
  const DWORD known = state->headerPositions.count;
  const DWORD nearest = known == 0 ? 0 : (DWORD(index) < known ? DWORD(index) : known - 1);
  if (index < state->currentIndex) {
    if (known == 0) {
      RewindToFirstMember(state);
    } else {
      JumpToMember(state, nearest);
    }
  } else if (known > 0 && int32_t(nearest) > state->currentIndex) {
    // Forward only: the current member is at least as near, and a damaged
    // one must stop the walk without being read again.
    JumpToMember(state, nearest);
  }
}

}  // namespace

DWORD LocateEndRecord(ZipSource* source) {
  if (ZipSourceSeek(source, 0, 2) != 0) {
    return 0;
  }
  const DWORD size = static_cast<DWORD>(ZipSourceTell(source));
  const DWORD limit = size < kSearchLimit ? size : kSearchLimit;
  BYTE window[kWindowSize];
  DWORD back = 4;
  while (back < limit) {
    back = back + 1024 < limit ? back + 1024 : limit;
    const DWORD start = size - back;
    const DWORD count = size - start < kWindowSize ? size - start : kWindowSize;
    if (ZipSourceSeek(source, static_cast<LONG>(start), 0) != 0 ||
        ZipSourceRead(window, count, 1, source) != 1) {
      break;
    }
    // A record counts only when all its bytes lie in the source: a
    // signature closer than that to the end is passed over.
    const LONG found =
        FindSignatureBackwards(window, count, int64_t(size) - kEndRecordSize - start);
    if (found >= 0) {
      // A hit at position 0 reads as "not found", and no earlier window exists.
      return start + static_cast<DWORD>(found);
    }
  }
  return 0;
}

ZipArchiveState* OpenCentralDirectory(ZipSource* source, int32_t* status) {
  *status = ReaderOk;
  if (source == nullptr) {
    *status = ZipInvalidArgument;
    return nullptr;
  }
  const DWORD endPos = LocateEndRecord(source);
  EndRecord end;
  int32_t error = ReadEndRecord(source, endPos, &end);
  DWORD directoryEnd = endPos;
  if (error != ReaderIoError) {
    error = ApplyZip64End(source, endPos, &end, &directoryEnd, error);
  }
  // The directory must end at or before the end record.  Summed in 64 bits:
  // a hostile offset and size must not wrap past the check.
  if (error == ReaderOk && uint64_t(source->startOffset) + directoryEnd <
                               uint64_t(end.directoryOffset) + end.directorySize) {
    error = ReaderBadArchive;
  }
  ZipArchiveState* state = nullptr;
  if (error == ReaderOk) {
    state = static_cast<ZipArchiveState*>(std::calloc(1, sizeof(ZipArchiveState)));
    if (state == nullptr) {
      error = ReaderNoMemory;
    }
  }
  if (error != ReaderOk) {
    CloseZipSource(source);
    *status = error;
    return nullptr;
  }
  state->source = source;
  state->memberCount = end.totalEntries;
  state->commentLength = end.commentLength;
  state->bytesBefore = source->startOffset + directoryEnd - end.directorySize - end.directoryOffset;
  state->endRecordPos = endPos;
  state->directorySize = end.directorySize;
  state->directoryOffset = end.directoryOffset;
  state->openMember = nullptr;
  // From here on every position handed to the source is absolute.
  source->startOffset = 0;
  RewindToFirstMember(state);
  return state;
}

int32_t CloseCentralDirectory(ZipArchiveState* state) {
  if (state == nullptr) {
    return ReaderBadParameter;
  }
  if (state->openMember != nullptr) {
    EndMemberRead(state);
  }
  CloseZipSource(state->source);
  FreeHeaderPositions(&state->headerPositions);
  std::free(state);
  return ReaderOk;
}

int32_t RewindToFirstMember(ZipArchiveState* state) {
  if (state == nullptr) {
    return ReaderBadParameter;
  }
  state->currentHeaderPos = state->directoryOffset;
  state->currentIndex = 0;
  return ReadCurrent(state);
}

int32_t StepToNextMember(ZipArchiveState* state) {
  if (state == nullptr) {
    return ReaderBadParameter;
  }
  if (!state->currentValid || static_cast<DWORD>(state->currentIndex) + 1 >= state->memberCount) {
    return ReaderEndOfList;
  }
  const ZipCentralEntry& entry = state->currentEntry;
  state->currentHeaderPos +=
      kCentralHeaderSize + entry.nameLength + entry.extraLength + entry.commentLength;
  state->currentIndex += 1;
  return ReadCurrent(state);
}

bool PositionOnMember(ZipArchiveState* state, int32_t index) {
  if (index != state->currentIndex) {
    MoveToward(state, index);
  }
  while (state->currentIndex < index) {
    if (StepToNextMember(state) != ReaderOk) {
      break;
    }
  }
  return state->currentIndex == index && state->currentValid;
}

int32_t ReadCentralHeader(ZipArchiveState* state, ZipCentralEntry* entry, DWORD* localOffset,
                          const ZipHeaderBuffers* buffers) {
  if (state == nullptr) {
    return ReaderBadParameter;
  }
  ZipSource* source = state->source;
  // The variable parts are read on from the header, so only a read of the
  // fixed part alone may take the header in place.
  const BYTE* header =
      buffers == nullptr
          ? source->InPlace(static_cast<DWORD>(SourcePosition(state, state->currentHeaderPos)),
                            kCentralHeaderSize)
          : nullptr;
  BYTE copy[kCentralHeaderSize];
  if (header == nullptr) {
    if (ZipSourceSeek(source, SourcePosition(state, state->currentHeaderPos), 0) != 0) {
      return ReaderIoError;
    }
    if (ReadFieldBytes(source, copy, kCentralHeaderSize) != 0) {
      return ReaderIoError;
    }
    header = copy;
  }
  if (FieldU32(header) != kCentralSignature) {
    return ReaderBadArchive;
  }
  // Parsed straight into the caller's record: a copy of it would be read
  // back in wide loads just after the narrow stores that wrote it.
  ZipCentralEntry scratch;
  ZipCentralEntry* read = entry != nullptr ? entry : &scratch;
  DWORD offset;
  ParseCentralHeader(header, read, &offset);
  if (buffers == nullptr) {
    PrefetchLocalHeader(state, offset);
  } else {
    const int32_t error = ReadVariableParts(source, *read, *buffers);
    if (error != ReaderOk) {
      return error;
    }
  }
  if (TakeCentralZip64(state, read, &offset) != ReaderOk) {
    return ReaderIoError;
  }
  if (localOffset != nullptr) {
    *localOffset = offset;
  }
  return ReaderOk;
}
