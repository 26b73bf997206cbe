// Sealing and opening whole resources in the format of SealFormat.h, under
// the key a CSealKey derives.
#pragma once

#include "embedded/SealFormat.h"
#include "embedded/SealKey.h"

// Why a sealed resource did or did not open.
enum SealStatus {
  SEAL_OPENED,             // opened: the plain bytes are the file's content
  SEAL_NOT_FOUND,          // no such resource (or a null name, type or pass phrase)
  SEAL_NOT_SEALED,         // not a sealed resource, or one this version cannot read
  SEAL_WRONG_KEY,          // a wrong pass phrase or altered bytes: GCM cannot tell which
  SEAL_OUT_OF_MEMORY,      // the plain text (or the pass phrase's copy) could not be allocated
  SEAL_PLATFORM_FAILED,    // the platform's cryptography could not run (its own memory, say)
  SEAL_NEEDS_PASS_PHRASE,  // Open or AttachBuffer on a sealed view: it opens only under a key
};

// Opens the `size` bytes of `sealed`, whose header has been read into
// `header`, writing header.plainLength bytes into `plain`.  On failure the
// plain bytes are wiped.  The key object keeps the key only when the tag
// matched.  SEAL_OPENED, SEAL_WRONG_KEY, SEAL_NOT_FOUND (the key object
// holds no pass phrase) or SEAL_PLATFORM_FAILED.  Safe on one key object
// from many threads at once (SealKey.h).
SealStatus SealOpen(CSealKey& key, const BYTE* sealed, DWORD size, const SealHeader& header,
                    BYTE* plain);

// Seals `length` bytes of `plain` into `out` (SealSealedSize(length) bytes)
// under the key for `salt` (kSealSaltSize bytes) and `iterations`, with a
// fresh random nonce.  FALSE for a bound the format refuses, a null
// argument, a key object without a pass phrase or when the platform refuses.
BOOL SealSeal(CSealKey& key, const BYTE* salt, DWORD iterations, const BYTE* plain, DWORD length,
              BYTE* out);

// The same, but the salt and nonce are made from the plain text and the
// pass phrase (docs/sealed-format.md): the same plain text, pass phrase and
// count always seal to the same bytes, and two different plain texts never
// share a key and nonce.  For reproducible builds; what it shows is that two
// resources sealed so are equal.  Derives twice as slowly as SealSeal (the
// salt, then the key), so that the salt is no faster to test a pass
// phrase against than the tag.  FALSE as for SealSeal.
BOOL SealSealDeterministic(CSealKey& key, DWORD iterations, const BYTE* plain, DWORD length,
                           BYTE* out);

// A short English text for the status, for messages ("wrong pass phrase or
// altered").
const char* SealStatusText(SealStatus status);
