// CRC-32 by carry-less multiplication.  The message is a polynomial over
// GF(2) whose first bit is its highest coefficient; its CRC is M(x) x^32 mod
// P.  Only the residue mod P matters, so a 128-bit block X followed by more
// data can be replaced by X x^F mod P, spread over the next block: with X =
// L x^64 + H (L the earlier, lower-addressed half),
//   X x^F = L x^(F+64) + H x^F  ==  L (x^(F+32) mod P) x^32 + H (x^(F-32) mod P) x^32,
// and each term is one 64 x 32-bit carry-less product.  In the register the
// bits are reflected (bit 0 of byte 0 is the highest coefficient), and a
// reflected product of a 64-bit half and a constant held one bit up (bit i
// is the coefficient of x^(32-i)) comes out as exactly that polynomial times
// x^32, in the reflected order of a 128-bit block.  Four blocks are carried
// side by side (F = 512), then joined (F = 128); the last 128-bit block and
// any tail are reduced with the table kernel, which is cheap at that size.
#include "zipreader/ZipCrc32Kernels.h"

#if defined(__i386__) || defined(__x86_64__)

#include <cpuid.h>
#include <immintrin.h>

#define PANDREL_CRC_TARGET __attribute__((target("pclmul,sse4.1")))

namespace {

constexpr uint32_t Reflect32(uint32_t v) {
  uint32_t r = 0;
  for (int i = 0; i < 32; ++i) {
    r |= ((v >> i) & 1u) << (31 - i);
  }
  return r;
}

// x^n mod P, reflected and held one bit up, as the multiplier of a half.
constexpr uint64_t FoldConstant(unsigned n) {
  return uint64_t(Reflect32(ZipCrc32PowerOfX(n))) << 1;
}

struct FoldPair {
  uint64_t earlier;  // multiplies the lower 64 bits: x^(F+32) mod P
  uint64_t later;    // multiplies the upper 64 bits: x^(F-32) mod P
};

constexpr FoldPair Fold(unsigned distance) {
  return FoldPair{FoldConstant(distance + 32), FoldConstant(distance - 32)};
}

constexpr FoldPair kFold512 = Fold(512);
constexpr FoldPair kFold128 = Fold(128);

PANDREL_CRC_TARGET inline __m128i Constants(const FoldPair& pair) {
  return _mm_set_epi32(static_cast<int>(pair.later >> 32), static_cast<int>(pair.later),
                       static_cast<int>(pair.earlier >> 32), static_cast<int>(pair.earlier));
}

PANDREL_CRC_TARGET inline __m128i Load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// x moved F bits further on and added to the block that lies there.
PANDREL_CRC_TARGET inline __m128i FoldOnto(__m128i x, __m128i constants, __m128i next) {
  const __m128i earlier = _mm_clmulepi64_si128(x, constants, 0x00);
  const __m128i later = _mm_clmulepi64_si128(x, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(earlier, later), next);
}

// Folds all whole 16-byte blocks of `length` (at least 16) bytes into one
// block; the first block already carries the starting register.
PANDREL_CRC_TARGET __m128i FoldBlocks(const unsigned char*& p, size_t& length, uint32_t raw) {
  const __m128i start = _mm_cvtsi32_si128(static_cast<int>(raw));
  const __m128i by128 = Constants(kFold128);
  __m128i x = _mm_xor_si128(Load(p), start);
  if (length >= 64) {
    const __m128i by512 = Constants(kFold512);
    __m128i x1 = Load(p + 16), x2 = Load(p + 32), x3 = Load(p + 48);
    p += 64;
    length -= 64;
    for (; length >= 64; p += 64, length -= 64) {
      x = FoldOnto(x, by512, Load(p));
      x1 = FoldOnto(x1, by512, Load(p + 16));
      x2 = FoldOnto(x2, by512, Load(p + 32));
      x3 = FoldOnto(x3, by512, Load(p + 48));
    }
    x = FoldOnto(FoldOnto(FoldOnto(x, by128, x1), by128, x2), by128, x3);
  } else {
    p += 16;
    length -= 16;
  }
  for (; length >= 16; p += 16, length -= 16) {
    x = FoldOnto(x, by128, Load(p));
  }
  return x;
}

PANDREL_CRC_TARGET uint32_t FoldAndReduce(uint32_t raw, const unsigned char* p, size_t length) {
  const __m128i x = FoldBlocks(p, length, raw);
  alignas(16) unsigned char block[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(block), x);
  raw = ZipCrc32PortableRaw(0, block, sizeof block);
  return ZipCrc32PortableRaw(raw, p, length);
}

bool DetectFolding() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    return false;
  }
  const unsigned kPclmul = 1u << 1, kSse41 = 1u << 19;
  return (ecx & kPclmul) && (ecx & kSse41);
}

}  // namespace

bool ZipCrc32FoldingSupported() {
  static const bool supported = DetectFolding();
  return supported;
}

uint32_t ZipCrc32Folding(uint32_t crc, const void* data, size_t length) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  if (length < 16) {
    return ~ZipCrc32PortableRaw(~crc, p, length);
  }
  return ~FoldAndReduce(~crc, p, length);
}

#else  // not x86: the table kernel only

bool ZipCrc32FoldingSupported() { return false; }

uint32_t ZipCrc32Folding(uint32_t crc, const void* data, size_t length) {
  return ZipCrc32Portable(crc, data, length);
}

#endif
