// Sealing and opening whole resources in the format of SealFormat.h, under
// the key a CSealKey derives.
#pragma once

#include "embedded/SealFormat.h"
#include "embedded/SealKey.h"

// Why a sealed resource did or did not open.
enum SealStatus {
  SEAL_OPENED,           // opened: the plain bytes are the file's content
  SEAL_NOT_FOUND,        // no such resource (or a null name, type or pass phrase)
  SEAL_NOT_SEALED,       // not a sealed resource, or one this version cannot read
  SEAL_WRONG_KEY,        // a wrong pass phrase or altered bytes: GCM cannot tell which
  SEAL_OUT_OF_MEMORY,    // the plain text (or the pass phrase's copy) could not be allocated
  SEAL_PLATFORM_FAILED,  // the platform's cryptography could not run (its own memory, say)
};

// Opens the `size` bytes of `sealed`, whose header has been read into
// `header`, writing header.plainLength bytes into `plain`.  On failure the
// plain bytes are wiped.  SEAL_OPENED, SEAL_WRONG_KEY or SEAL_PLATFORM_FAILED.
SealStatus SealOpen(CSealKey& key, const BYTE* sealed, DWORD size, const SealHeader& header,
                    BYTE* plain);

// Seals `length` bytes of `plain` into `out` (SealSealedSize(length) bytes)
// under the key for `salt` (kSealSaltSize bytes) and `iterations`, with a
// fresh random nonce.  FALSE for a bound the format refuses or when the
// platform refuses.
BOOL SealSeal(CSealKey& key, const BYTE* salt, DWORD iterations, const BYTE* plain, DWORD length,
              BYTE* out);

// A short English text for the status, for messages ("wrong pass phrase or
// altered").
const char* SealStatusText(SealStatus status);
