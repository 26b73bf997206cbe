#include "zipreader/ZipSource.h"

#include "zipreader/ZipCentralDirectory.h"

#include <cstdlib>
#include <cstring>

namespace {

bool OpenHandle(const void* source, int32_t kind, HANDLE* handle, int32_t* status) {
  if (kind == ZipIoHandle) {
    const HANDLE process = GetCurrentProcess();
    if (!DuplicateHandle(process, const_cast<void*>(source), process, handle, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      *status = ZipHandleNotDuplicated;
      return false;
    }
    return true;
  }
  *handle = CreateFileA(static_cast<LPCSTR>(source), GENERIC_READ, FILE_SHARE_READ, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (*handle == INVALID_HANDLE_VALUE) {
    *status = ZipFileNotOpened;
    return false;
  }
  return true;
}

}  // namespace

ZipSource* OpenZipSource(const void* source, DWORD length, int32_t kind, int32_t* status) {
  if (kind != ZipIoHandle && kind != ZipIoFileName && kind != ZipIoMemory) {
    *status = ZipInvalidArgument;
    return nullptr;
  }
  if (kind == ZipIoMemory && source == nullptr && length > 0) {
    *status = ZipInvalidArgument;
    return nullptr;
  }
  *status = ZipSuccess;
  HANDLE handle = nullptr;
  if (kind != ZipIoMemory && !OpenHandle(source, kind, &handle, status)) {
    return nullptr;
  }
  ZipSource* zs = static_cast<ZipSource*>(std::calloc(1, sizeof(ZipSource)));
  if (zs == nullptr) {
    if (kind != ZipIoMemory) {
      CloseHandle(handle);
    }
    *status = ReaderNoMemory;
    return nullptr;
  }
  if (kind == ZipIoMemory) {
    zs->canSeek = true;
    zs->memory = static_cast<const BYTE*>(source);
    zs->memorySize = length;
    return zs;
  }
  zs->isHandle = true;
  zs->handle = handle;
  zs->canSeek = GetFileType(handle) == FILE_TYPE_DISK;
  if (zs->canSeek) {
    zs->startOffset = SetFilePointer(handle, 0, nullptr, FILE_CURRENT);
  }
  return zs;
}

int32_t CloseZipSource(ZipSource* source) {
  if (source == nullptr) {
    return -1;
  }
  if (source->isHandle) {
    CloseHandle(source->handle);
  }
  std::free(source);
  return 0;
}

LONG ZipSourceTell(ZipSource* source) {
  if (!source->isHandle) {
    return source->memoryPos;
  }
  if (!source->canSeek) {
    return 0;
  }
  return static_cast<LONG>(SetFilePointer(source->handle, 0, nullptr, FILE_CURRENT) -
                           source->startOffset);
}

int32_t ZipSourceSeek(ZipSource* source, LONG offset, int32_t origin) {
  if (!source->isHandle) {
    // Unsigned arithmetic: a hostile offset wraps instead of overflowing.
    const DWORD delta = static_cast<DWORD>(offset);
    if (origin == 0) {
      source->memoryPos = offset;
    } else if (origin == 1) {
      source->memoryPos = static_cast<LONG>(static_cast<DWORD>(source->memoryPos) + delta);
    } else if (origin == 2) {
      source->memoryPos = static_cast<LONG>(source->memorySize + delta);
    }
    return 0;
  }
  if (!source->canSeek) {
    return SourceNotSeekable;
  }
  DWORD position;
  if (origin == 0) {
    position = SetFilePointer(source->handle,
                              static_cast<LONG>(static_cast<DWORD>(offset) + source->startOffset),
                              nullptr, FILE_BEGIN);
  } else if (origin == 1) {
    position = SetFilePointer(source->handle, offset, nullptr, FILE_CURRENT);
  } else if (origin == 2) {
    position = SetFilePointer(source->handle, offset, nullptr, FILE_END);
  } else {
    return SourceBadOrigin;
  }
  // A refused position (before the file's start) would leave the file where
  // it was, and the next read would take bytes from the wrong place.
  return position == INVALID_SET_FILE_POINTER ? SourceSeekFailed : 0;
}

DWORD ZipSourceRead(void* buffer, DWORD itemSize, DWORD itemCount, ZipSource* source) {
  if (itemSize == 0) {
    return 0;
  }
  const uint64_t total = uint64_t(itemSize) * itemCount;
  if (source->isHandle) {
    DWORD done = 0;
    if (total > 0xFFFFFFFFu ||
        !ReadFile(source->handle, buffer, static_cast<DWORD>(total), &done, nullptr)) {
      source->readFailed = true;
    }
    return done / itemSize;
  }
  if (source->memoryPos < 0 || static_cast<DWORD>(source->memoryPos) > source->memorySize) {
    return 0;
  }
  const DWORD left = source->memorySize - static_cast<DWORD>(source->memoryPos);
  const DWORD n = total < left ? static_cast<DWORD>(total) : left;
  if (n > 0) {
    std::memcpy(buffer, source->memory + source->memoryPos, n);
    source->memoryPos = static_cast<LONG>(static_cast<DWORD>(source->memoryPos) + n);
  }
  return n / itemSize;
}

bool ZipSourceFailed(const ZipSource* source) { return source->isHandle && source->readFailed; }

int32_t ReadFieldU8(ZipSource* source, DWORD* value) {
  BYTE byte = 0;
  if (ZipSourceRead(&byte, 1, 1, source) == 1) {
    *value = byte;
    return 0;
  }
  *value = 0;
  return ZipSourceFailed(source) ? -1 : 0;
}

int32_t ReadFieldU16(ZipSource* source, DWORD* value) {
  DWORD b0 = 0;
  DWORD b1 = 0;
  int32_t result = ReadFieldU8(source, &b0);
  if (result == 0) {
    result = ReadFieldU8(source, &b1);
  }
  *value = result == 0 ? b0 | b1 << 8 : 0;
  return result;
}

int32_t ReadFieldU32(ZipSource* source, DWORD* value) {
  DWORD low = 0;
  DWORD high = 0;
  int32_t result = ReadFieldU16(source, &low);
  if (result == 0) {
    result = ReadFieldU16(source, &high);
  }
  *value = result == 0 ? low | high << 16 : 0;
  return result;
}

int32_t ReadFieldBytes(ZipSource* source, BYTE* out, DWORD count) {
  const DWORD got = ZipSourceRead(out, 1, count, source);
  if (got == count) {
    return 0;
  }
  std::memset(out + got, 0, count - got);
  return ZipSourceFailed(source) ? -1 : 0;
}

const BYTE* ZipSourceInPlace(const ZipSource* source, DWORD position, DWORD* available) {
  if (source->isHandle || position > source->memorySize) {
    *available = 0;
    return nullptr;
  }
  *available = source->memorySize - position;
  return source->memory + position;
}
