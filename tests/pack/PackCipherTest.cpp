// The packer's encipherment is what the library deciphers, and deciphering
// gives an archive back without the padding.
#include "embedded/EmbeddedZip.h"
#include "embedded/Md5Digest.h"
#include "embedded/XteaCipher.h"
#include "tools/fixtures/DemoArchive.h"
#include "tools/pack/PackCipher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// Holds the packer's cipher helpers to the library they must agree with: its digest class gives
// the expected key and its block decipher reads back what the packer enciphered. The round trip
// then goes through the packer alone: encipher, decipher, and trim, which must come last because
// deciphering still leaves the zeros that filled the final block. The other tests cover where a
// pass phrase comes from, a file or an environment variable, and which phrases are refused for new
// archives. Reading and checking are separate steps, so a phrase that reads well may still be
// refused.
ZipBytes Bytes(const std::string& text) { return ZipBytes(text.begin(), text.end()); }

TEST(PackCipher, KeyIsTheLibrarysDigestOfThePassPhrase) {
  unsigned char key[16];
  PackMakeKey("abc", key);
  CMd5Digest digest;
  EXPECT_EQ(0, std::memcmp(digest.DigestString("abc"), key, 16));
}

// Each block as XteaDecipherBlock, the library's own, reads it back: the
// plain bytes then zeros to the block's end.
TEST(PackCipher, EnciphersBlockByBlockWithZeroPadding) {
  unsigned char key[16];
  PackMakeKey("pass", key);
  const ZipBytes plain = Bytes("thirteen byte");
  const ZipBytes cipher = PackEncipher(plain, key);
  // The 13 bytes fill one 8-byte block and 5 bytes of a second, so 3 zeros bring them to 16.
  ASSERT_EQ(16u, cipher.size());
  ZipBytes back(16);
  XteaDecipherBlock(key, &cipher[0], &back[0]);
  XteaDecipherBlock(key, &cipher[8], &back[8]);
  ZipBytes expected = plain;
  expected.resize(16, 0);
  EXPECT_EQ(expected, back);
  EXPECT_NE(ZipBytes(plain.begin(), plain.begin() + 8),
            ZipBytes(cipher.begin(), cipher.begin() + 8));
}

TEST(PackCipher, DecipherUndoesEncipherAndTheArchivePaddingIsCut) {
  unsigned char key[16];
  PackMakeKey("TwelveOtterSongs!", key);
  const ZipBytes archive = DemoArchiveBytes();
  ZipBytes back = PackDecipher(PackEncipher(archive, key), key);
  // 2024 is 253 whole blocks of 8 bytes, so this is the size before any padding is cut.
  EXPECT_EQ(2024u, back.size());
  PackTrimZipPadding(back);
  EXPECT_EQ(archive, back);
}

TEST(PackCipher, TrimKeepsAnArchiveCommentAndLeavesOtherBytesAlone) {
  CZipWriter writer = DemoArchiveWriter();
  writer.m_comment = "a comment";
  const ZipBytes archive = writer.Build();
  ZipBytes padded = archive;
  // Five zeros are fewer than a block, so they can be padding. The comment stands between the end
  // record and the zeros and must count as part of the archive.
  padded.resize(archive.size() + 5, 0);
  PackTrimZipPadding(padded);
  EXPECT_EQ(archive, padded);

  ZipBytes text = Bytes("no archive here");
  // Fifteen bytes of text and nine zeros: without an archive's end record there is nothing to
  // measure the padding from.
  text.resize(24, 0);
  const ZipBytes before = text;
  PackTrimZipPadding(text);
  EXPECT_EQ(before, text);
}

// A whole block of zeros after the record is not padding the cipher made.
TEST(PackCipher, TrimLeavesMoreThanABlockOfZeros) {
  ZipBytes archive = DemoArchiveBytes();
  // Filling up 8-byte blocks adds 0 to 7 zeros, so eight is the smallest run that must stay.
  archive.resize(archive.size() + 8, 0);
  const ZipBytes before = archive;
  PackTrimZipPadding(archive);
  EXPECT_EQ(before, archive);
}

class PassPhraseFile : public ::testing::Test {
 protected:
  void Write(const std::string& text) {
    m_path = testing::TempDir() + "pack-passphrase";
    // Binary mode keeps "\r\n" as written, and the temporary stream closes at the end of the
    // statement, so the bytes are in the file before it is read.
    std::ofstream(m_path, std::ios::binary | std::ios::trunc) << text;
  }
  void TearDown() override { std::remove(m_path.c_str()); }
  std::string m_path;
};

// A "\r" goes only together with the "\n" after it: "secret\r\r\n" loses its last two bytes and
// keeps the first "\r". A file of just "\n" reads successfully as an empty phrase.
TEST_F(PassPhraseFile, LosesOneLineBreakAtItsEndOnly) {
  const struct {
    const char* content;
    const char* phrase;
  } cases[] = {{"secret", "secret"},
               {"secret\n", "secret"},
               {"secret\r\n", "secret"},
               {"secret\n\n", "secret\n"},
               {"secret\r", "secret\r"},
               {"secret\r\r\n", "secret\r"},
               {"\n", ""},
               {" two words ", " two words "}};
  for (const auto& c : cases) {
    Write(c.content);
    std::string phrase, error;
    ASSERT_TRUE(PackReadPassPhrase(m_path, "", phrase, error)) << error;
    EXPECT_EQ(c.phrase, phrase);
  }
}

TEST(PassPhrase, ComesFromTheNamedVariableOrFailsNamingIt) {
  setenv("PACK_TEST_PHRASE", "from the environment", 1);
  std::string phrase, error;
  ASSERT_TRUE(PackReadPassPhrase("", "PACK_TEST_PHRASE", phrase, error));
  EXPECT_EQ("from the environment", phrase);
  // The phrase still holds the earlier text here, so it is the return value that tells the
  // failure.
  unsetenv("PACK_TEST_PHRASE");
  EXPECT_FALSE(PackReadPassPhrase("", "PACK_TEST_PHRASE", phrase, error));
  EXPECT_NE(std::string::npos, error.find("PACK_TEST_PHRASE")) << error;
}

// What seal and encrypt refuse to make anything under, and why.
TEST(PassPhrase, ANewOneIsNeitherEmptyNorHoldsANul) {
  // Phrases with a NUL are built with an explicit length, since a plain literal would end at the
  // first NUL and test a shorter phrase.
  const struct {
    std::string phrase;
    const char* reason;  // null: accepted
  } cases[] = {{"", "empty"},
               {std::string("a\0b", 3), "NUL"},
               {std::string("\0", 1), "NUL"},
               {std::string("phrase\0", 7), "NUL"},
               {"x", nullptr},
               {" ", nullptr},
               {"\xff\x01 any other bytes\n", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phrase.size());
    std::string error;
    EXPECT_EQ(c.reason == nullptr, PackCheckNewPassPhrase(c.phrase, error));
    if (c.reason != nullptr) {
      EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
  }
}

TEST(PassPhrase, MissingFileIsNamed) {
  std::string phrase, error;
  EXPECT_FALSE(PackReadPassPhrase("/nonexistent/phrase", "", phrase, error));
  EXPECT_EQ(0u, error.find("/nonexistent/phrase: ")) << error;
}

}  // namespace
