// A pass phrase and the key it gives for one salt and iteration count.
// Deriving is slow on purpose (600,000 rounds by default), so the object
// keeps the last key it derived: opening many resources sealed under one
// pass phrase and salt derives once.  The pass phrase and the key are wiped
// when replaced and when the object goes.
#pragma once

#include "embedded/SealFormat.h"

// A pass phrase held for opening sealed resources, and the last key
// derived from it.
class CSealKey {
 public:
  // An object without a pass phrase or a key.
  CSealKey();
  // Wipes the pass phrase and the key.
  ~CSealKey();

  // Keeps a copy of the pass phrase's bytes (any bytes, the empty phrase
  // too) and forgets any key derived before.  FALSE, with no pass phrase
  // held, when the copy cannot be allocated.
  BOOL SetPassPhrase(const BYTE* bytes, DWORD length);
  // The same for a null-terminated text; a null text holds no pass phrase.
  BOOL SetPassPhraseText(LPCSTR text);
  // TRUE while a pass phrase is held.
  BOOL HasPassPhrase() const { return m_pPassPhrase != nullptr; }

  // The 32-byte key for this salt and iteration count: derived when either
  // differs from the last call's, else the bytes derived then.  Valid until
  // the next call or SetPassPhrase.  Null without a pass phrase or when the
  // platform refuses.
  const BYTE* KeyFor(const BYTE* salt, DWORD iterations);
  // How many times a key has been derived.
  DWORD GetDerivationCount() const { return m_nDerivations; }
  // Wipes and drops the pass phrase and the key.
  void Clear();

 private:
  BYTE* m_pPassPhrase;  // null without a pass phrase (an empty one has a buffer)
  DWORD m_nPassLength;
  BYTE m_key[kSealKeySize];
  BYTE m_salt[kSealSaltSize];
  DWORD m_nIterations;
  BOOL m_bDerived;
  DWORD m_nDerivations;

  // Holds a pass phrase; a copy would leave one more to wipe.
  CSealKey(const CSealKey&) = delete;
  CSealKey& operator=(const CSealKey&) = delete;
};
