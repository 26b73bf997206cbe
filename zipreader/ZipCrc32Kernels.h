// The two ways ZipCrc32 computes, callable directly so that each can be
// checked on any processor that has it.  Both take and give the finished
// value, like ZipCrc32.
#pragma once

#include <cstddef>
#include <cstdint>

// Slicing by eight: eight table lookups per eight bytes; any processor.
uint32_t ZipCrc32Portable(uint32_t crc, const void* data, size_t length);

// Copies `length` bytes from `source` to `destination` (separate areas) and
// gives the CRC of them, in pieces small enough to stay in the cache.
uint32_t ZipCrc32CopyPortable(uint32_t crc, void* destination, const void* source, size_t length);

// The raw register of the portable kernel, without the inversions at either
// end; the folding kernel finishes its reduction with it.
uint32_t ZipCrc32PortableRaw(uint32_t raw, const unsigned char* bytes, size_t length);

// True when this processor has PCLMULQDQ and SSE4.1 (and this build knows
// how to use them).
bool ZipCrc32FoldingSupported();

// Carry-less multiplication folding, 64 bytes a step in 128-bit registers.  Only to be called
// when ZipCrc32FoldingSupported() is true.
uint32_t ZipCrc32Folding(uint32_t crc, const void* data, size_t length);

// The copy and the CRC in one pass: every 16-byte block is stored as soon as
// it is loaded for folding.  Copies larger than three quarters of the
// shared cache (and than 4 MiB) bypass the caches.
uint32_t ZipCrc32CopyFolding(uint32_t crc, void* destination, const void* source, size_t length);

// The fused pass with the stores that bypass the caches at any length, as
// the pass above takes them for the largest copies.
uint32_t ZipCrc32CopyStreaming(uint32_t crc, void* destination, const void* source, size_t length);

// True when this processor also multiplies 256-bit registers (VPCLMULQDQ
// with AVX2) and the system saves them (and this build knows how).
bool ZipCrc32WideSupported();

// The three kernels above, 128 bytes a step in 256-bit registers; shorter
// inputs go to them.  Only to be called when ZipCrc32WideSupported() is
// true.
uint32_t ZipCrc32Wide(uint32_t crc, const void* data, size_t length);
uint32_t ZipCrc32CopyWide(uint32_t crc, void* destination, const void* source, size_t length);
uint32_t ZipCrc32CopyWideStreaming(uint32_t crc, void* destination, const void* source,
                                   size_t length);

// The size of the processor's largest shared cache as the system reports
// it (ZipCacheSize.cpp), 0 when it does not say.
size_t ZipSharedCacheSize();

// x^n mod P for the zip polynomial P, in ordinary bit order (bit i is the
// coefficient of x^i): the generator of the folding constants.
constexpr uint32_t ZipCrc32PowerOfX(unsigned n) {
  uint64_t value = 1;
  for (unsigned i = 0; i < n; ++i) {
    value <<= 1;
    if (value & 0x100000000ull) {
      value ^= 0x104C11DB7ull;
    }
  }
  return static_cast<uint32_t>(value);
}
