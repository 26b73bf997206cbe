#include "embedded/EncryptedEmbeddedFile.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

// Zero bytes kept behind the deciphered blocks.
const size_t kZeroTail = 16;

}  // namespace

CEncryptedEmbeddedFile::CEncryptedEmbeddedFile() {}

CEncryptedEmbeddedFile::~CEncryptedEmbeddedFile() { CEmbeddedFile::Close(); }

BOOL CEncryptedEmbeddedFile::DecryptBuffer(const BYTE* source, int length, const BYTE* key) {
  if (!m_bOpen || source == nullptr || length <= 0 || key == nullptr) return FALSE;
  // Whole blocks: the length raised to the next multiple of 8.
  const size_t padded = (size_t(length) + 7) & ~size_t(7);

  BYTE* work = new (std::nothrow) BYTE[padded + kZeroTail];
  if (work == nullptr) return FALSE;
  memset(work, 0, padded + kZeroTail);
  memcpy(work, source, size_t(length));

  // The source may be the object's own buffer: its bytes are in the working
  // copy now.
  if (m_pBuffer != nullptr && !m_bNotOwned) delete[] m_pBuffer;
  m_pBuffer = nullptr;
  BYTE* plain = new BYTE[padded + kZeroTail];
  memset(plain + padded, 0, kZeroTail);
  XteaDecipherBlocks(key, work, plain, DWORD(padded / 8));
  delete[] work;

  m_pBuffer = plain;
  m_bNotOwned = FALSE;
  m_nLength = length;
  // A shorter content must not leave the position behind its end.
  if (m_nPosition > m_nLength) m_nPosition = m_nLength;
  return TRUE;
}

BOOL CEncryptedEmbeddedFile::OpenWithKey(HMODULE module, LPCSTR name, LPCSTR type,
                                         const BYTE* key) {
  Close();
  if (name == nullptr || type == nullptr || key == nullptr) return FALSE;
  if (!CEmbeddedFile::Open(module, name, type)) return FALSE;
  return DecryptBuffer(m_pBuffer, m_nLength, key);
}
