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
    m_position = static_cast<LONG>(m_size + delta);
  }
  return 0;
}

DWORD ZipMemorySource::Read(void* buffer, DWORD count) {
  if (m_position < 0 || static_cast<DWORD>(m_position) > m_size) {
    return 0;
  }
  const DWORD left = m_size - static_cast<DWORD>(m_position);
  const DWORD n = count < left ? count : left;
  if (n > 0) {
    std::memcpy(buffer, m_memory + m_position, n);
    m_position = static_cast<LONG>(static_cast<DWORD>(m_position) + n);
  }
  return n;
}

const BYTE* ZipMemorySource::Fetch(DWORD position, DWORD count, DWORD* available) {
  *available = 0;
  if (position > m_size || m_size - position < count) {
    return nullptr;
  }
  *available = m_size - position;
  return m_memory + position;
}

const BYTE* ZipMemorySource::InPlace(DWORD position, DWORD count) {
  // A position that a seek takes as negative reads nothing; that case, and
  // a range past the end, is left to Seek and Read.
  if (position > 0x7FFFFFFFu || position > m_size || m_size - position < count) {
    return nullptr;
  }
  return m_memory + position;
}
