/*
 * Serves archive bytes from an OS handle. Positions count from where a disk file stood at
 * construction, so an archive may begin partway into the file. Fetch combines Reserve, Seek and
 * Read, and therefore moves the shared file position and fails on a handle that cannot seek.
 */
#include "zipreader/ZipHandleSource.h"

#include <cstdlib>

ZipHandleSource::ZipHandleSource(HANDLE handle) : m_handle(handle) {
  canSeek = GetFileType(handle) == FILE_TYPE_DISK;
  if (canSeek) {
    startOffset = SetFilePointer(handle, 0, nullptr, FILE_CURRENT);
  }
}

ZipHandleSource::~ZipHandleSource() {
  CloseHandle(m_handle);
  std::free(m_buffer);
}

int32_t ZipHandleSource::Seek(LONG offset, int32_t origin) {
  if (!canSeek) {
    return SourceNotSeekable;
  }
  DWORD position;
  if (origin == 0) {
    // With a start of 100, offset 50 goes to file position 150; Tell subtracts the start again.
    position = SetFilePointer(m_handle, static_cast<LONG>(static_cast<DWORD>(offset) + startOffset),
                              nullptr, FILE_BEGIN);
  } else if (origin == 1) {
    position = SetFilePointer(m_handle, offset, nullptr, FILE_CURRENT);
  } else if (origin == 2) {
    position = SetFilePointer(m_handle, offset, nullptr, FILE_END);
  } else {
    return SourceBadOrigin;
  }
  // A refused position (before the file's start) would leave the file where
  // it was, and the next read would take bytes from the wrong place.
  return position == INVALID_SET_FILE_POINTER ? SourceSeekFailed : 0;
}

LONG ZipHandleSource::Tell() {
  if (!canSeek) {
    return 0;
  }
  return static_cast<LONG>(SetFilePointer(m_handle, 0, nullptr, FILE_CURRENT) - startOffset);
}

DWORD ZipHandleSource::Read(void* buffer, DWORD count) {
  DWORD done = 0;
  // The failure flag stays set for good; reaching the end of the file merely gives a short count.
  if (!ReadFile(m_handle, buffer, count, &done, nullptr)) {
    m_readFailed = true;
  }
  return done;
}

bool ZipHandleSource::Reserve(DWORD count) {
  if (count <= m_bufferSize) {
    return true;
  }
  // Old contents are not kept, so growing invalidates the pointer an earlier Fetch returned.
  std::free(m_buffer);
  m_buffer = static_cast<BYTE*>(std::malloc(count));
  m_bufferSize = m_buffer != nullptr ? count : 0;
  return m_buffer != nullptr;
}

const BYTE* ZipHandleSource::Fetch(DWORD position, DWORD count, DWORD* available) {
  static const BYTE kNothing = 0;
  *available = 0;
  // Null means failure, so an empty range needs a real address.
  if (count == 0) {
    return &kNothing;
  }
  // A short read fails the whole fetch, with `*available` left at 0.
  if (!Reserve(count) || Seek(static_cast<LONG>(position), 0) != 0 ||
      Read(m_buffer, count) != count) {
    return nullptr;
  }
  *available = count;
  return m_buffer;
}
