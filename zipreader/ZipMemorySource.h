// A memory block as a byte source, read in place: the caller's block is
// neither copied nor freed, and Fetch points straight into it.
#pragma once

#include "zipreader/ZipSource.h"

class ZipMemorySource : public ZipSource {
 public:
  ZipMemorySource(const BYTE* memory, DWORD size) {
    m_block = memory;
    m_blockSize = size;
  }

  int32_t Seek(LONG offset, int32_t origin) override;
  LONG Tell() override { return m_position; }
  DWORD Read(void* buffer, DWORD count) override;
  bool Failed() const override { return false; }
  const BYTE* Fetch(DWORD position, DWORD count, DWORD* available) override;

 private:
  LONG m_position = 0;  // may lie outside the block
};
