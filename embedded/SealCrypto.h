// The platform's own cryptography behind sealed resources: PBKDF2-HMAC-SHA256,
// HMAC-SHA256 and AES-256-GCM, random bytes and a wipe the compiler may not drop.  One
// interface, two sources: SealCryptoCng.cpp (Windows CNG, bcrypt.dll) and
// SealCryptoOpenSsl.cpp (OpenSSL's libcrypto elsewhere); CMake picks one.
// Nothing here is a cipher of our own.
#pragma once

#include "platform/Win32.h"

#include <cstddef>

// Sizes the functions below take.
const DWORD kSealKeySize = 32;    // AES-256
const DWORD kSealNonceSize = 12;  // GCM's 96-bit nonce
const DWORD kSealTagSize = 16;    // GCM's full tag

// PBKDF2 with HMAC-SHA256 of `passPhrase` (any bytes) and `salt`, `iterations`
// rounds (at least 1), `keyLength` bytes into `key`.  FALSE when the platform
// refuses.
BOOL SealDeriveKey(const BYTE* passPhrase, DWORD passLength, const BYTE* salt, DWORD saltLength,
                   DWORD iterations, BYTE* key, DWORD keyLength);

// AES-256-GCM of `length` bytes of `plain` into `cipher` (the same length;
// either may be null when the length is 0), authenticating `associated` as
// well, under the 32-byte key and 12-byte nonce; the 16-byte tag into `tag`.
BOOL SealEncrypt(const BYTE* key, const BYTE* nonce, const BYTE* associated, DWORD associatedLength,
                 const BYTE* plain, DWORD length, BYTE* cipher, BYTE* tag);

// What SealDecrypt found.
enum SealDecryptResult {
  SEAL_DECRYPT_OK,        // the tag matches
  SEAL_DECRYPT_MISMATCH,  // the tag does not match the key, nonce and bytes
  SEAL_DECRYPT_FAILED,    // the platform could not run the cipher
};

// The inverse: OK only when the tag matches the key, nonce, associated data
// and cipher text.  On any other result whatever was written to `plain` is
// wiped.
SealDecryptResult SealDecrypt(const BYTE* key, const BYTE* nonce, const BYTE* associated,
                              DWORD associatedLength, const BYTE* cipher, DWORD length,
                              const BYTE* tag, BYTE* plain);

// Bytes of an HMAC-SHA256 value.
const DWORD kSealHmacSize = 32;

// HMAC-SHA256 under the `keyLength` bytes of `key` (at least 1) of the
// `prefixLength` bytes of `prefix` followed by the `length` bytes of `data`
// (either may be null when its length is 0), into `mac` (kSealHmacSize
// bytes).  FALSE when the platform refuses.
BOOL SealHmacSha256(const BYTE* key, DWORD keyLength, const BYTE* prefix, DWORD prefixLength,
                    const BYTE* data, DWORD length, BYTE* mac);

// `length` bytes from the platform's random generator.
BOOL SealRandom(BYTE* bytes, DWORD length);

// Overwrites `length` bytes with zeros in a way the optimiser keeps.
void SealWipe(void* bytes, size_t length);
