/*
 * Serves file-like reads from the caller's block through one signed position, which Seek sets and
 * Read checks and advances; Fetch works from its own position argument and leaves that one alone.
 */
#include "zipreader/ZipMemorySource.h"

#include <cstring>

int32_t ZipMemorySource::Seek(LONG offset, int32_t origin) {
  // Unsigned arithmetic: a hostile offset wraps instead of overflowing.
  const DWORD delta = static_cast<DWORD>(offset);
  if (origin == 0) {
    m_position = offset;
  } else if (origin == 1) {
    m_position = static_cast<LONG>(static_cast<DWORD>(m_position) + delta);
  } else if (origin == 2) {
    m_position = static_cast<LONG>(m_blockSize + delta);
  }
  return 0;
}

DWORD ZipMemorySource::Read(void* buffer, DWORD count) {
  // Seek accepts positions outside the block, so they are caught here, before the subtraction
  // below could wrap.
  if (m_position < 0 || static_cast<DWORD>(m_position) > m_blockSize) {
    return 0;
  }
  const DWORD left = m_blockSize - static_cast<DWORD>(m_position);
  const DWORD n = count < left ? count : left;
  if (n > 0) {
    std::memcpy(buffer, m_block + m_position, n);
    m_position = static_cast<LONG>(static_cast<DWORD>(m_position) + n);
  }
  return n;
}

const BYTE* ZipMemorySource::Fetch(DWORD position, DWORD count, DWORD* available) {
  *available = 0;
  // In a 100-byte block, position 90 with count 20 leaves 10, so the result is null.
  if (position > m_blockSize || m_blockSize - position < count) {
    return nullptr;
  }
  *available = m_blockSize - position;
  return m_block + position;
}
