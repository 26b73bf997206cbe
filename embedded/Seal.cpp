/*
 * Joins the key derivation of CSealKey to the authenticated cipher. Sealing writes header, cipher
 * text and tag into one buffer, and opening finds them at the same offsets. SealOpen checks
 * neither size nor length, so SealReadHeader must have accepted the header first.
 */
#include "embedded/Seal.h"

#include <cstring>

SealStatus SealOpen(CSealKey& key, const BYTE* sealed, DWORD size, const SealHeader& header,
                    BYTE* plain) {
  const BYTE* derived = key.KeyFor(header.salt, header.iterations);
  // A missing key counts as the platform's failure only when a pass phrase is set.
  if (derived == nullptr) return key.HasPassPhrase() ? SEAL_PLATFORM_FAILED : SEAL_NOT_FOUND;
  // The whole header, as stored, is the associated data.
  const BYTE* cipher = sealed + kSealHeaderSize;
  // With 100 plain bytes, size is 164 and the tag starts at 148.
  const BYTE* tag = sealed + size - kSealTagSize;
  switch (SealDecrypt(derived, header.nonce, sealed, kSealHeaderSize, cipher, header.plainLength,
                      tag, plain)) {
    case SEAL_DECRYPT_OK:
      return SEAL_OPENED;
    case SEAL_DECRYPT_MISMATCH:
      return SEAL_WRONG_KEY;
    case SEAL_DECRYPT_FAILED:
      break;
  }
  return SEAL_PLATFORM_FAILED;
}

BOOL SealSeal(CSealKey& key, const BYTE* salt, DWORD iterations, const BYTE* plain, DWORD length,
              BYTE* out) {
  if (iterations < kSealMinIterations || iterations > kSealMaxIterations ||
      length > kSealMaxPlainLength || salt == nullptr || out == nullptr ||
      (plain == nullptr && length > 0))
    return FALSE;
  SealHeader header;
  header.iterations = iterations;
  memcpy(header.salt, salt, kSealSaltSize);
  header.plainLength = length;
  // Equal salt and iterations give the same key again, and GCM loses its protection when a nonce
  // repeats under one key.
  if (!SealRandom(header.nonce, kSealNonceSize)) return FALSE;
  const BYTE* derived = key.KeyFor(header.salt, iterations);
  if (derived == nullptr) return FALSE;
  // The header must be written before encrypting, because its stored bytes are authenticated too.
  SealWriteHeader(header, out);
  return SealEncrypt(derived, header.nonce, out, kSealHeaderSize, plain, length,
                     out + kSealHeaderSize, out + kSealHeaderSize + length);
}

const char* SealStatusText(SealStatus status) {
  switch (status) {
    case SEAL_OPENED:
      return "opened";
    case SEAL_NOT_FOUND:
      return "not found";
    case SEAL_NOT_SEALED:
      return "not sealed, or sealed in a version this program cannot read";
    case SEAL_WRONG_KEY:
      return "wrong pass phrase or altered";
    case SEAL_OUT_OF_MEMORY:
      return "out of memory";
    case SEAL_PLATFORM_FAILED:
      return "the platform's cryptography failed";
  }
  return "not opened";
}
