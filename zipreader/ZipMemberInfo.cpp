#include "zipreader/ZipMemberInfo.h"

#include "zipreader/ZipMemberReader.h"

#include <cstring>

namespace {

void SetDosTimes(DWORD dosDateTime, ZipMemberInfo* info) {
  FILETIME time = {0, 0};  // an invalid DOS date leaves 0
  DosDateTimeToFileTime(static_cast<WORD>(dosDateTime >> 16),
                        static_cast<WORD>(dosDateTime & 0xFFFF), &time);
  info->accessTime = time;
  info->creationTime = time;
  info->modificationTime = time;
}

void TakeUnixTime(const BYTE* extra, DWORD length, DWORD* at, FILETIME* field) {
  if (uint64_t(*at) + 4 > length) {
    return;
  }
  const int32_t seconds = static_cast<int32_t>(FieldU32(extra + *at));
  *at += 4;
  UnixTimeToFileTime(seconds, field);
}

bool IsSeparator(BYTE c) { return c == '/' || c == '\\'; }

// Whether the stored name ends in a separator, which makes the member a
// directory whatever its attributes say (some archivers leave them 0).  A
// name cut to the record is looked at in the source.
bool NameEndsInSeparator(ZipArchiveState* state, const ZipCentralEntry& entry, const char* name) {
  const DWORD length = entry.nameLength;
  if (length == 0) {
    return false;
  }
  if (length < MAX_PATH) {
    return IsSeparator(static_cast<BYTE>(name[length - 1]));
  }
  const DWORD last = state->bytesBefore + state->currentHeaderPos + 46 + length - 1;
  DWORD available = 0;
  const BYTE* byte = state->source->Fetch(last, 1, &available);
  return byte != nullptr && IsSeparator(*byte);
}

// The current member's name where the source keeps its central header in
// place: the walk read that header without error into currentEntry, and a
// block read in place gives the same fields again, so only the name's bytes
// (as many as the record keeps) are looked up.  Null when they are not in
// place; the caller then reads the header again.
const BYTE* NameInPlace(ZipArchiveState* state) {
  const DWORD header = state->bytesBefore + state->currentHeaderPos;
  // Below 2 GiB the name's end cannot wrap past 32 bits.
  if (!state->currentValid || header > 0x7FFFFFFFu) {
    return nullptr;
  }
  const DWORD length = state->currentEntry.nameLength;
  return state->source->InPlace(header + 46, length < MAX_PATH ? length : MAX_PATH);
}

const size_t kPiece = 16;

// Copies `count` bytes of at least kPiece in pieces, the last one ending at
// `count` (it may overlap the one before).
void CopyInPieces(BYTE* to, const BYTE* from, size_t count) {
  for (size_t at = 0; at + kPiece < count; at += kPiece) {
    std::memcpy(to + at, from + at, kPiece);
  }
  std::memcpy(to + count - kPiece, from + count - kPiece, kPiece);
}

// The record's name: the first `kept` bytes, zeros after them, and always
// a terminator in the last byte.  Written in fixed pieces, as names are
// short and a call sized at run time costs more than the bytes.
void StoreName(const BYTE* bytes, DWORD kept, char* name) {
  BYTE* out = reinterpret_cast<BYTE*>(name);
  static_assert(MAX_PATH >= kPiece, "the name holds one piece");
  for (size_t at = 0; at + kPiece < MAX_PATH; at += kPiece) {
    std::memset(out + at, 0, kPiece);
  }
  std::memset(out + MAX_PATH - kPiece, 0, kPiece);
  if (kept >= kPiece) {
    CopyInPieces(out, bytes, kept);
  } else {
    for (DWORD i = 0; i < kept; ++i) {
      out[i] = bytes[i];
    }
  }
  name[MAX_PATH - 1] = '\0';
}

}  // namespace

ZipStatus DescribeCurrentMember(ZipArchiveState* state, ZipMemberInfo* info) {
  const ZipCentralEntry* entry = &state->currentEntry;
  const BYTE* name = NameInPlace(state);
  DWORD kept = entry->nameLength < MAX_PATH ? entry->nameLength : MAX_PATH;
  ZipCentralEntry read;
  char readName[MAX_PATH];
  if (name == nullptr) {
    std::memset(readName, 0, sizeof(readName));
    ZipHeaderBuffers buffers = {readName, sizeof(readName), nullptr, 0, nullptr, 0};
    DWORD localOffset;
    if (ReadCentralHeader(state, &read, &localOffset, &buffers) != ReaderOk) {
      return ZipMemberDamaged;
    }
    entry = &read;
    name = reinterpret_cast<const BYTE*>(readName);
    kept = MAX_PATH;
  }
  DWORD variableLength;
  DWORD extraOffset;
  DWORD extraLength;
  if (VerifyLocalHeader(state, &variableLength, &extraOffset, &extraLength) != ReaderOk) {
    return ZipMemberDamaged;
  }
  const bool directoryName =
      NameEndsInSeparator(state, *entry, reinterpret_cast<const char*>(name));
  // The local extra field holds the extended timestamps.
  DWORD available = 0;
  const BYTE* extra =
      state->source->Fetch(state->bytesBefore + extraOffset, extraLength, &available);
  if (extra == nullptr) {
    return ZipReadError;
  }
  // Nothing fails from here on, so the record is written in place.
  info->index = state->currentIndex;
  StoreName(name, kept, info->name);
  info->attributes = ZipMemberAttributes(entry->externalAttributes);
  if (directoryName) {
    info->attributes |= FILE_ATTRIBUTE_DIRECTORY;
  }
  info->compressedSize = entry->compressedSize;
  info->uncompressedSize = entry->uncompressedSize;
  SetDosTimes(entry->dosDateTime, info);
  ApplyUnixTimes(extra, extraLength, info);
  return ZipSuccess;
}

void CopyMemberInfo(ZipMemberInfo* to, const ZipMemberInfo& from) {
  static_assert(sizeof(ZipMemberInfo) >= kPiece, "a record holds one piece");
  CopyInPieces(reinterpret_cast<BYTE*>(to), reinterpret_cast<const BYTE*>(&from),
               sizeof(ZipMemberInfo));
}

DWORD ZipMemberAttributes(DWORD external) {
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if ((external & 0x40000000) != 0 || (external & 0x10) != 0) {
    attributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_NORMAL;
  }
  if ((external & 0x20) != 0) {
    attributes |= FILE_ATTRIBUTE_ARCHIVE;
  }
  if ((external & 0x02) != 0) {
    attributes |= FILE_ATTRIBUTE_HIDDEN;
  }
  if ((external & 0x00800000) == 0 || (external & 0x01) != 0) {
    attributes |= FILE_ATTRIBUTE_READONLY;
  }
  if ((external & 0x04) != 0) {
    attributes |= FILE_ATTRIBUTE_SYSTEM;
  }
  return attributes;
}

bool UnixTimeToFileTime(int32_t seconds, FILETIME* time) {
  // The same value as breaking the time down in UTC and converting the
  // calendar fields back, without the C library's time-zone machinery.
  if (seconds < 0) {
    return false;
  }
  const uint64_t ticks = (uint64_t(seconds) + 11644473600ull) * 10000000ull;
  time->dwLowDateTime = static_cast<DWORD>(ticks);
  time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return true;
}

void ApplyUnixTimes(const BYTE* extra, DWORD length, ZipMemberInfo* info) {
  if (length <= 4) {
    return;
  }
  DWORD pos = 0;
  while (pos + 4 < length) {
    const DWORD size = FieldU16(extra + pos + 2);
    if (extra[pos] != 0x55 || extra[pos + 1] != 0x54) {
      pos += 4 + size;
      continue;
    }
    const BYTE flags = extra[pos + 4];
    DWORD at = pos + 5;
    if ((flags & 1) != 0) {
      TakeUnixTime(extra, length, &at, &info->modificationTime);
    }
    if ((flags & 2) != 0) {
      TakeUnixTime(extra, length, &at, &info->accessTime);
    }
    if ((flags & 4) != 0) {
      TakeUnixTime(extra, length, &at, &info->creationTime);
    }
    return;
  }
}
