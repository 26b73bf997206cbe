// CEncryptedEmbeddedFile: deciphering buffers and resources.
#include "embedded/EncryptedEmbeddedFile.h"

#include "embedded/EmbeddedZip.h"
#include "embedded/Md5Digest.h"
#include "tools/fixtures/Fixtures.h"
#include "tools/fixtures/DemoArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

typedef std::vector<BYTE> Bytes;

const BYTE kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// An encrypted view whose buffer can be looked at, past its length too.
class CTestEncrypted : public CEncryptedEmbeddedFile {
 public:
  // Copies as many bytes as asked for without checking the length, so that tests can look at the
  // padding behind the content. The buffer must really be that long.
  Bytes Held(size_t bytes) const { return Bytes(m_pBuffer, m_pBuffer + bytes); }
  const BYTE* Buffer() const { return m_pBuffer; }
};

// The seed fixes the sequence, so a failure can be repeated with the same bytes.
Bytes RandomBytes(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (BYTE& b : bytes) b = BYTE(random());
  return bytes;
}

// Rounds the size up to whole blocks of 8 and fills with zeros: 13 bytes become (13 + 7) / 8 * 8 =
// 16. Each block is enciphered independently of the others. The argument is taken by value because
// it is resized here.
Bytes Encipher(Bytes plain, const BYTE* key) {
  plain.resize((plain.size() + 7) / 8 * 8, 0);
  Bytes cipher(plain.size());
  for (size_t i = 0; i < plain.size(); i += 8) XteaEncipherBlock(key, &plain[i], &cipher[i]);
  return cipher;
}

Bytes FixtureKey() {
  CMd5Digest md5;
  // The digest is copied into a vector before md5 goes out of scope.
  const BYTE* key = md5.DigestString(kFixturePassPhrase);
  return Bytes(key, key + 16);
}

TEST(EncryptedEmbeddedFileDecrypt, GivesBackEncipheredBlocks) {
  for (size_t length : {8u, 64u, 72u, 2024u}) {
    SCOPED_TRACE(length);
    const Bytes plain = RandomBytes(length, unsigned(length));
    Bytes cipher = Encipher(plain, kKey);
    BYTE placeholder = 0;
    CTestEncrypted file;
    // DecryptBuffer refuses a closed object, so a single attached byte is enough to open it. The
    // deciphered content then replaces the placeholder.
    file.AttachBuffer(&placeholder, 1);
    ASSERT_TRUE(file.DecryptBuffer(cipher.data(), int(length), kKey));
    EXPECT_EQ(int(length), file.GetLength());
    EXPECT_EQ(plain, file.Held(length));
    // Sixteen zero bytes follow the content, beyond the length that the object reports.
    EXPECT_EQ(Bytes(16, 0), Bytes(file.Buffer() + length, file.Buffer() + length + 16));
  }
}

TEST(EncryptedEmbeddedFileDecrypt, ShortLastBlockIsPaddedWithZeros) {
  const Bytes source = RandomBytes(13, 7);
  BYTE last[8] = {0};
  // The expected second block: bytes 8 to 12 of the source followed by three zeros, which is what
  // the object must decipher for a source of 13 bytes.
  memcpy(last, &source[8], 5);
  BYTE expected[16];
  XteaDecipherBlock(kKey, &source[0], expected);
  XteaDecipherBlock(kKey, last, expected + 8);

  BYTE placeholder = 0;
  CTestEncrypted file;
  file.AttachBuffer(&placeholder, 1);
  ASSERT_TRUE(file.DecryptBuffer(source.data(), 13, kKey));
  // The length stays that of the source although two whole blocks, 16 bytes, were deciphered. The
  // closing zeros therefore start at offset 16 and not at 13.
  EXPECT_EQ(13, file.GetLength());
  EXPECT_EQ(Bytes(expected, expected + 16), file.Held(16));
  EXPECT_EQ(Bytes(16, 0), Bytes(file.Buffer() + 16, file.Buffer() + 32));
}

TEST(EncryptedEmbeddedFileDecrypt, OwnBufferAsSourceGivesTheSameResult) {
  const Bytes plain = RandomBytes(40, 3);
  const Bytes cipher = Encipher(plain, kKey);
  CTestEncrypted file;
  Bytes attached = cipher;
  file.AttachBuffer(attached.data(), int(attached.size()));
  ASSERT_TRUE(file.DecryptBuffer(cipher.data(), int(cipher.size()), kKey));
  // Saved before the second call, which replaces the buffer it was read from. That call gets the
  // object's own buffer as its source, so the old buffer must not be released until the new one is
  // filled.
  const Bytes fromCopy = file.Held(cipher.size());
  // Now the object owns its buffer; decipher it in place of itself.
  ASSERT_TRUE(file.DecryptBuffer(file.Buffer(), file.GetLength(), kKey));
  Bytes twice(cipher.size());
  // The second call deciphers bytes that are already plain; doing the same block by block gives
  // the expected result.
  for (size_t i = 0; i < fromCopy.size(); i += 8) XteaDecipherBlock(kKey, &fromCopy[i], &twice[i]);
  EXPECT_EQ(plain, fromCopy);
  EXPECT_EQ(twice, file.Held(cipher.size()));
  EXPECT_EQ(cipher, attached) << "attached bytes are never written";
}

TEST(EncryptedEmbeddedFileDecrypt, RefusesBadArgumentsAndChangesNothing) {
  Bytes bytes = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  CTestEncrypted closed;
  EXPECT_FALSE(closed.DecryptBuffer(bytes.data(), 8, kKey));
  EXPECT_EQ(-1, closed.SeekToStart());

  CTestEncrypted file;
  file.AttachBuffer(bytes.data(), 8);
  const struct {
    const BYTE* source;
    int length;
    const BYTE* key;
  } cases[] = {{nullptr, 8, kKey},
               {bytes.data(), 0, kKey},
               {bytes.data(), -8, kKey},
               {bytes.data(), 8, nullptr}};
  for (const auto& c : cases) {
    EXPECT_FALSE(file.DecryptBuffer(c.source, c.length, c.key));
    // Compares the pointer, not only the bytes: a refused call must leave the attached buffer
    // itself in place.
    EXPECT_EQ(bytes.data(), file.Buffer());
    EXPECT_EQ(8, file.GetLength());
  }
}

TEST(EncryptedEmbeddedFileDecrypt, PositionStaysWithinAShorterContent) {
  Bytes bytes(32, 'x');
  CTestEncrypted file;
  file.AttachBuffer(bytes.data(), 32);
  ASSERT_EQ(30, file.Seek(30, 0));
  // The new content has 8 bytes while the position was 30, so it is pulled back to 8, the end, and
  // the read below finds 0 bytes left.
  ASSERT_TRUE(file.DecryptBuffer(bytes.data(), 8, kKey));
  EXPECT_EQ(8, file.GetPosition());
  EXPECT_EQ(0, file.Read(nullptr, 0));
}

TEST(EncryptedEmbeddedFileOpen, DeciphersTheResourceIntoAnArchive) {
  const Bytes key = FixtureKey();
  const ZipBytes plain = DemoArchiveBytes();
  // The resource holds whole blocks, so its length is the archive's size rounded up to a multiple
  // of 8, with up to 7 zero bytes at the end. The archive must still open with them attached.
  const int padded = int((plain.size() + 7) / 8 * 8);
  BYTE* buffer = nullptr;
  int length = 0;
  {
    CEncryptedEmbeddedFile file;
    ASSERT_TRUE(file.OpenWithKey(nullptr, "DEMOENC", "BINARY", key.data()));
    EXPECT_EQ(0, file.GetPosition());
    // Detaching makes the buffer the caller's but does not reset the length, which can still be
    // asked for afterwards.
    buffer = file.DetachBuffer();
    length = file.GetLength();
  }  // destroying the object leaves the detached buffer alone
  ASSERT_NE(nullptr, buffer);
  ASSERT_EQ(padded, length);
  EXPECT_EQ(Bytes(plain.begin(), plain.end()), Bytes(buffer, buffer + plain.size()));
  EXPECT_EQ(Bytes(size_t(padded) - plain.size(), 0), Bytes(buffer + plain.size(), buffer + padded));
  CEmbeddedZip zip;
  zip.AttachBuffer(buffer, length);
  EXPECT_EQ(11, zip.GetMemberCount());
  // The view has to let go of the buffer before it is deleted. A deciphered buffer is released
  // with delete[], unlike the blocks from CEmbeddedZip, which take free.
  zip.Close();
  delete[] buffer;
}

TEST(EncryptedEmbeddedFileOpen, KeyOffByOneBitStillOpensButGivesNoArchive) {
  Bytes key = FixtureKey();
  key[5] ^= 0x10;
  CEncryptedEmbeddedFile file;
  // The cipher carries no check value, so a wrong key is not noticed here: the call succeeds and
  // delivers useless bytes. Only the archive check further down tells the difference.
  ASSERT_TRUE(file.OpenWithKey(nullptr, "DEMOENC", "BINARY", key.data()));
  BYTE* buffer = file.DetachBuffer();
  const ZipBytes plain = DemoArchiveBytes();
  EXPECT_NE(0, memcmp(buffer, plain.data(), 8));
  CEmbeddedZip zip;
  zip.AttachBuffer(buffer, file.GetLength());
  EXPECT_EQ(-1, zip.GetMemberCount());
  zip.Close();
  delete[] buffer;
}

TEST(EncryptedEmbeddedFileOpen, FailsClosedForMissingArgumentsOrResource) {
  const struct {
    LPCSTR name;
    LPCSTR type;
    const BYTE* key;
  } cases[] = {{"MISSING", "BINARY", kKey},
               {nullptr, "BINARY", kKey},
               {"DEMOENC", nullptr, kKey},
               {"DEMOENC", "BINARY", nullptr}};
  for (const auto& c : cases) {
    CEncryptedEmbeddedFile file;
    // Opens another resource first, so that a failed OpenWithKey must close it and not leave the
    // old content readable.
    ASSERT_TRUE(file.Open(nullptr, "FIVE", "BINARY"));
    EXPECT_FALSE(file.OpenWithKey(nullptr, c.name, c.type, c.key));
    EXPECT_EQ(-1, file.SeekToEnd());
  }
}

TEST(EncryptedEmbeddedFileOpen, EmptyResourceStaysOpenUndeciphered) {
  CEncryptedEmbeddedFile file;
  // FALSE does not always mean closed: with no bytes to decipher the call fails, but the object
  // stays open with length 0. SeekToEnd tells the cases apart, 0 here against -1 for a closed
  // object.
  EXPECT_FALSE(file.OpenWithKey(nullptr, "EMPTY", "BINARY", kKey));
  EXPECT_EQ(0, file.SeekToEnd()) << "open, with the bytes as loaded";
}

}  // namespace
