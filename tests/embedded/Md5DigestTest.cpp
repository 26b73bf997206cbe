// CMd5Digest: RFC 1321 vectors, pieces, block boundaries, states.
#include "embedded/Md5Digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One message and its digest in upper-case hex, the letter case GetHexDigest is expected to give.
struct Case {
  std::string message;
  const char* hex;
};

// MD5 closes a message with a 0x80 byte and an 8-byte length, so 55 bytes still fit one 64-byte
// block (55 + 1 + 8) while 56 spill into a second. No message holds a zero byte, which lets
// DigestString take them as C strings.
std::vector<Case> Cases() {
  return {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
      // Around the block boundaries: the closing bytes take one block or two.
      {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
      {std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
      {std::string(63, 'a'), "B06521F39153D618550606BE297466D5"},
      {std::string(64, 'a'), "014842D480B571495A4A0363793F7367"},
      {std::string(65, 'a'), "C743A45E0D2E6A95CB859ADAE0248435"},
  };
}

// High nibble first, so byte 0xD4 gives "D4". It works from the raw bytes and so checks them apart
// from GetHexDigest.
std::string Hex(const BYTE* digest) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (int i = 0; i < 16; ++i) {
    hex += digits[digest[i] >> 4];
    hex += digits[digest[i] & 15];
  }
  return hex;
}

TEST(Md5Digest, DigestStringGivesTheRfcDigests) {
  // One object serves the whole table, so state left over from one message would spoil the next
  // digest.
  CMd5Digest md5;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.message.size());
    const BYTE* digest = md5.DigestString(c.message.c_str());
    ASSERT_NE(nullptr, digest);
    EXPECT_STREQ(c.hex, md5.GetHexDigest());
    EXPECT_EQ(c.hex, Hex(digest)) << "the raw bytes are A, B, C, D little-endian";
  }
}

TEST(Md5Digest, AnySplitIntoPiecesGivesTheSameDigest) {
  for (const Case& c : Cases()) {
    // Cuts at 0 and at the full size leave one piece empty; for the empty message both are, and
    // Final must still give a digest.
    for (size_t cut = 0; cut <= c.message.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << c.message.size() << " cut at " << cut);
      CMd5Digest md5;
      ASSERT_TRUE(md5.Update(c.message.data(), int(cut)));
      ASSERT_TRUE(md5.Update(c.message.data() + cut, int(c.message.size() - cut)));
      ASSERT_NE(nullptr, md5.Final());
      EXPECT_STREQ(c.hex, md5.GetHexDigest());
    }
  }
}

TEST(Md5Digest, LongMessageInOddPieces) {
  std::string message;
  for (int i = 0; i < 4096 * 256; ++i) message += char(i & 255);
  CMd5Digest md5;
  // Piece sizes run 1, 8, 57, 400, 801 and stay within 1 to 1000, so the loop always advances; min
  // trims the last piece to what is left.
  for (size_t at = 0, piece = 1; at < message.size(); at += piece, piece = piece * 7 % 1000 + 1)
    md5.Update(message.data() + at, int(std::min(piece, message.size() - at)));
  md5.Final();
  EXPECT_STREQ("C35CC7D8D91728A0CB052831BC4EF372", md5.GetHexDigest());
}

TEST(Md5Digest, FinalWithNothingCollectedReturnsNull) {
  CMd5Digest md5;
  EXPECT_EQ(nullptr, md5.Final());
  EXPECT_STREQ("", md5.GetHexDigest());
  md5.UpdateString("abc");
  ASSERT_NE(nullptr, md5.Final());
  // A second Final has nothing to close, yet the hex of the finished message stays readable.
  EXPECT_EQ(nullptr, md5.Final());
  EXPECT_STREQ("900150983CD24FB0D6963F7D28E17F72", md5.GetHexDigest());
}

TEST(Md5Digest, UpdateAfterFinalStartsANewMessage) {
  CMd5Digest md5;
  md5.DigestString("abc");
  ASSERT_TRUE(md5.Update("a", 1));
  EXPECT_STREQ("", md5.GetHexDigest()) << "the previous digest is cleared";
  md5.Final();
  EXPECT_STREQ("0CC175B9C0F1B6A831C399E269772661", md5.GetHexDigest());
}

TEST(Md5Digest, BadArgumentsChangeNothing) {
  CMd5Digest md5;
  ASSERT_TRUE(md5.Update("a", 1));
  EXPECT_FALSE(md5.Update("bc", -1));
  EXPECT_FALSE(md5.Update(nullptr, 2));
  EXPECT_FALSE(md5.UpdateString(nullptr));
  EXPECT_TRUE(md5.Update(nullptr, 0));
  // The refused calls must leave the collected "a" alone, so that "bc" completes "abc".
  ASSERT_TRUE(md5.Update("bc", 2));
  md5.Final();
  EXPECT_STREQ("900150983CD24FB0D6963F7D28E17F72", md5.GetHexDigest());

  // Unlike a refused Update, a null DigestString leaves no earlier digest behind.
  EXPECT_EQ(nullptr, md5.DigestString(nullptr));
  EXPECT_STREQ("", md5.GetHexDigest());
}

TEST(Md5Digest, EmptyUpdateStartsTheEmptyMessage) {
  CMd5Digest md5;
  // A zero-length Update counts as starting a message, which separates this case from Final on a
  // fresh object.
  ASSERT_TRUE(md5.Update("", 0));
  ASSERT_NE(nullptr, md5.Final());
  EXPECT_STREQ("D41D8CD98F00B204E9800998ECF8427E", md5.GetHexDigest());
}

}  // namespace
