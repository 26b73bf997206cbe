/*
 * Keeps one pass phrase and the last key derived from it. SetPassPhrase must succeed before KeyFor
 * can give a key; KeyFor then compares salt and iteration count with the cached pair and derives
 * again on any difference. Clear ends both the phrase and the cached key.
 */
#include "embedded/SealKey.h"

#include <cstring>
#include <new>

CSealKey::CSealKey()
    : m_pPassPhrase(nullptr),
      m_nPassLength(0),
      m_key(),
      m_salt(),
      m_nIterations(0),
      m_bDerived(FALSE),
      m_nDerivations(0) {}

CSealKey::~CSealKey() { Clear(); }

void CSealKey::Clear() {
  if (m_pPassPhrase != nullptr) {
    SealWipe(m_pPassPhrase, m_nPassLength);
    delete[] m_pPassPhrase;
  }
  m_pPassPhrase = nullptr;
  m_nPassLength = 0;
  SealWipe(m_key, sizeof(m_key));
  m_bDerived = FALSE;
}

BOOL CSealKey::SetPassPhrase(const BYTE* bytes, DWORD length) {
  // Clearing comes before the checks, so a refused call leaves no earlier phrase in force.
  Clear();
  if (bytes == nullptr && length > 0) return FALSE;
  // One byte more, so that the empty pass phrase has a buffer too.
  BYTE* copy = new (std::nothrow) BYTE[size_t(length) + 1];
  if (copy == nullptr) return FALSE;
  if (length > 0) memcpy(copy, bytes, length);
  m_pPassPhrase = copy;
  m_nPassLength = length;
  return TRUE;
}

BOOL CSealKey::SetPassPhraseText(LPCSTR text) {
  if (text == nullptr) {
    Clear();
    return FALSE;
  }
  return SetPassPhrase(reinterpret_cast<const BYTE*>(text), DWORD(strlen(text)));
}

const BYTE* CSealKey::KeyFor(const BYTE* salt, DWORD iterations) {
  if (!HasPassPhrase() || salt == nullptr) return nullptr;
  if (m_bDerived && iterations == m_nIterations && memcmp(salt, m_salt, kSealSaltSize) == 0)
    return m_key;
  // The flag drops first because derivation writes into m_key while m_salt and m_nIterations still
  // describe the old key; after a failure they must not match. Failed attempts count too.
  m_bDerived = FALSE;
  ++m_nDerivations;
  if (!SealDeriveKey(m_pPassPhrase, m_nPassLength, salt, kSealSaltSize, iterations, m_key,
                     kSealKeySize)) {
    SealWipe(m_key, sizeof(m_key));
    return nullptr;
  }
  memcpy(m_salt, salt, kSealSaltSize);
  m_nIterations = iterations;
  m_bDerived = TRUE;
  return m_key;
}
