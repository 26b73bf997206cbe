/*
 * Builds a byte source of the requested kind and reads little-endian fields through it. A handle
 * or file name first becomes a handle of the engine's own, which is then wrapped; a memory block
 * is wrapped directly. The field readers build on one another down to the source's virtual Read,
 * which moves one shared position, so fields must be read in the order they lie. A short read is
 * an error only if the source reports a failed system read; otherwise zeros stand in for the
 * missing bytes.
 */
#include "zipreader/ZipSource.h"

#include "zipreader/ZipCentralDirectory.h"
#include "zipreader/ZipHandleSource.h"
#include "zipreader/ZipMemorySource.h"

#include <cstring>
#include <new>

namespace {

bool OpenHandle(const void* source, int32_t kind, HANDLE* handle, int32_t* status) {
  if (kind == ZipIoHandle) {
    const HANDLE process = GetCurrentProcess();
    // The duplicate can be closed without closing the caller's handle, but both refer to one file
    // object and share its file position.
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

ZipSource* OpenHandleSource(const void* source, int32_t kind, int32_t* status) {
  HANDLE handle = nullptr;
  if (!OpenHandle(source, kind, &handle, status)) {
    return nullptr;
  }
  ZipSource* zs = new (std::nothrow) ZipHandleSource(handle);
  if (zs == nullptr) {
    // No source was made to own the handle, so it would leak if not closed here.
    CloseHandle(handle);
    *status = ReaderNoMemory;
  }
  return zs;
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
  if (kind != ZipIoMemory) {
    return OpenHandleSource(source, kind, status);
  }
  ZipSource* zs = new (std::nothrow) ZipMemorySource(static_cast<const BYTE*>(source), length);
  if (zs == nullptr) {
    *status = ReaderNoMemory;
  }
  return zs;
}

int32_t CloseZipSource(ZipSource* source) {
  if (source == nullptr) {
    return -1;
  }
  delete source;
  return 0;
}

LONG ZipSourceTell(ZipSource* source) { return source->Tell(); }

int32_t ZipSourceSeek(ZipSource* source, LONG offset, int32_t origin) {
  return source->Seek(offset, origin);
}

DWORD ZipSourceRead(void* buffer, DWORD itemSize, DWORD itemCount, ZipSource* source) {
  if (itemSize == 0) {
    // Guards the division by itemSize at the end.
    return 0;
  }
  // No caller asks for more than one item of a size or a count of bytes;
  // a product beyond 32 bits cannot be a real buffer.
  const uint64_t total = uint64_t(itemSize) * itemCount;
  if (total > 0xFFFFFFFFu) {
    return 0;
  }
  return source->Read(buffer, static_cast<DWORD>(total)) / itemSize;
}

bool ZipSourceFailed(const ZipSource* source) { return source->Failed(); }

int32_t ReadFieldU8(ZipSource* source, DWORD* value) {
  BYTE byte = 0;
  if (ZipSourceRead(&byte, 1, 1, source) == 1) {
    *value = byte;
    return 0;
  }
  *value = 0;
  // The failure flag is never cleared, so after an earlier failed read even a plain end of data
  // gives -1 here.
  return ZipSourceFailed(source) ? -1 : 0;
}

int32_t ReadFieldU16(ZipSource* source, DWORD* value) {
  DWORD b0 = 0;
  DWORD b1 = 0;
  int32_t result = ReadFieldU8(source, &b0);
  if (result == 0) {
    // The first byte is the low one: 0x34 then 0x12 gives 0x1234. If the data ends after 0x34, the
    // value is 0x0034 and the result still 0.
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
  // With 4 of 10 bytes read, the last 6 are cleared, so the caller never sees stale buffer
  // contents.
  std::memset(out + got, 0, count - got);
  return ZipSourceFailed(source) ? -1 : 0;
}
