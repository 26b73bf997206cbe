#include "embedded/Seal.h"

#include <cstring>

namespace {

// Labels that keep each HMAC of deterministic sealing apart from the others.
const char kDigestLabel[] = "PANDSEAL plain text digest";
const char kNonceKeyLabel[] = "PANDSEAL nonce key";
// The header bytes before the nonce: magic, version, algorithms, count, salt.
const DWORD kBeforeNonce = 32;

bool WithinBounds(DWORD iterations, const BYTE* plain, DWORD length, const BYTE* out) {
  return iterations >= kSealMinIterations && iterations <= kSealMaxIterations &&
         length <= kSealMaxPlainLength && out != nullptr && (plain != nullptr || length == 0);
}

// Seals under the header's salt, count and nonce, with the key given.
BOOL SealUnder(const BYTE* derived, const SealHeader& header, const BYTE* plain, BYTE* out) {
  SealWriteHeader(header, out);
  return SealEncrypt(derived, header.nonce, out, kSealHeaderSize, plain, header.plainLength,
                     out + kSealHeaderSize, out + kSealHeaderSize + header.plainLength);
}

const BYTE* Label(const char* text) { return reinterpret_cast<const BYTE*>(text); }

}  // namespace

SealStatus SealOpen(CSealKey& key, const BYTE* sealed, DWORD size, const SealHeader& header,
                    BYTE* plain) {
  BYTE derived[kSealKeySize];
  BOOL kept = FALSE;
  if (!key.KeyFor(header.salt, header.iterations, derived, &kept))
    return key.HasPassPhrase() ? SEAL_PLATFORM_FAILED : SEAL_NOT_FOUND;
  // The whole header, as stored, is the associated data.
  const BYTE* cipher = sealed + kSealHeaderSize;
  const BYTE* tag = sealed + size - kSealTagSize;
  const SealDecryptResult result = SealDecrypt(derived, header.nonce, sealed, kSealHeaderSize,
                                               cipher, header.plainLength, tag, plain);
  // Only a key the tag has proved is kept for the next resource.
  if (result == SEAL_DECRYPT_OK && !kept) key.Remember(header.salt, header.iterations, derived);
  SealWipe(derived, sizeof(derived));
  switch (result) {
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
  if (!WithinBounds(iterations, plain, length, out) || salt == nullptr) return FALSE;
  SealHeader header;
  header.iterations = iterations;
  memcpy(header.salt, salt, kSealSaltSize);
  header.plainLength = length;
  if (!SealRandom(header.nonce, kSealNonceSize)) return FALSE;
  BYTE derived[kSealKeySize];
  BOOL kept = FALSE;
  if (!key.KeyFor(header.salt, iterations, derived, &kept)) return FALSE;
  const BOOL sealed = SealUnder(derived, header, plain, out);
  if (sealed && !kept) key.Remember(header.salt, iterations, derived);
  SealWipe(derived, sizeof(derived));
  return sealed;
}

BOOL SealSealDeterministic(CSealKey& key, DWORD iterations, const BYTE* plain, DWORD length,
                           BYTE* out) {
  if (!WithinBounds(iterations, plain, length, out)) return FALSE;
  SealHeader header;
  header.iterations = iterations;
  header.plainLength = length;
  // salt = PBKDF2(pass phrase, HMAC(label, plain text), count): slow to
  // test a guess against, as the key is.
  BYTE digest[kSealHmacSize];
  if (!SealHmacSha256(Label(kDigestLabel), DWORD(strlen(kDigestLabel)), nullptr, 0, plain, length,
                      digest) ||
      !key.Derive(digest, kSealHmacSize, iterations, header.salt, kSealSaltSize))
    return FALSE;
  BYTE derived[kSealKeySize];
  BOOL kept = FALSE;
  if (!key.KeyFor(header.salt, iterations, derived, &kept)) return FALSE;
  // nonce = HMAC(HMAC(key, label), header's first 32 bytes and plain text):
  // a key of its own for the nonce, so the cipher's key is used by the
  // cipher alone.
  BYTE nonceKey[kSealHmacSize];
  BYTE nonce[kSealHmacSize];
  BYTE start[kSealHeaderSize];
  SealWriteHeader(header, start);
  BOOL sealed = SealHmacSha256(derived, kSealKeySize, Label(kNonceKeyLabel),
                               DWORD(strlen(kNonceKeyLabel)), nullptr, 0, nonceKey) &&
                SealHmacSha256(nonceKey, kSealHmacSize, start, kBeforeNonce, plain, length, nonce);
  if (sealed) {
    memcpy(header.nonce, nonce, kSealNonceSize);
    sealed = SealUnder(derived, header, plain, out);
  }
  if (sealed && !kept) key.Remember(header.salt, iterations, derived);
  SealWipe(derived, sizeof(derived));
  SealWipe(nonceKey, sizeof(nonceKey));
  return sealed;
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
    case SEAL_NEEDS_PASS_PHRASE:
      return "a sealed view opens only under a pass phrase";
  }
  return "not opened";
}
