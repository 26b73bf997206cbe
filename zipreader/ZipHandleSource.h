// An OS file handle as a byte source: reads go straight to ReadFile at the
// handle's own file position, which a duplicate shares with the caller's
// handle.  Fetch reads into a buffer of the source's own, kept for the
// source's life and grown to the largest range asked for.
#pragma once

#include "zipreader/ZipSource.h"

class ZipHandleSource : public ZipSource {
 public:
  // Takes ownership of `handle`; records where a disk file stands.
  explicit ZipHandleSource(HANDLE handle);
  ~ZipHandleSource() override;
  ZipHandleSource(const ZipHandleSource&) = delete;
  ZipHandleSource& operator=(const ZipHandleSource&) = delete;

  int32_t Seek(LONG offset, int32_t origin) override;
  LONG Tell() override;
  DWORD Read(void* buffer, DWORD count) override;
  bool Failed() const override { return m_readFailed; }
  const BYTE* Fetch(DWORD position, DWORD count, DWORD* available) override;

 private:
  bool Reserve(DWORD count);

  HANDLE m_handle;
  bool m_readFailed = false;
  BYTE* m_buffer = nullptr;
  DWORD m_bufferSize = 0;
};
