/*
 * Translates between the 48 header bytes of a sealed resource and a SealHeader. Reader and writer
 * share one set of offsets, so a field moved there moves for both. Reading tests magic, size,
 * version bytes, iterations and length in that order, and fills the caller's header only after all
 * have passed. Writing checks nothing and leaves the bounds to its caller.
 */
#include "embedded/SealFormat.h"

#include "embedded/LittleEndian.h"

#include <cstring>

namespace {

const BYTE kMagic[kSealMagicSize] = {'P', 'A', 'N', 'D', 'S', 'E', 'A', 'L'};

// Field offsets of version 1.
const DWORD kVersionAt = 8;
const DWORD kKdfAt = 9;
const DWORD kCipherAt = 10;
const DWORD kReservedAt = 11;
const DWORD kIterationsAt = 12;
const DWORD kSaltAt = 16;
const DWORD kNonceAt = 32;
const DWORD kLengthAt = 44;

}  // namespace

BOOL SealHasMagic(const BYTE* bytes, DWORD size) {
  // The size is tested before memcmp, so that input shorter than the magic is not read past its
  // end.
  return bytes != nullptr && size >= kSealMagicSize && memcmp(bytes, kMagic, kSealMagicSize) == 0
             ? TRUE
             : FALSE;
}

SealHeaderCheck SealReadHeader(const BYTE* bytes, DWORD size, SealHeader* header) {
  if (!SealHasMagic(bytes, size)) return SEAL_HEADER_NO_MAGIC;
  // Past this test every fixed offset of the header can be read.
  if (size < kSealHeaderSize) return SEAL_HEADER_TRUNCATED;
  if (bytes[kVersionAt] != kSealVersion || bytes[kKdfAt] != kSealKdfPbkdf2Sha256 ||
      bytes[kCipherAt] != kSealCipherAes256Gcm || bytes[kReservedAt] != 0)
    return SEAL_HEADER_UNKNOWN_VERSION;
  const DWORD iterations = LoadWord(bytes + kIterationsAt);
  if (iterations < kSealMinIterations || iterations > kSealMaxIterations)
    return SEAL_HEADER_BAD_ITERATIONS;
  // Compared by subtraction: header plus length plus tag could wrap.
  const DWORD length = LoadWord(bytes + kLengthAt);
  // The first test keeps the subtraction from wrapping when size is below 64. A size of 164 leaves
  // 164 - 48 - 16 = 100, the only length accepted, so extra bytes behind the tag are refused as
  // well.
  if (size < kSealHeaderSize + kSealTagSize || length > kSealMaxPlainLength ||
      length != size - kSealHeaderSize - kSealTagSize)
    return SEAL_HEADER_LENGTH_MISMATCH;
  header->iterations = iterations;
  memcpy(header->salt, bytes + kSaltAt, kSealSaltSize);
  memcpy(header->nonce, bytes + kNonceAt, kSealNonceSize);
  header->plainLength = length;
  return SEAL_HEADER_OK;
}

void SealWriteHeader(const SealHeader& header, BYTE* out) {
  memcpy(out, kMagic, kSealMagicSize);
  out[kVersionAt] = kSealVersion;
  out[kKdfAt] = kSealKdfPbkdf2Sha256;
  out[kCipherAt] = kSealCipherAes256Gcm;
  out[kReservedAt] = 0;
  StoreWord(out + kIterationsAt, header.iterations);
  memcpy(out + kSaltAt, header.salt, kSealSaltSize);
  memcpy(out + kNonceAt, header.nonce, kSealNonceSize);
  StoreWord(out + kLengthAt, header.plainLength);
}

const char* SealHeaderCheckText(SealHeaderCheck check) {
  switch (check) {
    case SEAL_HEADER_OK:
      return "a sealed resource";
    case SEAL_HEADER_NO_MAGIC:
      return "not sealed";
    case SEAL_HEADER_TRUNCATED:
      return "truncated sealed header";
    case SEAL_HEADER_UNKNOWN_VERSION:
      return "sealed with an unknown version, key derivation or cipher";
    case SEAL_HEADER_BAD_ITERATIONS:
      return "sealed header's iteration count out of bounds";
    case SEAL_HEADER_LENGTH_MISMATCH:
      return "sealed header's length does not match the size";
  }
  // Reached only by a value outside the enumeration.
  return "not sealed";
}
