#include "zipreader/ZipMemberInfo.h"

#include "zipreader/ZipMemberReader.h"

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

}  // namespace

ZipStatus DescribeCurrentMember(ZipArchiveState* state, ZipMemberInfo* info) {
  ZipMemberInfo record = {};
  ZipHeaderBuffers buffers = {record.name, sizeof(record.name), nullptr, 0, nullptr, 0};
  ZipCentralEntry entry;
  DWORD localOffset;
  if (ReadCentralHeader(state, &entry, &localOffset, &buffers) != ReaderOk) {
    return ZipMemberDamaged;
  }
  record.name[sizeof(record.name) - 1] = '\0';
  DWORD variableLength;
  DWORD extraOffset;
  DWORD extraLength;
  if (VerifyLocalHeader(state, &variableLength, &extraOffset, &extraLength) != ReaderOk) {
    return ZipMemberDamaged;
  }
  const bool directoryName = NameEndsInSeparator(state, entry, record.name);
  // The local extra field holds the extended timestamps.
  DWORD available = 0;
  const BYTE* extra =
      state->source->Fetch(state->bytesBefore + extraOffset, extraLength, &available);
  if (extra == nullptr) {
    return ZipReadError;
  }
  record.index = state->currentIndex;
  record.attributes = ZipMemberAttributes(entry.externalAttributes);
  if (directoryName) {
    record.attributes |= FILE_ATTRIBUTE_DIRECTORY;
  }
  record.compressedSize = entry.compressedSize;
  record.uncompressedSize = entry.uncompressedSize;
  SetDosTimes(entry.dosDateTime, &record);
  ApplyUnixTimes(extra, extraLength, &record);
  *info = record;
  return ZipSuccess;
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
