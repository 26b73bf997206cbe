// The platform cryptography wrappers against published vectors: PBKDF2-HMAC-
// SHA256 from RFC 7914 section 11, HMAC-SHA256 from RFC 4231, AES-256-GCM from the test cases that
// McGrew and Viega published with GCM (cases 13 to 16, the 256-bit key).
// The same table runs over CNG on Windows and libcrypto on Linux.
#include "embedded/SealCrypto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Known-answer tests: inputs and expected outputs stand in tables as text or hex, are turned into
// byte vectors, and go through the Seal functions for key derivation, encryption, message
// authentication, random bytes and wiping. Output vectors are sized before each call, since the
// functions write through bare pointers. Where a result could be mistaken for untouched memory,
// the output is first filled with another value. The GCM table serves both directions, and its
// last case is also the starting point for the tampering test.
typedef std::vector<BYTE> Bytes;

// Takes two digits at a time, so "feff" gives FE FF. An empty string gives no bytes, an odd last
// digit is dropped, and std::stoi throws if a pair does not start with a hex digit.
Bytes Hex(const char* text) {
  Bytes bytes;
  for (const char* p = text; p[0] != '\0' && p[1] != '\0'; p += 2)
    bytes.push_back(BYTE(std::stoi(std::string(p, 2), nullptr, 16)));
  return bytes;
}

// Leaves out the terminating zero: "salt" is 4 bytes, as the published vectors count it.
Bytes Text(const char* text) { return Bytes(text, text + std::char_traits<char>::length(text)); }

// The pass phrase and salt are plain text, while the key is hex.
struct Pbkdf2Case {
  const char* passPhrase;
  const char* salt;
  DWORD iterations;
  const char* key;
};

// Each key is 128 hex digits, or 64 bytes: two SHA-256 outputs, so the derivation has to go past
// its first block.
const Pbkdf2Case kPbkdf2Cases[] = {
    {"passwd", "salt", 1,
     "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
     "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    {"Password", "NaCl", 80000,
     "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
     "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
};

TEST(SealCryptoPbkdf2, GivesThePublishedKeys) {
  for (const Pbkdf2Case& test : kPbkdf2Cases) {
    SCOPED_TRACE(test.passPhrase);
    const Bytes phrase = Text(test.passPhrase), salt = Text(test.salt), expected = Hex(test.key);
    // The expected key's size sets how many bytes are asked for.
    Bytes key(expected.size(), 0);
    ASSERT_TRUE(SealDeriveKey(phrase.data(), DWORD(phrase.size()), salt.data(), DWORD(salt.size()),
                              test.iterations, key.data(), DWORD(key.size())));
    EXPECT_EQ(expected, key);
    // A shorter key is the start of the longer one (one block of SHA-256).
    Bytes first(kSealKeySize, 0);
    ASSERT_TRUE(SealDeriveKey(phrase.data(), DWORD(phrase.size()), salt.data(), DWORD(salt.size()),
                              test.iterations, first.data(), kSealKeySize));
    // PBKDF2 computes each output block on its own, so asking for fewer bytes must not change the
    // leading ones.
    EXPECT_EQ(Bytes(expected.begin(), expected.begin() + kSealKeySize), first);
  }
}

TEST(SealCryptoPbkdf2, RefusesZeroIterations) {
  BYTE key[kSealKeySize];
  // Serves as both pass phrase and salt, which leaves the iteration count as the only unusual
  // argument.
  const BYTE salt[4] = {1, 2, 3, 4};
  EXPECT_FALSE(SealDeriveKey(salt, 4, salt, 4, 0, key, kSealKeySize));
}

// Every field but the name is hex. The cipher text is as long as the plain text, and the tag is
// kept apart from it.
struct GcmCase {
  const char* name;
  const char* key;
  const char* nonce;
  const char* associated;
  const char* plain;
  const char* cipher;
  const char* tag;
};

// Cases 15 and 16 share this key and nonce. Case 16 drops the last 4 of the 64 plain bytes, and
// its cipher text is the first 60 bytes of case 15's, because GCM encrypts with a key stream. Its
// tag differs, since the tag also covers the associated data and the lengths.
const char kKey15[] = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
const char kNonce15[] = "cafebabefacedbaddecaf888";
const char kPlain15[] =
    "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
    "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255";
const char kCipher15[] =
    "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
    "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad";

const GcmCase kGcmCases[] = {
    {"case 13: empty", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"case 14: one zero block", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "00000000000000000000000000000000",
     "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
    {"case 15: four blocks", kKey15, kNonce15, "", kPlain15, kCipher15,
     "b094dac5d93471bdec1a502270e3cc6c"},
    {"case 16: associated data, a part block", kKey15, kNonce15,
     "feedfacedeadbeeffeedfacedeadbeefabaddad2",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662",
     "76fc6ece0f4e1768cddf8853bb2d551b"},
};

TEST(SealCryptoGcm, EncryptsToThePublishedCipherTextAndTag) {
  for (const GcmCase& test : kGcmCases) {
    SCOPED_TRACE(test.name);
    const Bytes key = Hex(test.key), nonce = Hex(test.nonce), associated = Hex(test.associated);
    const Bytes plain = Hex(test.plain);
    // In case 13 the plain text, cipher text and associated data are all empty, so data() may be
    // null there with a length of 0, and the call must still produce a tag.
    Bytes cipher(plain.size(), 0), tag(kSealTagSize, 0);
    ASSERT_TRUE(SealEncrypt(key.data(), nonce.data(), associated.data(), DWORD(associated.size()),
                            plain.data(), DWORD(plain.size()), cipher.data(), tag.data()));
    EXPECT_EQ(Hex(test.cipher), cipher);
    EXPECT_EQ(Hex(test.tag), tag);
  }
}

TEST(SealCryptoGcm, DecryptsThePublishedCipherText) {
  for (const GcmCase& test : kGcmCases) {
    SCOPED_TRACE(test.name);
    const Bytes key = Hex(test.key), nonce = Hex(test.nonce), associated = Hex(test.associated);
    const Bytes cipher = Hex(test.cipher), tag = Hex(test.tag);
    // Filled with 0xAA because case 14 decrypts to 16 zero bytes; a zeroed buffer would match even
    // if nothing were written.
    Bytes plain(cipher.size(), 0xAA);
    ASSERT_EQ(SEAL_DECRYPT_OK,
              SealDecrypt(key.data(), nonce.data(), associated.data(), DWORD(associated.size()),
                          cipher.data(), DWORD(cipher.size()), tag.data(), plain.data()));
    EXPECT_EQ(Hex(test.plain), plain);
  }
}

// One bit changed anywhere (key, nonce, associated data, cipher text, tag)
// is a mismatch, and the plain bytes written are wiped.
TEST(SealCryptoGcm, AnyChangeIsAMismatchAndWipesThePlainText) {
  // Case 16 is the one entry with associated data. With an empty part, size() - 1 below would wrap
  // around and index out of range.
  const GcmCase& test = kGcmCases[3];
  // These values index both names and original, so the three must keep the same order.
  enum { kKey, kNonce, kAssociated, kCipher, kTag, kParts };
  const char* const names[kParts] = {"key", "nonce", "associated data", "cipher text", "tag"};
  const std::vector<Bytes> original = {Hex(test.key), Hex(test.nonce), Hex(test.associated),
                                       Hex(test.cipher), Hex(test.tag)};
  for (int part = 0; part < kParts; ++part) {
    // The first and last byte of each part. For the 60-byte cipher text the last is byte 59,
    // inside the final block of only 12 bytes.
    for (size_t at : {size_t(0), original[part].size() - 1}) {
      SCOPED_TRACE(std::string(names[part]) + " byte " + std::to_string(at));
      // A fresh copy each time, so exactly one bit differs from the valid message.
      std::vector<Bytes> b = original;
      b[part][at] ^= 0x01;
      Bytes plain(b[kCipher].size(), 0xAA);
      EXPECT_EQ(SEAL_DECRYPT_MISMATCH,
                SealDecrypt(b[kKey].data(), b[kNonce].data(), b[kAssociated].data(),
                            DWORD(b[kAssociated].size()), b[kCipher].data(),
                            DWORD(b[kCipher].size()), b[kTag].data(), plain.data()));
      // The buffer started as 0xAA, so zeros here show that the call cleared it.
      EXPECT_EQ(Bytes(plain.size(), 0), plain);
    }
  }
}

// The key is held as bytes because two of the keys are repeated binary values, not text.
struct HmacCase {
  Bytes key;
  const char* data;
  const char* mac;
};

// RFC 4231 cases 1, 2 and 6 (a key longer than SHA-256's block).  Each is
// also given as two parts, split at every third byte: the prefix and the
// data are one message.
TEST(SealCryptoHmac, GivesThePublishedValuesForWholeAndSplitMessages) {
  const HmacCase cases[] = {
      {Bytes(20, 0x0b), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {Text("Jefe"), "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {Bytes(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  for (const HmacCase& test : cases) {
    SCOPED_TRACE(test.data);
    const Bytes data = Text(test.data);
    // Split 0 gives an empty prefix. The 54-byte message of the last case is also split at 54,
    // which leaves the second part empty; "Hi There", 8 bytes, is split at 0, 3 and 6.
    for (size_t split = 0; split <= data.size(); split += 3) {
      SCOPED_TRACE(split);
      Bytes mac(kSealHmacSize, 0);
      ASSERT_TRUE(SealHmacSha256(test.key.data(), DWORD(test.key.size()), data.data(), DWORD(split),
                                 data.data() + split, DWORD(data.size() - split), mac.data()));
      EXPECT_EQ(Hex(test.mac), mac);
    }
  }
  BYTE mac[kSealHmacSize];
  // An empty key is refused, with both message parts empty as well.
  EXPECT_FALSE(SealHmacSha256(nullptr, 0, nullptr, 0, nullptr, 0, mac));
}

TEST(SealCryptoRandom, FillsDifferentBytesEachCall) {
  Bytes first(32, 0), second(32, 0);
  ASSERT_TRUE(SealRandom(first.data(), DWORD(first.size())));
  ASSERT_TRUE(SealRandom(second.data(), DWORD(second.size())));
  // Working random bytes could fail these two checks only by a chance of about 1 in 2^256.
  EXPECT_NE(Bytes(32, 0), first);
  EXPECT_NE(first, second);
}

TEST(SealCryptoWipe, ZerosTheBytes) {
  // Starts from 32 nonzero bytes, so zeros afterwards can come only from the wipe.
  Bytes bytes = Hex(kKey15);
  SealWipe(bytes.data(), bytes.size());
  EXPECT_EQ(Bytes(bytes.size(), 0), bytes);
}

}  // namespace
