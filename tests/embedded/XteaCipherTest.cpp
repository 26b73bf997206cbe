// XTEA block functions: published vectors, inverse, and the many-block
// path agreeing with the one-block function.
#include "embedded/XteaCipher.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Checks XTEA on eight-byte blocks under a 16-byte key: known results in both directions, then
// random data. Deciphering many blocks in one call has to give what the one-block function gives
// for each block in turn, and deciphering has to undo enciphering. The random generators start
// from constant seeds, so a failing run repeats with the same data.
typedef std::vector<BYTE> Bytes;

// The published vectors give the words big-endian; here every word is read
// little-endian, so each 4-byte group appears reversed.
struct Vector {
  Bytes key, plain, cipher;
};

TEST(XteaCipher, MatchesThePublishedVectors) {
  const Vector vectors[] = {
      {Bytes(16, 0), Bytes(8, 0), {0xD8, 0xD4, 0xE9, 0xDE, 0xD9, 0x1E, 0x13, 0xF7}},
      {{3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12},
       {0x44, 0x43, 0x42, 0x41, 0x48, 0x47, 0x46, 0x45},
       {0xD0, 0xF3, 0x7D, 0x49, 0xB5, 0x2C, 0x61, 0x72}},
  };
  for (const Vector& v : vectors) {
    BYTE out[8];
    XteaEncipherBlock(v.key.data(), v.plain.data(), out);
    EXPECT_EQ(v.cipher, Bytes(out, out + 8));
    XteaDecipherBlock(v.key.data(), v.cipher.data(), out);
    EXPECT_EQ(v.plain, Bytes(out, out + 8));
  }
}

TEST(XteaCipher, ManyBlocksAtOnceEqualOneAtATime) {
  std::mt19937 random(1234);
  Bytes key(16);
  for (BYTE& b : key) b = BYTE(random());
  // The counts lie just below, on and above 8, 16 and 32, so code that takes several blocks at a
  // time is run with and without blocks left over.
  for (DWORD blocks : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 100u, 253u}) {
    SCOPED_TRACE(blocks);
    // One block more than is deciphered: both outputs start as 0xAA, so a write past the last
    // block makes them differ. With 0 blocks the buffers still have 8 bytes, and those must keep
    // that filling.
    Bytes source(8 * blocks + 8);
    for (BYTE& b : source) b = BYTE(random());
    Bytes many(source.size(), 0xAA), single(source.size(), 0xAA);
    XteaDecipherBlocks(key.data(), source.data(), many.data(), blocks);
    for (DWORD i = 0; i < blocks; ++i)
      XteaDecipherBlock(key.data(), &source[8 * i], &single[8 * i]);
    EXPECT_EQ(single, many) << "the byte after the last block stays untouched too";
  }
}

TEST(XteaCipher, DecipherUndoesEncipher) {
  std::mt19937 random(99);
  for (int round = 0; round < 50; ++round) {
    BYTE key[16], plain[8], cipher[8], back[8];
    for (BYTE& b : key) b = BYTE(random());
    for (BYTE& b : plain) b = BYTE(random());
    XteaEncipherBlock(key, plain, cipher);
    XteaDecipherBlock(key, cipher, back);
    EXPECT_EQ(Bytes(plain, plain + 8), Bytes(back, back + 8));
  }
}

}  // namespace
