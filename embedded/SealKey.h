// A pass phrase and the keys it gives for salts and iteration counts.
// Deriving is slow on purpose (600,000 rounds by default), so the object
// keeps the last few keys that opened a resource or sealed one: opening
// many resources sealed under one pass phrase derives once per salt, in any
// order.  The pass phrase and the keys are wiped when replaced and when the
// object goes.
//
// Threads: KeyFor, Remember, HasPassPhrase and GetDerivationCount may be
// called by any number of threads at once on one object (the kept keys are
// guarded by a lock; a key is derived outside it, into the caller's buffer,
// so two threads derive for two salts side by side).  SetPassPhrase,
// SetPassPhraseText, Clear and the destructor change the pass phrase: call
// them while no other thread uses the object.
#pragma once

#include "embedded/SealFormat.h"

#include <mutex>

// A pass phrase held for opening sealed resources, and the last keys
// derived from it that proved right.
class CSealKey {
 public:
  // The number of salt and count pairs whose keys are kept.
  static constexpr int kKeptKeys = 4;

  // An object without a pass phrase or a key.
  CSealKey();
  // Wipes the pass phrase and the keys.
  ~CSealKey();

  // Keeps a copy of the pass phrase's bytes (any bytes, the empty phrase
  // too: refusing one is the sealing side's choice) and forgets the keys
  // kept before.  FALSE, with no pass phrase held, when the copy cannot be
  // allocated.
  BOOL SetPassPhrase(const BYTE* bytes, DWORD length);
  // The same for a null-terminated text; a null text holds no pass phrase.
  BOOL SetPassPhraseText(LPCSTR text);
  // TRUE while a pass phrase is held.
  BOOL HasPassPhrase() const { return m_pPassPhrase != nullptr; }

  // Writes into `key` (kSealKeySize bytes, the caller's) the key for `salt`
  // (kSealSaltSize bytes) and `iterations`: a kept one's bytes, or else one
  // derived now, which is not kept until Remember says it proved right.
  // TRUE when `key` holds the key; FALSE, with `key` wiped, without a pass
  // phrase, for a null argument or when the platform refuses.  `kept`, when
  // not null, is set to TRUE when the key came from the kept ones.
  BOOL KeyFor(const BYTE* salt, DWORD iterations, BYTE* key, BOOL* kept = nullptr);
  // Keeps `key` as the key for `salt` and `iterations`, in place of the one
  // used longest ago when all places are taken.  Call it only with a key
  // KeyFor gave for them that opened a resource or sealed one, so that a
  // failed open leaves nothing kept.  Does nothing without a pass phrase.
  void Remember(const BYTE* salt, DWORD iterations, const BYTE* key);
  // PBKDF2-HMAC-SHA256 of the pass phrase with `saltLength` bytes of `salt`
  // and `iterations` rounds, `outLength` bytes into `out`; nothing is kept or
  // counted.  For deterministic sealing, which derives its salt so.  FALSE,
  // with `out` wiped, without a pass phrase, for a null argument or when the
  // platform refuses.
  BOOL Derive(const BYTE* salt, DWORD saltLength, DWORD iterations, BYTE* out,
              DWORD outLength) const;
  // How many times KeyFor has derived a key.
  DWORD GetDerivationCount() const;
  // Wipes and drops the pass phrase and the keys.
  void Clear();

 private:
  // One kept key and what it was derived for.
  struct KeptKey {
    BYTE key[kSealKeySize];    // the key a tag proved
    BYTE salt[kSealSaltSize];  // the salt it was derived with
    DWORD iterations;          // and the count
    DWORD lastUse;             // m_nUses when last found or kept; 0: an empty place
  };

  DWORD NextUse();
  KeptKey* FindKept(const BYTE* salt, DWORD iterations);
  void WipeKept();

  BYTE* m_pPassPhrase;  // null without a pass phrase (an empty one has a buffer)
  DWORD m_nPassLength;
  mutable std::mutex m_lock;  // guards m_kept, m_nUses and m_nDerivations
  KeptKey m_kept[kKeptKeys];
  DWORD m_nUses;
  DWORD m_nDerivations;

  // Holds a pass phrase; a copy would leave one more to wipe.
  CSealKey(const CSealKey&) = delete;
  CSealKey& operator=(const CSealKey&) = delete;
};
