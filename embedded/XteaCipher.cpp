#include "embedded/XteaCipher.h"

#include "embedded/LittleEndian.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const uint32_t kDelta = 0x9E3779B9u;
const int kCycles = 32;
const uint32_t kDecipherSum = kDelta * kCycles;  // 0xC6EF3720

struct XteaKey {
  uint32_t k[4];
};

inline XteaKey LoadKey(const BYTE* key) {
  XteaKey result = {{LoadWord(key), LoadWord(key + 4), LoadWord(key + 8), LoadWord(key + 12)}};
  return result;
}

// The value each half-cycle of deciphering mixes in, sum plus a key word,
// depends on the key alone: worked out once per call, two per cycle.
struct RoundKeys {
  uint32_t r[2 * kCycles];
};

RoundKeys DecipherRoundKeys(const XteaKey& key) {
  RoundKeys keys;
  uint32_t sum = kDecipherSum;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    keys.r[2 * cycle] = sum + key.k[(sum >> 11) & 3];
    sum -= kDelta;
    keys.r[2 * cycle + 1] = sum + key.k[sum & 3];
  }
  return keys;
}

#if defined(__SSE2__)

// Blocks deciphered side by side in SSE2 registers: four blocks per register
// pair, the first words of four blocks in one register and the second words
// in the other, so that every operation of a half-cycle works on four blocks.
// The round keys do not depend on the data, so all lanes run in lock step.
// Four pairs (sixteen blocks) measured fastest both on x86-64 and on i686,
// where the eight registers do not hold them all.
const int kPairs = 4;
const DWORD kGroupBlocks = 4 * kPairs;

struct WideRoundKeys {
  __m128i r[2 * kCycles];
};

WideRoundKeys Widen(const RoundKeys& keys) {
  WideRoundKeys wide;
  for (int i = 0; i < 2 * kCycles; ++i) wide.r[i] = _mm_set1_epi32(static_cast<int>(keys.r[i]));
  return wide;
}

inline __m128i Mix(__m128i w) {
  return _mm_add_epi32(_mm_xor_si128(_mm_slli_epi32(w, 4), _mm_srli_epi32(w, 5)), w);
}

// kGroupBlocks blocks from `source` to `destination`; the words are
// little-endian in memory, as they are in the registers.
void DecipherGroup(const WideRoundKeys& keys, const BYTE* source, BYTE* destination) {
  __m128i w0[kPairs], w1[kPairs];
  for (int p = 0; p < kPairs; ++p) {
    const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source)));
    const __m128 b =
        _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16)));
    w0[p] = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    w1[p] = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    source += 32;
  }
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    for (int p = 0; p < kPairs; ++p)
      w1[p] = _mm_sub_epi32(w1[p], _mm_xor_si128(Mix(w0[p]), keys.r[2 * cycle]));
    for (int p = 0; p < kPairs; ++p)
      w0[p] = _mm_sub_epi32(w0[p], _mm_xor_si128(Mix(w1[p]), keys.r[2 * cycle + 1]));
  }
  for (int p = 0; p < kPairs; ++p) {
    __m128i* out = reinterpret_cast<__m128i*>(destination + 32 * p);
    _mm_storeu_si128(out, _mm_unpacklo_epi32(w0[p], w1[p]));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(w0[p], w1[p]));
  }
}

void DecipherMany(const RoundKeys& keys, const BYTE* source, BYTE* destination, DWORD blockCount) {
  const WideRoundKeys wide = Widen(keys);
  DWORD block = 0;
  for (; blockCount - block >= kGroupBlocks; block += kGroupBlocks)
    DecipherGroup(wide, source + 8 * size_t(block), destination + 8 * size_t(block));
  // The last few blocks as one more group, through a copy: cheaper than
  // deciphering them one at a time.
  const size_t rest = 8 * size_t(blockCount - block);
  if (rest > 0) {
    BYTE in[8 * kGroupBlocks] = {0}, out[8 * kGroupBlocks];
    memcpy(in, source + 8 * size_t(block), rest);
    DecipherGroup(wide, in, out);
    memcpy(destination + 8 * size_t(block), out, rest);
  }
}

#else

void DecipherOne(const RoundKeys& keys, const BYTE* source, BYTE* destination) {
  uint32_t w0 = LoadWord(source);
  uint32_t w1 = LoadWord(source + 4);
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    w1 -= (((w0 << 4) ^ (w0 >> 5)) + w0) ^ keys.r[2 * cycle];
    w0 -= (((w1 << 4) ^ (w1 >> 5)) + w1) ^ keys.r[2 * cycle + 1];
  }
  StoreWord(destination, w0);
  StoreWord(destination + 4, w1);
}

// Without SSE2: blocks side by side in the compiler's generic vectors, which
// it maps onto whatever vector registers the target has.
const int kLanes = 16;
typedef uint32_t Lanes __attribute__((vector_size(kLanes * sizeof(uint32_t))));

void DecipherLanes(const RoundKeys& keys, const BYTE* source, BYTE* destination) {
  Lanes w0, w1;
  for (int lane = 0; lane < kLanes; ++lane) {
    w0[lane] = LoadWord(source + 8 * lane);
    w1[lane] = LoadWord(source + 8 * lane + 4);
  }
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    w1 -= (((w0 << 4) ^ (w0 >> 5)) + w0) ^ keys.r[2 * cycle];
    w0 -= (((w1 << 4) ^ (w1 >> 5)) + w1) ^ keys.r[2 * cycle + 1];
  }
  for (int lane = 0; lane < kLanes; ++lane) {
    StoreWord(destination + 8 * lane, w0[lane]);
    StoreWord(destination + 8 * lane + 4, w1[lane]);
  }
}

void DecipherMany(const RoundKeys& keys, const BYTE* source, BYTE* destination, DWORD blockCount) {
  DWORD block = 0;
  for (; blockCount - block >= DWORD(kLanes); block += kLanes)
    DecipherLanes(keys, source + 8 * size_t(block), destination + 8 * size_t(block));
  for (; block < blockCount; ++block)
    DecipherOne(keys, source + 8 * size_t(block), destination + 8 * size_t(block));
}

#endif

}  // namespace

void XteaEncipherBlock(const BYTE* key, const BYTE* source, BYTE* destination) {
  const XteaKey k = LoadKey(key);
  uint32_t w0 = LoadWord(source);
  uint32_t w1 = LoadWord(source + 4);
  uint32_t sum = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    w0 += (((w1 << 4) ^ (w1 >> 5)) + w1) ^ (sum + k.k[sum & 3]);
    sum += kDelta;
    w1 += (((w0 << 4) ^ (w0 >> 5)) + w0) ^ (sum + k.k[(sum >> 11) & 3]);
  }
  StoreWord(destination, w0);
  StoreWord(destination + 4, w1);
}

// Written out as published: the reference the faster paths must equal.
void XteaDecipherBlock(const BYTE* key, const BYTE* source, BYTE* destination) {
  const XteaKey k = LoadKey(key);
  uint32_t w0 = LoadWord(source);
  uint32_t w1 = LoadWord(source + 4);
  uint32_t sum = kDecipherSum;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    w1 -= (((w0 << 4) ^ (w0 >> 5)) + w0) ^ (sum + k.k[(sum >> 11) & 3]);
    sum -= kDelta;
    w0 -= (((w1 << 4) ^ (w1 >> 5)) + w1) ^ (sum + k.k[sum & 3]);
  }
  StoreWord(destination, w0);
  StoreWord(destination + 4, w1);
}

void XteaDecipherBlocks(const BYTE* key, const BYTE* source, BYTE* destination, DWORD blockCount) {
  DecipherMany(DecipherRoundKeys(LoadKey(key)), source, destination, blockCount);
}
