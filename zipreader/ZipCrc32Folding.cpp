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
// Where the processor multiplies 256-bit registers (VPCLMULQDQ), the wide
// kernels carry four of them, eight blocks, side by side (F = 1024): the
// 128-bit fold is bound by its multiplications well below the speed at
// which memory delivers a large pass, and the wide one is not.
#include "zipreader/ZipCrc32Kernels.h"

#if defined(__i386__) || defined(__x86_64__)

#include <cpuid.h>
#include <immintrin.h>

#include <cstring>

#define PANDREL_CRC_TARGET __attribute__((target("pclmul,sse4.1")))
#define PANDREL_CRC_WIDE_TARGET __attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1")))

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

constexpr FoldPair kFold1024 = Fold(1024);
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

PANDREL_CRC_WIDE_TARGET inline __m256i LoadWide(const unsigned char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Both 128-bit blocks of x moved on, each by the same constants.
PANDREL_CRC_WIDE_TARGET inline __m256i FoldOnto(__m256i x, __m256i constants, __m256i next) {
  const __m256i earlier = _mm256_clmulepi64_epi128(x, constants, 0x00);
  const __m256i later = _mm256_clmulepi64_epi128(x, constants, 0x11);
  return _mm256_xor_si256(_mm256_xor_si256(earlier, later), next);
}

// Where the blocks go as they are read: nowhere (the CRC alone), or copied
// to a destination, through the cache or around it.
struct NoCopy {
  NoCopy operator+(size_t) const { return *this; }
  PANDREL_CRC_TARGET void Put(__m128i) const {}
  PANDREL_CRC_WIDE_TARGET void Put(__m256i) const {}
};

struct CopyTo {
  unsigned char* out;
  CopyTo operator+(size_t k) const { return CopyTo{out + k}; }
  PANDREL_CRC_TARGET void Put(__m128i v) const {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
  }
  PANDREL_CRC_WIDE_TARGET void Put(__m256i v) const {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
  }
};

// Non-temporal stores: a copy larger than the caches does not read every
// destination line in before writing it, and does not push the source out.
// The destination must be 32-byte aligned.
struct StreamTo {
  unsigned char* out;
  StreamTo operator+(size_t k) const { return StreamTo{out + k}; }
  PANDREL_CRC_TARGET void Put(__m128i v) const {
    _mm_stream_si128(reinterpret_cast<__m128i*>(out), v);
  }
  PANDREL_CRC_WIDE_TARGET void Put(__m256i v) const {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(out), v);
  }
};

template <class Sink>
PANDREL_CRC_TARGET inline __m128i Take(const unsigned char* p, Sink sink) {
  const __m128i v = Load(p);
  sink.Put(v);
  return v;
}

template <class Sink>
PANDREL_CRC_WIDE_TARGET inline __m256i TakeWide(const unsigned char* p, Sink sink) {
  const __m256i v = LoadWide(p);
  sink.Put(v);
  return v;
}

// How far ahead of the fold a pass over more than the caches prefetches:
// the hardware prefetcher alone keeps too few lines of one stream in flight
// to read it as fast as memcpy does (docs/performance.md has the figures).
const size_t kPrefetchAhead = 1024;

enum Ahead { NoPrefetch, Prefetch };

// Folds the whole 16-byte blocks that are left onto x, one at a time.
template <class Sink>
PANDREL_CRC_TARGET inline __m128i FoldRest(__m128i x, const unsigned char*& p, Sink& sink,
                                           size_t& length) {
  const __m128i by128 = Constants(kFold128);
  for (; length >= 16; p += 16, sink = sink + 16, length -= 16) {
    x = FoldOnto(x, by128, Take(p, sink));
  }
  return x;
}

// The 128-bit kernel: folds all whole 16-byte blocks of `length` (at least
// 16) bytes into one block, handing each block to `sink` as well; the first
// block already carries the starting register.  Leaves p, sink and length
// at the tail.
struct Narrow {
  static const size_t kLeast = 16;

  template <Ahead kAhead, class Sink>
  PANDREL_CRC_TARGET static __m128i Blocks(const unsigned char*& p, Sink& sink, size_t& length,
                                           uint32_t raw) {
    const __m128i start = _mm_cvtsi32_si128(static_cast<int>(raw));
    const __m128i by128 = Constants(kFold128);
    __m128i x = _mm_xor_si128(Take(p, sink), start);
    if (length < 64) {
      p += 16;
      sink = sink + 16;
      length -= 16;
      return FoldRest(x, p, sink, length);
    }
    const __m128i by512 = Constants(kFold512);
    __m128i x1 = Take(p + 16, sink + 16);
    __m128i x2 = Take(p + 32, sink + 32);
    __m128i x3 = Take(p + 48, sink + 48);
    for (p += 64, sink = sink + 64, length -= 64; length >= 64;
         p += 64, sink = sink + 64, length -= 64) {
      if (kAhead == Prefetch) {
        // A hint only: a line past the end is never read.
        _mm_prefetch(reinterpret_cast<const char*>(p + kPrefetchAhead), _MM_HINT_T0);
      }
      x = FoldOnto(x, by512, Take(p, sink));
      x1 = FoldOnto(x1, by512, Take(p + 16, sink + 16));
      x2 = FoldOnto(x2, by512, Take(p + 32, sink + 32));
      x3 = FoldOnto(x3, by512, Take(p + 48, sink + 48));
    }
    x = FoldOnto(FoldOnto(FoldOnto(x, by128, x1), by128, x2), by128, x3);
    return FoldRest(x, p, sink, length);
  }
};

// The 256-bit kernel, the same for at least 128 bytes: 128 bytes a step in
// four registers, whose eight blocks are then folded into one in address
// order.
struct Wide {
  static const size_t kLeast = 128;

  PANDREL_CRC_WIDE_TARGET static __m128i Join(__m128i x, __m256i y, __m128i by128) {
    x = FoldOnto(x, by128, _mm256_castsi256_si128(y));
    return FoldOnto(x, by128, _mm256_extracti128_si256(y, 1));
  }

  template <Ahead kAhead, class Sink>
  PANDREL_CRC_WIDE_TARGET static __m128i Blocks(const unsigned char*& p, Sink& sink, size_t& length,
                                                uint32_t raw) {
    const __m256i start = _mm256_inserti128_si256(_mm256_setzero_si256(),
                                                  _mm_cvtsi32_si128(static_cast<int>(raw)), 0);
    const __m256i by1024 = _mm256_broadcastsi128_si256(Constants(kFold1024));
    __m256i y0 = _mm256_xor_si256(TakeWide(p, sink), start);
    __m256i y1 = TakeWide(p + 32, sink + 32);
    __m256i y2 = TakeWide(p + 64, sink + 64);
    __m256i y3 = TakeWide(p + 96, sink + 96);
    for (p += 128, sink = sink + 128, length -= 128; length >= 128;
         p += 128, sink = sink + 128, length -= 128) {
      if (kAhead == Prefetch) {
        _mm_prefetch(reinterpret_cast<const char*>(p + kPrefetchAhead), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(p + kPrefetchAhead + 64), _MM_HINT_T0);
      }
      y0 = FoldOnto(y0, by1024, TakeWide(p, sink));
      y1 = FoldOnto(y1, by1024, TakeWide(p + 32, sink + 32));
      y2 = FoldOnto(y2, by1024, TakeWide(p + 64, sink + 64));
      y3 = FoldOnto(y3, by1024, TakeWide(p + 96, sink + 96));
    }
    const __m128i by128 = Constants(kFold128);
    __m128i x = FoldOnto(_mm256_castsi256_si128(y0), by128, _mm256_extracti128_si256(y0, 1));
    x = Join(Join(Join(x, y1, by128), y2, by128), y3, by128);
    _mm256_zeroupper();
    return FoldRest(x, p, sink, length);
  }
};

// The raw register of the folded block: its CRC from zero.
PANDREL_CRC_TARGET uint32_t Reduce(__m128i x) {
  alignas(16) unsigned char block[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(block), x);
  return ZipCrc32PortableRaw(0, block, sizeof block);
}

// From this length on a pass is larger than the private caches: the data
// is prefetched ahead.
const size_t kStreamFrom = size_t(4) << 20;

// From this length on a copy streams past the caches.  Below it, stores go
// through them: a destination that the shared cache can mostly hold is
// written far faster there than straight to memory, whatever its size
// against the private caches.  The C library's memcpy makes the same
// choice from the same number (glibc at three quarters of the shared cache
// it reports), so the fused pass writes as memcpy does on each machine.
size_t BypassFrom() {
  static const size_t from = [] {
    const size_t shared = ZipSharedCacheSize();
    return shared / 4 * 3 > kStreamFrom ? shared / 4 * 3 : kStreamFrom;
  }();
  return from;
}

template <class Width>
PANDREL_CRC_TARGET uint32_t FoldAndReduce(uint32_t raw, const unsigned char* p, size_t length) {
  NoCopy sink;
  raw = Reduce(length < kStreamFrom ? Width::template Blocks<NoPrefetch>(p, sink, length, raw)
                                    : Width::template Blocks<Prefetch>(p, sink, length, raw));
  return ZipCrc32PortableRaw(raw, p, length);
}

template <class Width, Ahead kAhead, class Sink>
PANDREL_CRC_TARGET uint32_t CopyFoldAndReduce(uint32_t raw, Sink sink, const unsigned char* p,
                                              size_t length) {
  raw = Reduce(Width::template Blocks<kAhead>(p, sink, length, raw));
  memcpy(sink.out, p, length);
  return ZipCrc32PortableRaw(raw, p, length);
}

// Streamed stores need an aligned destination: the bytes before the first
// 32-byte boundary are copied on their own.  `length` is at least 32 more
// than the width's least.
template <class Width>
PANDREL_CRC_TARGET uint32_t StreamingCopy(uint32_t raw, unsigned char* out, const unsigned char* p,
                                          size_t length) {
  const size_t head = (32 - reinterpret_cast<uintptr_t>(out) % 32) % 32;
  memcpy(out, p, head);
  raw = ZipCrc32PortableRaw(raw, p, head);
  raw = CopyFoldAndReduce<Width, Prefetch>(raw, StreamTo{out + head}, p + head, length - head);
  _mm_sfence();
  return raw;
}

template <class Width>
PANDREL_CRC_TARGET uint32_t CopyFolding(uint32_t raw, unsigned char* out, const unsigned char* p,
                                        size_t length) {
  if (length < kStreamFrom) {
    return CopyFoldAndReduce<Width, NoPrefetch>(raw, CopyTo{out}, p, length);
  }
  if (length < BypassFrom()) {
    return CopyFoldAndReduce<Width, Prefetch>(raw, CopyTo{out}, p, length);
  }
  return StreamingCopy<Width>(raw, out, p, length);
}

bool DetectFolding() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    return false;
  }
  const unsigned kPclmul = 1u << 1, kSse41 = 1u << 19;
  return (ecx & kPclmul) && (ecx & kSse41);
}

// VPCLMULQDQ and AVX2, and a system that saves the 256-bit registers.
bool DetectWide() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!ZipCrc32FoldingSupported() || !__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    return false;
  }
  const unsigned kOsxsave = 1u << 27, kAvx = 1u << 28;
  if (!(ecx & kOsxsave) || !(ecx & kAvx)) {
    return false;
  }
  unsigned low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  const unsigned kSseAndAvxState = 6;
  if ((low & kSseAndAvxState) != kSseAndAvxState ||
      !__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) {
    return false;
  }
  const unsigned kAvx2 = 1u << 5, kVpclmulqdq = 1u << 10;
  return (ebx & kAvx2) && (ecx & kVpclmulqdq);
}

// The least lengths of the entry points: the streamed head of a copy takes
// up to 31 bytes before the width's least; below 256 bytes the wide kernel
// would only add its set-up.
const size_t kStreamedHead = 31;
const size_t kNarrowCopyLeast = Narrow::kLeast + kStreamedHead;
const size_t kWideLeast = 2 * Wide::kLeast;
static_assert(kWideLeast >= Wide::kLeast + kStreamedHead, "a wide copy must hold its head");

}  // namespace

bool ZipCrc32FoldingSupported() {
  static const bool supported = DetectFolding();
  return supported;
}

bool ZipCrc32WideSupported() {
  static const bool supported = DetectWide();
  return supported;
}

uint32_t ZipCrc32Folding(uint32_t crc, const void* data, size_t length) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  if (length < 16) {
    return ~ZipCrc32PortableRaw(~crc, p, length);
  }
  return ~FoldAndReduce<Narrow>(~crc, p, length);
}

uint32_t ZipCrc32CopyFolding(uint32_t crc, void* destination, const void* source, size_t length) {
  unsigned char* out = static_cast<unsigned char*>(destination);
  const unsigned char* p = static_cast<const unsigned char*>(source);
  if (length < 32) {
    memcpy(out, p, length);
    return ~ZipCrc32PortableRaw(~crc, p, length);
  }
  return ~CopyFolding<Narrow>(~crc, out, p, length);
}

uint32_t ZipCrc32CopyStreaming(uint32_t crc, void* destination, const void* source, size_t length) {
  if (length < kNarrowCopyLeast) {
    return ZipCrc32CopyFolding(crc, destination, source, length);
  }
  return ~StreamingCopy<Narrow>(~crc, static_cast<unsigned char*>(destination),
                                static_cast<const unsigned char*>(source), length);
}

uint32_t ZipCrc32Wide(uint32_t crc, const void* data, size_t length) {
  if (length < kWideLeast) {
    return ZipCrc32Folding(crc, data, length);
  }
  return ~FoldAndReduce<Wide>(~crc, static_cast<const unsigned char*>(data), length);
}

uint32_t ZipCrc32CopyWide(uint32_t crc, void* destination, const void* source, size_t length) {
  if (length < kWideLeast) {
    return ZipCrc32CopyFolding(crc, destination, source, length);
  }
  return ~CopyFolding<Wide>(~crc, static_cast<unsigned char*>(destination),
                            static_cast<const unsigned char*>(source), length);
}

uint32_t ZipCrc32CopyWideStreaming(uint32_t crc, void* destination, const void* source,
                                   size_t length) {
  if (length < kWideLeast) {
    return ZipCrc32CopyStreaming(crc, destination, source, length);
  }
  return ~StreamingCopy<Wide>(~crc, static_cast<unsigned char*>(destination),
                              static_cast<const unsigned char*>(source), length);
}

#else  // not x86: the table kernel only

bool ZipCrc32FoldingSupported() { return false; }

uint32_t ZipCrc32Folding(uint32_t crc, const void* data, size_t length) {
  return ZipCrc32Portable(crc, data, length);
}

uint32_t ZipCrc32CopyFolding(uint32_t crc, void* destination, const void* source, size_t length) {
  return ZipCrc32CopyPortable(crc, destination, source, length);
}

uint32_t ZipCrc32CopyStreaming(uint32_t crc, void* destination, const void* source, size_t length) {
  return ZipCrc32CopyPortable(crc, destination, source, length);
}

bool ZipCrc32WideSupported() { return false; }

uint32_t ZipCrc32Wide(uint32_t crc, const void* data, size_t length) {
  return ZipCrc32Portable(crc, data, length);
}

uint32_t ZipCrc32CopyWide(uint32_t crc, void* destination, const void* source, size_t length) {
  return ZipCrc32CopyPortable(crc, destination, source, length);
}

uint32_t ZipCrc32CopyWideStreaming(uint32_t crc, void* destination, const void* source,
                                   size_t length) {
  return ZipCrc32CopyPortable(crc, destination, source, length);
}

#endif
