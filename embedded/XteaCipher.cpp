#include "embedded/XteaCipher.h"

#include "embedded/LittleEndian.h"

#include <cstdint>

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

// Blocks deciphered side by side.  The round keys do not depend on the
// data, so the lanes run in lock step and the compiler maps them onto vector
// registers where the target has them (16 lanes measured fastest with SSE2).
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
  const RoundKeys keys = DecipherRoundKeys(LoadKey(key));
  DWORD block = 0;
  for (; blockCount - block >= DWORD(kLanes); block += kLanes)
    DecipherLanes(keys, source + 8 * size_t(block), destination + 8 * size_t(block));
  for (; block < blockCount; ++block)
    DecipherOne(keys, source + 8 * size_t(block), destination + 8 * size_t(block));
}
