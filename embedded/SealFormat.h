// The layout of a sealed resource, version 1 (docs/sealed-format.md):
//
//   offset  size  field
//        0     8  magic "PANDSEAL"
//        8     1  version (1)
//        9     1  key derivation (1: PBKDF2-HMAC-SHA256)
//       10     1  cipher (1: AES-256-GCM)
//       11     1  reserved, 0
//       12     4  iterations, little-endian (10,000 to 10,000,000)
//       16    16  salt
//       32    12  nonce
//       44     4  plain length n, little-endian
//       48     n  cipher text
//     48+n    16  tag
//
// The 48 header bytes are the cipher's associated data, so none of them can
// change unnoticed.  Reading a header checks every bound before any key is
// derived: a hostile header cannot make the reader work or allocate.
#pragma once

#include "embedded/SealCrypto.h"

const DWORD kSealMagicSize = 8;               // bytes of the magic "PANDSEAL"
const DWORD kSealHeaderSize = 48;             // bytes of the header, the associated data
const DWORD kSealSaltSize = 16;               // bytes of the random salt
const BYTE kSealVersion = 1;                  // the version this library writes and reads
const BYTE kSealKdfPbkdf2Sha256 = 1;          // key derivation 1: PBKDF2-HMAC-SHA256
const BYTE kSealCipherAes256Gcm = 1;          // cipher 1: AES-256-GCM
const DWORD kSealDefaultIterations = 600000;  // what the packer derives with unless told
const DWORD kSealMinIterations = 10000;       // the fewest a header may ask for
const DWORD kSealMaxIterations = 10000000;    // the most a header may ask for
// Zero bytes a reader keeps behind an opened plain text, as the embedded
// file keeps behind a resource.
const DWORD kSealZeroTail = 16;
// The largest plain text: the whole resource, header and tag included, and
// the reader's zero tail must fit the library's 32-bit signed lengths.
const DWORD kSealMaxPlainLength = 0x7FFFFFFF - kSealHeaderSize - kSealTagSize - kSealZeroTail;

// The variable fields of a version 1 header, as read or to be written.
struct SealHeader {
  DWORD iterations;            // rounds of PBKDF2
  BYTE salt[kSealSaltSize];    // the key derivation's salt
  BYTE nonce[kSealNonceSize];  // the cipher's nonce
  DWORD plainLength;           // bytes of plain text, n
};

// What a header check found.
enum SealHeaderCheck {
  SEAL_HEADER_OK,               // a version 1 header within every bound
  SEAL_HEADER_NO_MAGIC,         // shorter than the magic, or another magic
  SEAL_HEADER_TRUNCATED,        // the magic, but not the whole header
  SEAL_HEADER_UNKNOWN_VERSION,  // a version, derivation, cipher or reserved byte we do not know
  SEAL_HEADER_BAD_ITERATIONS,   // outside kSealMinIterations to kSealMaxIterations
  SEAL_HEADER_LENGTH_MISMATCH,  // header, n bytes and tag are not the resource's size
};

// TRUE when `bytes` begin with the magic of a sealed resource (any version).
BOOL SealHasMagic(const BYTE* bytes, DWORD size);
// Reads and checks the header of the `size` bytes of a sealed resource.
SealHeaderCheck SealReadHeader(const BYTE* bytes, DWORD size, SealHeader* header);
// Writes the 48 header bytes of version 1.
void SealWriteHeader(const SealHeader& header, BYTE* out);
// The size of a sealed resource of `plainLength` bytes.
inline DWORD SealSealedSize(DWORD plainLength) {
  return kSealHeaderSize + plainLength + kSealTagSize;
}
// A short English reason for a check's result, for messages.
const char* SealHeaderCheckText(SealHeaderCheck check);
