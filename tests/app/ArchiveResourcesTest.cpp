// The archives made at build time: "IDU_ZIP" holds the eleven demo members
// of resources/archive/members.txt exactly as a Windows zip tool stores them, and "IDU_ENC"
// deciphers under the default pass phrase's digest to "IDU_ZIP" plus zero padding;
// "IDU_SEALED", sealed deterministically, opens under it to "IDU_ZIP".
#include "app/DefaultPassPhrase.h"
#include "embedded/EmbeddedFile.h"
#include "embedded/EmbeddedTextFile.h"
#include "embedded/EmbeddedZip.h"
#include "embedded/EncryptedEmbeddedFile.h"
#include "embedded/Md5Digest.h"
#include "embedded/SealedEmbeddedFile.h"

#include "tools/fixtures/DemoArchive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

// The end record takes 22 bytes when it has no comment, so 1995 + 22 = 2017 is the whole archive.
const size_t kArchiveSize = 2017;
const size_t kEndRecordOffset = 1995;
// 2017 rounded up to a multiple of 8: 253 * 8 = 2024, which leaves 7 bytes of padding.
const size_t kEnciphered = 2024;

const std::vector<DemoMember>& Members() { return DemoMembers(); }

// Gives an empty vector when the resource cannot be opened, so callers check the size before they
// index into the bytes.
Bytes ResourceBytes(const char* name) {
  CEmbeddedFile file;
  if (!file.Open(NULL, name, "BINARY")) {
    return Bytes();
  }
  Bytes bytes(static_cast<size_t>(file.GetLength()));
  file.Read(bytes.data(), static_cast<int>(bytes.size()));
  return bytes;
}

// Little-endian reads without a bounds check: `at + 1` here, and `at + 3` in U32, must lie inside
// `b`. The bytes 50 4B 05 06 read through U32 as 0x06054B50.
unsigned U16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }
unsigned long U32(const Bytes& b, size_t at) {
  return U16(b, at) | static_cast<unsigned long>(U16(b, at + 2)) << 16;
}

class ArchiveResources : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests may read at the fixed
  // offsets without checking the size again.
  void SetUp() override {
    m_zip = ResourceBytes("IDU_ZIP");
    ASSERT_EQ(kArchiveSize, m_zip.size());
  }
  Bytes m_zip;
};

TEST_F(ArchiveResources, EndRecordAt1995DescribesElevenMembersAndNoComment) {
  ASSERT_EQ(0x06054B50ul, U32(m_zip, kEndRecordOffset));
  EXPECT_EQ(11u, U16(m_zip, kEndRecordOffset + 8));
  EXPECT_EQ(11u, U16(m_zip, kEndRecordOffset + 10));
  const unsigned long size = U32(m_zip, kEndRecordOffset + 12);
  const unsigned long offset = U32(m_zip, kEndRecordOffset + 16);
  // The central directory must end exactly where the end record starts, with no gap or overlap.
  EXPECT_EQ(kEndRecordOffset, offset + size);
  EXPECT_EQ(0u, U16(m_zip, kEndRecordOffset + 20));
}

// Walks the central directory and each member's local header: names,
// methods, attributes, the DOS stamp, and the NTFS block in central headers
// only.
TEST_F(ArchiveResources, HeadersCarryTheTableAndTheWindowsToolStamps) {
  size_t central = U32(m_zip, kEndRecordOffset + 16);
  for (const DemoMember& row : Members()) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(0x02014B50ul, U32(m_zip, central));
    const unsigned nameLength = U16(m_zip, central + 28);
    const unsigned extraLength = U16(m_zip, central + 30);
    // The name follows the 46 fixed bytes of a central header; the extra field comes after the
    // name.
    EXPECT_EQ(std::string(row.name),
              std::string(m_zip.begin() + central + 46, m_zip.begin() + central + 46 + nameLength));
    EXPECT_EQ(static_cast<unsigned>(row.method), U16(m_zip, central + 10));
    // Hours, minutes and two-second steps in 5, 6 and 5 bits: 0x50E8 is 10, 7 and 8, and 8 * 2
    // gives 16 seconds.
    EXPECT_EQ(0x50E8u, U16(m_zip, central + 12));  // 10:07:16
    // Years since 1980, month and day in 7, 4 and 5 bits: 0x36DD is 27, 6 and 29.
    EXPECT_EQ(0x36DDu, U16(m_zip, central + 14));  // 2007-06-29
    EXPECT_EQ(row.content.size(), U32(m_zip, central + 24));
    EXPECT_EQ(row.directory ? 0x10ul : 0x20ul, U32(m_zip, central + 38));
    // A 4-byte block header (tag and data size) and 32 bytes of data: one NTFS block fills the
    // field.
    ASSERT_EQ(36u, extraLength);
    EXPECT_EQ(0x000Au, U16(m_zip, central + 46 + nameLength));
    EXPECT_EQ(32u, U16(m_zip, central + 46 + nameLength + 2));

    const size_t local = U32(m_zip, central + 42);
    ASSERT_EQ(0x04034B50ul, U32(m_zip, local));
    EXPECT_EQ(0u, U16(m_zip, local + 28)) << "local headers carry no extra field";
    // The last term is the length of the member's comment, which also lies before the next header.
    central += 46 + nameLength + extraLength + U16(m_zip, central + 32);
  }
  // Ending here shows that the rows account for the whole directory; an extra header would leave
  // `central` short.
  EXPECT_EQ(kEndRecordOffset, central);
}

TEST_F(ArchiveResources, EveryMemberUnzipsToItsBytes) {
  CEmbeddedZip zip;
  ASSERT_TRUE(zip.Open(NULL, "IDU_ZIP", "BINARY"));
  ASSERT_EQ(11, zip.GetMemberCount());
  // The index pairs both lists, so the archive must hold its members in the table's order.
  for (int i = 0; i < 11; ++i) {
    const DemoMember& row = Members()[i];
    SCOPED_TRACE(row.name);
    ZipMemberInfo info;
    std::memset(&info, 0, sizeof(info));
    ASSERT_TRUE(zip.GetMemberInfo(i, &info));
    EXPECT_STREQ(row.name, info.name);
    if (row.directory) {
      EXPECT_NE(0u, info.attributes & 0x10);
      continue;
    }
    BYTE* bytes = zip.UnzipMember(i);
    ASSERT_NE(nullptr, bytes);
    // Built with an explicit length, so that zero bytes inside a member are compared too.
    EXPECT_EQ(row.content, std::string(reinterpret_cast<char*>(bytes), info.uncompressedSize));
    std::free(bytes);
  }
}

// The key is made as the program makes it: the digest of the pass phrase.
TEST(EncryptedArchiveResource, DeciphersUnderTheDefaultKeyToTheArchivePlusPadding) {
  const Bytes plain = ResourceBytes("IDU_ZIP");
  ASSERT_EQ(kArchiveSize, plain.size());
  ASSERT_EQ(kEnciphered, ResourceBytes("IDU_ENC").size());

  CMd5Digest digest;
  const BYTE* key = digest.DigestString(PANDREL_DEFAULT_PASSPHRASE);
  ASSERT_NE(nullptr, key);
  CEncryptedEmbeddedFile file;
  ASSERT_TRUE(file.OpenWithKey(NULL, "IDU_ENC", "BINARY", key));
  ASSERT_EQ(static_cast<int>(kEnciphered), file.GetLength());
  Bytes deciphered(kEnciphered);
  file.Read(deciphered.data(), static_cast<int>(deciphered.size()));

  Bytes expected(plain);
  expected.resize(kEnciphered, 0);
  EXPECT_EQ(expected, deciphered);
}

TEST(EncryptedArchiveResource, AnotherPassPhraseGivesNoArchive) {
  CMd5Digest digest;
  const std::string other = std::string(PANDREL_DEFAULT_PASSPHRASE) + "x";
  const BYTE* key = digest.DigestString(other.c_str());
  CEncryptedEmbeddedFile file;
  // Opening succeeds under a wrong key as well; the difference shows only when the result is read
  // as an archive.
  ASSERT_TRUE(file.OpenWithKey(NULL, "IDU_ENC", "BINARY", key));
  // The detached buffer is this test's to free, after the zip that reads from it is closed.
  BYTE* buffer = file.DetachBuffer();
  CEmbeddedZip zip;
  zip.AttachBuffer(buffer, file.GetLength());
  EXPECT_EQ(-1, zip.GetMemberCount());
  zip.Close();
  delete[] buffer;
}

// Sealed reproducibly under the program's default pass phrase (its first
// 198 bytes, as for IDU_ENC): it opens to the plain archive, and sealing the
// plain archive again deterministically gives the resource's very bytes.
TEST_F(ArchiveResources, TheSealedArchiveOpensAndSealsTheSameAgain) {
  const std::string phrase = std::string(PANDREL_DEFAULT_PASSPHRASE).substr(0, 198);
  const Bytes sealed = ResourceBytes("IDU_SEALED");
  CSealKey key;
  ASSERT_TRUE(key.SetPassPhraseText(phrase.c_str()));
  CSealedEmbeddedFile file;
  ASSERT_TRUE(file.OpenWithKey(NULL, "IDU_SEALED", "BINARY", key))
      << SealStatusText(file.GetStatus());
  Bytes plain(static_cast<size_t>(file.GetLength()));
  file.Read(plain.data(), file.GetLength());
  EXPECT_EQ(m_zip, plain);

  SealHeader header;
  ASSERT_EQ(SEAL_HEADER_OK, SealReadHeader(sealed.data(), DWORD(sealed.size()), &header));
  Bytes again(SealSealedSize(DWORD(m_zip.size())));
  // The iteration count comes from the resource's own header, since another count would not
  // reproduce its bytes.
  ASSERT_TRUE(SealSealDeterministic(key, header.iterations, m_zip.data(), DWORD(m_zip.size()),
                                    again.data()));
  EXPECT_EQ(sealed, again);
}

}  // namespace
