#include "embedded/EncryptedEmbeddedFile.h"

#include <cstring>
#include <new>

namespace {

// Zero bytes kept behind the deciphered blocks.
const size_t kZeroTail = 16;

// The deciphered bytes a buffer of `length` may hold: whole blocks, within
// the zero tail that every buffer has behind its content.
size_t WipedLength(int length) { return (size_t(length) + 7) / 8 * 8; }

}  // namespace

CEncryptedEmbeddedFile::CEncryptedEmbeddedFile() {}

CEncryptedEmbeddedFile::~CEncryptedEmbeddedFile() { CEncryptedEmbeddedFile::Close(); }

void CEncryptedEmbeddedFile::Close() {
  // Deciphered bytes must not outlive the object's use of them in the heap.
  WipeOwnedBuffer(WipedLength(m_nLength));
  CEmbeddedFile::Close();
}

BOOL CEncryptedEmbeddedFile::DecryptBuffer(const BYTE* source, int length, const BYTE* key) {
  if (!m_bOpen || source == nullptr || length <= 0 || key == nullptr) return FALSE;
  const size_t whole = size_t(length) / 8;
  const size_t tail = size_t(length) % 8;
  // Whole blocks: the length raised to the next multiple of 8.
  const size_t padded = 8 * whole + (tail > 0 ? 8 : 0);

  // The new buffer is made before anything is released, so that a failure
  // leaves the object as it was.
  BYTE* plain = new (std::nothrow) BYTE[padded + kZeroTail];
  if (plain == nullptr) return FALSE;
  // Blocks are read straight from the source, which stays valid until the
  // old buffer (it may be the source) is released below.  A short last block
  // is deciphered as if zero bytes followed it.
  XteaDecipherBlocks(key, source, plain, DWORD(whole));
  if (tail > 0) {
    BYTE last[8] = {0};
    memcpy(last, source + 8 * whole, tail);
    XteaDecipherBlock(key, last, plain + 8 * whole);
  }
  memset(plain + padded, 0, kZeroTail);

  WipeOwnedBuffer(WipedLength(m_nLength));
  if (m_pBuffer != nullptr && !m_bNotOwned) delete[] m_pBuffer;
  m_pBuffer = plain;
  m_bNotOwned = FALSE;
  m_bReadOnly = FALSE;
  m_nLength = length;
  // A shorter content must not leave the position behind its end.
  if (m_nPosition > m_nLength) m_nPosition = m_nLength;
  return TRUE;
}

BOOL CEncryptedEmbeddedFile::OpenWithKey(HMODULE module, LPCSTR name, LPCSTR type,
                                         const BYTE* key) {
  Close();
  if (key == nullptr) return FALSE;
  if (!CEmbeddedFile::Open(module, name, type)) return FALSE;
  return DecryptBuffer(m_pBuffer, m_nLength, key);
}
