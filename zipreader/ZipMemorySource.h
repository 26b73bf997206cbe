// A memory block as a byte source, read in place: the caller's block is
// neither copied nor freed, and Fetch points straight into it.
#pragma once

#include "zipreader/ZipSource.h"

class ZipMemorySource : public ZipSource {
 public:
  ZipMemorySource(const BYTE* memory, DWORD size) : m_memory(memory), m_size(size) {}

  int32_t Seek(LONG offset, int32_t origin) override;
  LONG Tell() override { return m_position; }
  DWORD Read(void* buffer, DWORD count) override;
  bool Failed() const override { return false; }
  const BYTE* Fetch(DWORD position, DWORD count, DWORD* available) override;
  const BYTE* InPlace(DWORD position, DWORD count) override;

 private:
  const BYTE* m_memory;  // the caller's block, not owned
  DWORD m_size;
  LONG m_position = 0;  // may lie outside the block
};
