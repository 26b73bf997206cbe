#include "embedded/SealKey.h"

#include <cstring>
#include <new>

CSealKey::CSealKey()
    : m_pPassPhrase(nullptr), m_nPassLength(0), m_kept(), m_nUses(0), m_nDerivations(0) {}

CSealKey::~CSealKey() { Clear(); }

void CSealKey::WipeKept() {
  std::lock_guard<std::mutex> hold(m_lock);
  SealWipe(m_kept, sizeof(m_kept));
  m_nUses = 0;
}

void CSealKey::Clear() {
  if (m_pPassPhrase != nullptr) {
    SealWipe(m_pPassPhrase, m_nPassLength);
    delete[] m_pPassPhrase;
  }
  m_pPassPhrase = nullptr;
  m_nPassLength = 0;
  WipeKept();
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

DWORD CSealKey::GetDerivationCount() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_nDerivations;
}

// Called with the lock held.  0 marks an empty place, so the count skips it
// when it wraps.
DWORD CSealKey::NextUse() {
  if (++m_nUses == 0) ++m_nUses;
  return m_nUses;
}

// Called with the lock held.
CSealKey::KeptKey* CSealKey::FindKept(const BYTE* salt, DWORD iterations) {
  for (KeptKey& kept : m_kept) {
    if (kept.lastUse != 0 && kept.iterations == iterations &&
        memcmp(kept.salt, salt, kSealSaltSize) == 0)
      return &kept;
  }
  return nullptr;
}

BOOL CSealKey::KeyFor(const BYTE* salt, DWORD iterations, BYTE* key, BOOL* kept) {
  if (kept != nullptr) *kept = FALSE;
  if (key == nullptr) return FALSE;
  if (!HasPassPhrase() || salt == nullptr) {
    SealWipe(key, kSealKeySize);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (KeptKey* found = FindKept(salt, iterations)) {
      memcpy(key, found->key, kSealKeySize);
      found->lastUse = NextUse();
      if (kept != nullptr) *kept = TRUE;
      return TRUE;
    }
    ++m_nDerivations;
  }
  // The slow part runs unlocked, into the caller's buffer: no other thread
  // ever sees a key half written.
  return Derive(salt, kSealSaltSize, iterations, key, kSealKeySize);
}

BOOL CSealKey::Derive(const BYTE* salt, DWORD saltLength, DWORD iterations, BYTE* out,
                      DWORD outLength) const {
  if (out == nullptr) return FALSE;
  if (!HasPassPhrase() || salt == nullptr ||
      !SealDeriveKey(m_pPassPhrase, m_nPassLength, salt, saltLength, iterations, out, outLength)) {
    SealWipe(out, outLength);
    return FALSE;
  }
  return TRUE;
}

void CSealKey::Remember(const BYTE* salt, DWORD iterations, const BYTE* key) {
  if (!HasPassPhrase() || salt == nullptr || key == nullptr) return;
  std::lock_guard<std::mutex> hold(m_lock);
  KeptKey* place = FindKept(salt, iterations);
  if (place == nullptr) {
    // An empty place, else the one used longest ago.
    place = &m_kept[0];
    for (KeptKey& kept : m_kept) {
      if (kept.lastUse < place->lastUse) place = &kept;
    }
  }
  memcpy(place->key, key, kSealKeySize);
  memcpy(place->salt, salt, kSealSaltSize);
  place->iterations = iterations;
  place->lastUse = NextUse();
}
