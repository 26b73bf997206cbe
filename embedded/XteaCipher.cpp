#include "embedded/XteaCipher.h"

#include <cstdint>

namespace {

const uint32_t kDelta = 0x9E3779B9u;
const int kCycles = 32;
const uint32_t kDecipherSum = kDelta * kCycles;  // 0xC6EF3720

inline uint32_t LoadWord(const BYTE* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void StoreWord(BYTE* p, uint32_t w) {
  p[0] = BYTE(w);
  p[1] = BYTE(w >> 8);
  p[2] = BYTE(w >> 16);
  p[3] = BYTE(w >> 24);
}

struct XteaKey {
  uint32_t k[4];
};

inline XteaKey LoadKey(const BYTE* key) {
  XteaKey result = {{LoadWord(key), LoadWord(key + 4), LoadWord(key + 8), LoadWord(key + 12)}};
  return result;
}

// Blocks deciphered side by side.  The key words each round uses depend on
// the running sum alone, never on the data, so the lanes run in lock step and
// the compiler maps them onto vector registers where the target has them.
const int kLanes = 8;
typedef uint32_t Lanes __attribute__((vector_size(kLanes * sizeof(uint32_t))));

void DecipherLanes(const XteaKey& key, const BYTE* source, BYTE* destination) {
  Lanes w0, w1;
  for (int lane = 0; lane < kLanes; ++lane) {
    w0[lane] = LoadWord(source + 8 * lane);
    w1[lane] = LoadWord(source + 8 * lane + 4);
  }
  uint32_t sum = kDecipherSum;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    w1 -= (((w0 << 4) ^ (w0 >> 5)) + w0) ^ (sum + key.k[(sum >> 11) & 3]);
    sum -= kDelta;
    w0 -= (((w1 << 4) ^ (w1 >> 5)) + w1) ^ (sum + key.k[sum & 3]);
  }
  for (int lane = 0; lane < kLanes; ++lane) {
    StoreWord(destination + 8 * lane, w0[lane]);
    StoreWord(destination + 8 * lane + 4, w1[lane]);
  }
}

void DecipherOne(const XteaKey& key, const BYTE* source, BYTE* destination) {
  uint32_t w0 = LoadWord(source);
  uint32_t w1 = LoadWord(source + 4);
  uint32_t sum = kDecipherSum;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    w1 -= (((w0 << 4) ^ (w0 >> 5)) + w0) ^ (sum + key.k[(sum >> 11) & 3]);
    sum -= kDelta;
    w0 -= (((w1 << 4) ^ (w1 >> 5)) + w1) ^ (sum + key.k[sum & 3]);
  }
  StoreWord(destination, w0);
  StoreWord(destination + 4, w1);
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

void XteaDecipherBlock(const BYTE* key, const BYTE* source, BYTE* destination) {
  DecipherOne(LoadKey(key), source, destination);
}

void XteaDecipherBlocks(const BYTE* key, const BYTE* source, BYTE* destination,
                        DWORD blockCount) {
  const XteaKey k = LoadKey(key);
  DWORD block = 0;
  for (; blockCount - block >= DWORD(kLanes); block += kLanes)
    DecipherLanes(k, source + 8 * size_t(block), destination + 8 * size_t(block));
  for (; block < blockCount; ++block)
    DecipherOne(k, source + 8 * size_t(block), destination + 8 * size_t(block));
}
