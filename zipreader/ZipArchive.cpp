#include "zipreader/ZipArchive.h"

#include "zipreader/ZipArchiveObject.h"
#include "zipreader/ZipMemberReader.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const DWORD kArchiveTag = 1;

ZipStatus CheckHandle(const ZipHandle* handle) {
  if (handle == nullptr) {
    return ZipInvalidArgument;
  }
  return handle->archiveTag == kArchiveTag ? ZipSuccess : ZipNotArchiveHandle;
}

// The process's current directory and a backslash; left empty (so that
// extraction creates no directory) when it cannot be read or does not fit.
void FillBasePath(char* basePath) {
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, basePath);
  if (length == 0 || length + 2 > MAX_PATH) {
    basePath[0] = '\0';
    return;
  }
  basePath[length] = '\\';
  basePath[length + 1] = '\0';
}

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

}  // namespace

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

void ZipArchive::EndOpenMember() {
  if (openMemberIndex != -1) {
    EndMemberRead(state);
    openMemberIndex = -1;
  }
}

ZipStatus ZipArchive::Open(const void* source, DWORD length, int32_t kind) {
  if (state != nullptr || openMemberIndex != -1) {
    return ZipArchiveInUse;
  }
  FillBasePath(basePath);
  if (kind == ZipIoHandle && GetFileType(const_cast<void*>(source)) != FILE_TYPE_DISK) {
    return ZipSourceNotDisk;
  }
  int32_t status = ZipSuccess;
  ZipSource* zs = OpenZipSource(source, length, kind, &status);
  if (zs == nullptr) {
    return static_cast<ZipStatus>(status);
  }
  state = OpenCentralDirectory(zs, &status);
  return static_cast<ZipStatus>(status);
}

ZipStatus ZipArchive::GetMember(int32_t index, ZipMemberInfo* info) {
  if (state == nullptr || info == nullptr || index < -1 ||
      (index >= 0 && DWORD(index) >= state->memberCount)) {
    return ZipInvalidArgument;
  }
  EndOpenMember();
  if (index == -1) {
    std::memset(info, 0, sizeof(*info));
    info->index = static_cast<int32_t>(state->memberCount);
    return ZipSuccess;
  }
  if (index == cachedIndex) {
    *info = cachedInfo;
    return ZipSuccess;
  }
  if (!PositionOnMember(state, index)) {
    return ZipMemberDamaged;
  }
  return DescribeCurrent(info);
}

// Builds the record of the current member, caches it and copies it out.
ZipStatus ZipArchive::DescribeCurrent(ZipMemberInfo* info) {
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
  // The local extra field, in place for a memory source.
  const DWORD position = state->bytesBefore + extraOffset;
  DWORD available = 0;
  const BYTE* extra = ZipSourceInPlace(state->source, position, &available);
  BYTE* owned = nullptr;
  if (!state->source->isHandle) {
    if (extra == nullptr || available < extraLength) {
      return ZipReadError;
    }
  } else if (extraLength > 0) {
    owned = static_cast<BYTE*>(std::malloc(extraLength));
    if (owned == nullptr || ZipSourceSeek(state->source, static_cast<LONG>(position), 0) != 0 ||
        ZipSourceRead(owned, extraLength, 1, state->source) != 1) {
      std::free(owned);
      return ZipReadError;
    }
    extra = owned;
  }
  record.index = state->currentIndex;
  record.attributes = ZipMemberAttributes(entry.externalAttributes);
  record.compressedSize = entry.compressedSize;
  record.uncompressedSize = entry.uncompressedSize;
  SetDosTimes(entry.dosDateTime, &record);
  ApplyUnixTimes(extra, extraLength, &record);
  std::free(owned);
  cachedInfo = record;
  cachedIndex = record.index;
  *info = record;
  return ZipSuccess;
}

ZipStatus ZipArchive::Close() {
  EndOpenMember();
  if (state != nullptr) {
    CloseCentralDirectory(state);
  }
  state = nullptr;
  return ZipSuccess;
}

ZipHandle* ZipOpenArchive(const void* source, DWORD length, ZipIoKind kind) {
  ZipArchive* archive = new (std::nothrow) ZipArchive;
  if (archive == nullptr) {
    return nullptr;
  }
  if (archive->Open(source, length, kind) != ZipSuccess) {
    delete archive;
    return nullptr;
  }
  ZipHandle* handle = new (std::nothrow) ZipHandle;
  if (handle == nullptr) {
    archive->Close();
    delete archive;
    return nullptr;
  }
  handle->archiveTag = kArchiveTag;
  handle->archive = archive;
  return handle;
}

ZipStatus ZipGetMember(ZipHandle* handle, int32_t index, ZipMemberInfo* info) {
  const ZipStatus status = CheckHandle(handle);
  return status != ZipSuccess ? status : handle->archive->GetMember(index, info);
}

ZipStatus ZipExtractMember(ZipHandle* handle, int32_t index, void* target, DWORD length,
                           ZipIoKind kind) {
  const ZipStatus status = CheckHandle(handle);
  return status != ZipSuccess ? status : handle->archive->Extract(index, target, length, kind);
}

ZipStatus ZipCloseArchive(ZipHandle* handle) {
  const ZipStatus status = CheckHandle(handle);
  if (status != ZipSuccess) {
    return status;
  }
  handle->archive->Close();
  delete handle->archive;
  delete handle;
  return ZipSuccess;
}
