#include "embedded/EmbeddedFile.h"

#include "embedded/ResourceBytes.h"
#include "embedded/SealCrypto.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Bytes of zeros kept behind the content of a buffer made by Open.
const DWORD kZeroTail = 16;

}  // namespace

CEmbeddedFile::CEmbeddedFile()
    : m_pBuffer(nullptr),
      m_nLength(0),
      m_nPosition(0),
      m_bTextMode(FALSE),
      m_bOpen(FALSE),
      m_bNotOwned(FALSE),
      m_bReadOnly(FALSE) {}

CEmbeddedFile::~CEmbeddedFile() { CEmbeddedFile::Close(); }

void CEmbeddedFile::Close() {
  m_bOpen = FALSE;
  if (m_pBuffer != nullptr && !m_bNotOwned) delete[] m_pBuffer;
  m_pBuffer = nullptr;
  m_nLength = 0;
  m_nPosition = 0;
  m_bReadOnly = FALSE;
}

void CEmbeddedFile::WipeOwnedBuffer(size_t length) {
  if (m_pBuffer != nullptr && !m_bNotOwned) SealWipe(m_pBuffer, length);
}

BYTE* CEmbeddedFile::DetachBuffer() {
  if (!m_bOpen || m_bTextMode) return nullptr;
  if (m_bReadOnly) {
    // The resource cannot be handed out: the caller gets what Open would
    // have made, and the object reads on from the resource.
    BYTE* copy = new (std::nothrow) BYTE[size_t(m_nLength) + kZeroTail];
    if (copy == nullptr) return nullptr;
    memcpy(copy, m_pBuffer, size_t(m_nLength));
    memset(copy + m_nLength, 0, kZeroTail);
    return copy;
  }
  m_bNotOwned = TRUE;
  return m_pBuffer;
}

BYTE* CEmbeddedFile::DuplicateBuffer() {
  if (!m_bOpen || m_bTextMode) return nullptr;
  const size_t size = size_t(m_nLength) + 2;
  BYTE* copy = static_cast<BYTE*>(malloc(size));
  if (copy == nullptr) return nullptr;
  memset(copy, 0, size);
  if (m_nLength > 0) memcpy(copy, m_pBuffer, size_t(m_nLength));
  return copy;
}

BOOL CEmbeddedFile::Open(HMODULE module, LPCSTR name, LPCSTR type) {
  Close();
  DWORD size = 0;
  const BYTE* bytes = FindResourceBytes(module, name, type, &size);
  if (bytes == nullptr) return FALSE;
  // Lengths are 32-bit signed; a resource that large cannot be held.
  if (size > DWORD(INT_MAX) - kZeroTail) return FALSE;

  BYTE* buffer = new BYTE[size + kZeroTail];
  memset(buffer, 0, size + kZeroTail);
  memcpy(buffer, bytes, size);
  m_pBuffer = buffer;
  m_nLength = int(size);
  m_nPosition = 0;
  m_bOpen = TRUE;
  m_bNotOwned = FALSE;
  return TRUE;
}

BOOL CEmbeddedFile::OpenInPlace(HMODULE module, LPCSTR name, LPCSTR type) {
  Close();
  DWORD size = 0;
  const BYTE* bytes = FindResourceBytes(module, name, type, &size);
  if (bytes == nullptr || size > DWORD(INT_MAX)) return FALSE;
  // Never written through: every writer checks m_bReadOnly first.
  m_pBuffer = const_cast<BYTE*>(bytes);
  m_nLength = int(size);
  m_nPosition = 0;
  m_bOpen = TRUE;
  m_bNotOwned = TRUE;
  m_bReadOnly = TRUE;
  return TRUE;
}

int CEmbeddedFile::Read(void* destination, int capacity) {
  const int start = m_nPosition;
  BYTE* out = static_cast<BYTE*>(destination);
  if (out != nullptr && capacity >= 1) out[0] = 0;
  int count = 0;
  if (m_bOpen && m_pBuffer != nullptr && !m_bTextMode && m_nPosition < m_nLength) {
    count = m_nLength - m_nPosition;
    if (out != nullptr && capacity > 0)
      memcpy(out, m_pBuffer + m_nPosition, size_t(count < capacity ? count : capacity));
    m_nPosition = m_nLength;
  }
  if (out == nullptr) m_nPosition = start;
  return count;
}

int CEmbeddedFile::Seek(int offset, int origin) {
  if (!m_bOpen) return -1;
  if (origin == 2) {
    m_nPosition = m_nLength;
    return m_nPosition;
  }
  // 64-bit sum: a large offset must not wrap into the valid range.
  const long long target = origin == 1 ? (long long)m_nPosition + offset : offset;
  if (target < 0 || target > m_nLength) return -1;
  m_nPosition = int(target);
  return m_nPosition;
}

int CEmbeddedFile::SeekToStart() { return Seek(0, 0); }

int CEmbeddedFile::SeekToEnd() { return Seek(0, 2); }

void CEmbeddedFile::AttachBuffer(BYTE* bytes, int length) {
  // A negative length would make every later size computation wrap.
  if (bytes == nullptr || length <= 0) return;
  // Attaching is meant for a closed object; an open one is closed first, so
  // that what it owned (a buffer, a subclass's text) is released rather than
  // lost, and reading starts at the first attached byte.
  if (m_bOpen) Close();
  m_nLength = length;
  m_pBuffer = bytes;
  m_bTextMode = FALSE;
  m_bNotOwned = TRUE;
  m_bReadOnly = FALSE;
  m_bOpen = TRUE;
}
