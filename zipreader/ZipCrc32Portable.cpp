/*
 * Computes the CRC-32 with table lookups alone, on any processor. The compiler builds the tables,
 * and one raw loop takes eight bytes a step and then the remaining bytes singly. The plain and the
 * copying entry points both wrap that loop, inverting the register on the way in and out.
 */
#include "zipreader/ZipCrc32Kernels.h"

#include <array>
#include <cstring>

namespace {

// The polynomial 0x04C11DB7 with its bits reversed, since the register shifts right.
const uint32_t kReflectedPolynomial = 0xEDB88320u;

typedef std::array<std::array<uint32_t, 256>, 8> SliceTables;

// Table 0 is the byte-at-a-time table; table k advances a byte's
// contribution by k further zero bytes, so eight bytes take eight lookups.
constexpr SliceTables MakeTables() {
  SliceTables tables{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t crc = b;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ ((crc & 1u) ? kReflectedPolynomial : 0u);
    }
    tables[0][b] = crc;
  }
  for (uint32_t b = 0; b < 256; ++b) {
    for (int k = 1; k < 8; ++k) {
      const uint32_t prior = tables[k - 1][b];
      // Same step as feeding one more zero byte to the register that table k - 1 left.
      tables[k][b] = (prior >> 8) ^ tables[0][prior & 0xFFu];
    }
  }
  return tables;
}

constexpr SliceTables kTables = MakeTables();

uint32_t Word(const unsigned char* p) {
  // Assembled bytewise, so `p` needs no alignment and the byte order of the processor does not
  // matter.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t OneByte(uint32_t raw, unsigned char byte) {
  return (raw >> 8) ^ kTables[0][(raw ^ byte) & 0xFFu];
}

}  // namespace

uint32_t ZipCrc32PortableRaw(uint32_t raw, const unsigned char* bytes, size_t length) {
  for (; length >= 8; length -= 8, bytes += 8) {
    // The register affects only the first four bytes. The first byte has seven after it and so
    // uses table 7; the eighth uses table 0.
    const uint32_t low = raw ^ Word(bytes);
    const uint32_t high = Word(bytes + 4);
    raw = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^
          kTables[5][(low >> 16) & 0xFFu] ^ kTables[4][low >> 24] ^ kTables[3][high & 0xFFu] ^
          kTables[2][(high >> 8) & 0xFFu] ^ kTables[1][(high >> 16) & 0xFFu] ^
          kTables[0][high >> 24];
  }
  for (; length > 0; --length, ++bytes) {
    raw = OneByte(raw, *bytes);
  }
  return raw;
}

uint32_t ZipCrc32Portable(uint32_t crc, const void* data, size_t length) {
  // Undoing the closing inversion lets a finished value be continued; zero length gives `crc`
  // back.
  return ~ZipCrc32PortableRaw(~crc, static_cast<const unsigned char*>(data), length);
}

uint32_t ZipCrc32CopyPortable(uint32_t crc, void* destination, const void* source, size_t length) {
  // Piece by piece, so that the CRC reads what the copy just wrote while it
  // is still in the first-level cache.
  const size_t kPiece = 16384;
  unsigned char* out = static_cast<unsigned char*>(destination);
  const unsigned char* in = static_cast<const unsigned char*>(source);
  uint32_t raw = ~crc;
  while (length > 0) {
    // 40000 bytes go as 16384, 16384 and 7232.
    const size_t k = length < kPiece ? length : kPiece;
    memcpy(out, in, k);
    raw = ZipCrc32PortableRaw(raw, out, k);
    out += k;
    in += k;
    length -= k;
  }
  return ~raw;
}
