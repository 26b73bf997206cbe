// CSealedEmbeddedFile and CSealKey: resources sealed at build time by
// pandrel-pack (OpenSSL on the build machine) opened by the library of this
// platform, and a table of faults, each a clean failure with the object
// closed.  The fixtures use the lowest iteration count, 10,000, so that
// every byte can be flipped in turn.
#include "embedded/SealedEmbeddedFile.h"

#include "embedded/EmbeddedTextFile.h"
#include "embedded/EmbeddedZip.h"
#include "tools/fixtures/DemoArchive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

typedef std::vector<BYTE> Bytes;

// Comes from the build as a macro. The sealed resources must have been made with the same phrase,
// or the opens that expect success fail.
const char kPhrase[] = SEAL_FIXTURE_PASSPHRASE;
// 10,000 is 0x2710, stored little-endian as 10 27 00 00; the table of flipped bytes below depends
// on those four bytes.
const DWORD kFixtureIterations = 10000;

// The bytes of a resource as stored.
Bytes Resource(const char* name) {
  CEmbeddedFile file;
  // A missing resource looks the same as an empty one here. SetUp's size check catches that for
  // the two resources the fixture holds.
  if (!file.Open(NULL, name, "BINARY")) return Bytes();
  Bytes bytes(size_t(file.GetLength()), 0);
  if (!bytes.empty()) file.Read(bytes.data(), file.GetLength());
  return bytes;
}

// Seeks to the start first, so the result does not depend on what was read before. An empty file
// skips Read, as data() may then be null.
Bytes Content(CEmbeddedFile& file) {
  Bytes bytes(size_t(file.GetLength()), 0);
  file.SeekToStart();
  if (!bytes.empty()) file.Read(bytes.data(), file.GetLength());
  return bytes;
}

// Lowest byte first: 9,999 is 0x270F and is stored as 0F 27 00 00.
void StoreLittle(Bytes& bytes, size_t at, DWORD value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = BYTE(value >> (8 * i));
}

// A failed open: the status, and an object that holds nothing.
void ExpectClosed(CSealedEmbeddedFile& file, SealStatus status) {
  EXPECT_EQ(status, file.GetStatus());
  EXPECT_EQ(0, file.GetLength());
  EXPECT_EQ(nullptr, file.DetachBuffer());
  EXPECT_EQ(nullptr, file.DuplicateBuffer());
  // This is where a closed object differs from one opened on an empty text: seeking gives -1
  // rather than 0, and both buffer calls give null.
  EXPECT_EQ(-1, file.SeekToStart());
  BYTE byte = 0x5A;
  EXPECT_EQ(0, file.Read(&byte, 1));
}

// GoogleTest builds a new fixture for each test, so m_key starts underived every time and is
// shared only within one test.
class SealedEmbeddedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_key.SetPassPhraseText(kPhrase));
    m_sealed = Resource("SEALTEXT");
    m_plain = Resource("SEALPLAIN");
    // Ties the two resources together: the sealed one must be exactly the size that sealing the
    // plain one gives. A failure here keeps the test body from running.
    ASSERT_EQ(SealSealedSize(DWORD(m_plain.size())), m_sealed.size());
  }

  // Opens the good fixture first, so that a failure is seen to close what
  // the object held; then opens `bytes`.
  BOOL OpenAfterGood(CSealedEmbeddedFile& file, const Bytes& bytes) {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a BOOL.
    EXPECT_TRUE(file.OpenSealedBytes(m_sealed.data(), DWORD(m_sealed.size()), m_key));
    return file.OpenSealedBytes(bytes.data(), DWORD(bytes.size()), m_key);
  }

  CSealKey m_key;
  Bytes m_sealed;
  Bytes m_plain;
};

TEST_F(SealedEmbeddedFile, OpensTheResourcesThePackerSealed) {
  CSealedEmbeddedFile file;
  ASSERT_TRUE(file.OpenWithPassPhrase(NULL, "SEALTEXT", "BINARY", kPhrase));
  EXPECT_EQ(SEAL_OPENED, file.GetStatus());
  EXPECT_EQ(m_plain, Content(file));

  // The zip view over the detached plain bytes, as over a deciphered XTEA
  // resource.
  ASSERT_TRUE(file.OpenWithPassPhrase(NULL, "SEALZIP", "BINARY", kPhrase));
  EXPECT_EQ(Resource("DEMOZIP"), Content(file));
  // Taken while the file still holds the buffer, since the zip view needs the length along with
  // the pointer.
  const int length = file.GetLength();
  // Detaching hands the array to the test, which must release it with delete[]; a copy from
  // DuplicateBuffer is released with free instead.
  BYTE* plain = file.DetachBuffer();
  ASSERT_NE(nullptr, plain);
  {
    // The inner block ends the zip view before the bytes it was attached to are deleted.
    CEmbeddedZip zip;
    zip.AttachBuffer(plain, length);
    EXPECT_EQ(int(DemoMembers().size()), zip.GetMemberCount());
  }
  file.Close();
  delete[] plain;
}

TEST_F(SealedEmbeddedFile, TheTextViewReadsThePlainText) {
  CSealedEmbeddedFile file;
  ASSERT_TRUE(file.OpenWithKey(NULL, "SEALTEXT", "BINARY", m_key));
  BYTE* bytes = file.DuplicateBuffer();
  ASSERT_NE(nullptr, bytes);
  CEmbeddedTextFile text;
  ASSERT_TRUE(text.SetText(bytes, file.GetLength(), ConvertNone, BomKeep));
  // Freed before the first line is read, so the test relies on the text object having its own copy
  // by now.
  free(bytes);
  char line[64];
  text.ReadLine(line, sizeof(line));
  EXPECT_STREQ("A sealed fixture.", line);
  text.ReadLine(line, sizeof(line));
  EXPECT_STREQ("Its second line.", line);
}

TEST_F(SealedEmbeddedFile, AnEmptyPlainTextOpens) {
  CSealedEmbeddedFile file;
  ASSERT_TRUE(file.OpenWithKey(NULL, "SEALEMPTY", "BINARY", m_key));
  EXPECT_EQ(SEAL_OPENED, file.GetStatus());
  EXPECT_EQ(0, file.GetLength());
  EXPECT_EQ(0, file.SeekToEnd());
  // An empty text still yields a buffer, with a zero byte at index 0; null is kept for an object
  // that holds nothing.
  BYTE* copy = file.DuplicateBuffer();
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(0, copy[0]);
  free(copy);
}

// A missing name, a missing type and a null for either give the same status. A resource that
// exists but is not in the sealed format gives another, even at 5 bytes ("FIVE") or at none
// ("EMPTY").
TEST_F(SealedEmbeddedFile, SaysWhatIsNotThereOrNotSealed) {
  struct Case {
    const char* name;
    const char* type;
    SealStatus status;
  };
  const Case cases[] = {
      {"NOSUCH", "BINARY", SEAL_NOT_FOUND},   {"SEALTEXT", "TEXT", SEAL_NOT_FOUND},
      {nullptr, "BINARY", SEAL_NOT_FOUND},    {"SEALTEXT", nullptr, SEAL_NOT_FOUND},
      {"FIVE", "BINARY", SEAL_NOT_SEALED},    {"EMPTY", "BINARY", SEAL_NOT_SEALED},
      {"DEMOENC", "BINARY", SEAL_NOT_SEALED}, {"DEMOZIP", "BINARY", SEAL_NOT_SEALED},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name == nullptr ? "(null name)" : test.name);
    CSealedEmbeddedFile file;
    // Starts from an open object, so that the failed open has something to close.
    ASSERT_TRUE(file.OpenWithKey(NULL, "SEALTEXT", "BINARY", m_key));
    EXPECT_FALSE(file.OpenWithKey(NULL, test.name, test.type, m_key));
    ExpectClosed(file, test.status);
  }
  CSealedEmbeddedFile file;
  // A null pass phrase is reported as not found although the resource exists; an empty one, in the
  // next test, counts as a wrong key.
  EXPECT_FALSE(file.OpenWithPassPhrase(NULL, "SEALTEXT", "BINARY", nullptr));
  ExpectClosed(file, SEAL_NOT_FOUND);
}

TEST_F(SealedEmbeddedFile, AWrongPassPhraseIsRefused) {
  const std::string right = kPhrase;
  // Near misses: nothing, one character short, a space added, the first character replaced. They
  // are wrong only while the real phrase does not itself begin with X.
  const std::string wrong[] = {"", right.substr(0, right.size() - 1), right + " ",
                               "X" + right.substr(1), "wrong"};
  for (const std::string& phrase : wrong) {
    SCOPED_TRACE(phrase);
    CSealedEmbeddedFile file;
    ASSERT_TRUE(file.OpenWithKey(NULL, "SEALTEXT", "BINARY", m_key));
    EXPECT_FALSE(file.OpenWithPassPhrase(NULL, "SEALTEXT", "BINARY", phrase.c_str()));
    ExpectClosed(file, SEAL_WRONG_KEY);
  }
}

// Each byte flipped in turn.  Which check refuses it depends on the field:
// the header's fixed bytes and its length fail before any key is derived,
// every other byte fails the tag.
TEST_F(SealedEmbeddedFile, EveryFlippedByteIsRefused) {
  // Half-open: from is included and to is not, so each range starts where the one before it ended.
  struct Range {
    size_t from, to;
    SealStatus status;
  };
  const size_t tag = m_sealed.size() - kSealTagSize;
  // With 10 27 00 00 stored, a low-bit flip gives 0x2711 or 0x12710, which lie within the bounds
  // and derive another key, or 0x2610 or 0x1002710, which fall below the minimum or above the
  // maximum and stop at the header.
  const Range ranges[] = {
      {0, 12, SEAL_NOT_SEALED},                // magic, version, derivation, cipher, reserved
      {12, 13, SEAL_WRONG_KEY},                // iterations 10,001
      {13, 14, SEAL_NOT_SEALED},               // iterations 9,744
      {14, 15, SEAL_WRONG_KEY},                // iterations 75,536
      {15, 16, SEAL_NOT_SEALED},               // iterations 16,787,216
      {16, 44, SEAL_WRONG_KEY},                // salt, nonce
      {44, 48, SEAL_NOT_SEALED},               // length
      {48, tag, SEAL_WRONG_KEY},               // cipher text
      {tag, m_sealed.size(), SEAL_WRONG_KEY},  // tag
  };
  size_t checked = 0;
  for (const Range& range : ranges) {
    for (size_t at = range.from; at < range.to; ++at, ++checked) {
      SCOPED_TRACE("byte " + std::to_string(at));
      Bytes bytes = m_sealed;
      bytes[at] ^= 0x01;
      CSealedEmbeddedFile file;
      EXPECT_FALSE(OpenAfterGood(file, bytes));
      ExpectClosed(file, range.status);
    }
  }
  // A gap or an overlap in the table would make this count differ from the size.
  EXPECT_EQ(m_sealed.size(), checked);
}

TEST_F(SealedEmbeddedFile, EveryTruncationIsRefusedBeforeDeriving) {
  for (size_t size = 0; size < m_sealed.size(); ++size) {
    SCOPED_TRACE("size " + std::to_string(size));
    // A new key for each size, so that its derivation count starts at 0 and shows whether this one
    // open derived anything.
    CSealKey key;
    ASSERT_TRUE(key.SetPassPhraseText(kPhrase));
    CSealedEmbeddedFile file;
    // Only the size passed shrinks; the header keeps the full length, which is why a whole header
    // with too few bytes after it is a mismatch.
    EXPECT_FALSE(file.OpenSealedBytes(m_sealed.data(), DWORD(size), key));
    ExpectClosed(file, SEAL_NOT_SEALED);
    // Three stages as the size grows: 7 bytes cannot hold the magic, 47 cut the header short, and
    // from 48 on the header is whole but disagrees with the size.
    const SealHeaderCheck expected = size < kSealMagicSize    ? SEAL_HEADER_NO_MAGIC
                                     : size < kSealHeaderSize ? SEAL_HEADER_TRUNCATED
                                                              : SEAL_HEADER_LENGTH_MISMATCH;
    EXPECT_EQ(expected, file.GetHeaderCheck());
    EXPECT_EQ(0u, key.GetDerivationCount());
  }
}

// Each bound of the header, just past it: refused before any key is derived.
TEST_F(SealedEmbeddedFile, EachHeaderBoundIsRefusedBeforeDeriving) {
  // Each case changes one field of a good resource, so the reported check can be traced to that
  // field.
  struct Case {
    const char* name;
    size_t at;
    bool word;  // a little-endian word, else one byte
    DWORD value;
    SealHeaderCheck check;
  };
  // The "one short" case subtracts from this, so the plain fixture must not be empty.
  const DWORD length = DWORD(m_plain.size());
  // The largest lengths probe for wrap-around: 2^32-48 plus the 48-byte header is 0 in 32 bits, so
  // a check that adds in a DWORD could take the huge length for a small one.
  const Case cases[] = {
      {"version 0", 8, false, 0, SEAL_HEADER_UNKNOWN_VERSION},
      {"version 2", 8, false, 2, SEAL_HEADER_UNKNOWN_VERSION},
      {"derivation 0", 9, false, 0, SEAL_HEADER_UNKNOWN_VERSION},
      {"derivation 2", 9, false, 2, SEAL_HEADER_UNKNOWN_VERSION},
      {"cipher 0", 10, false, 0, SEAL_HEADER_UNKNOWN_VERSION},
      {"cipher 2", 10, false, 2, SEAL_HEADER_UNKNOWN_VERSION},
      {"reserved 1", 11, false, 1, SEAL_HEADER_UNKNOWN_VERSION},
      {"iterations 0", 12, true, 0, SEAL_HEADER_BAD_ITERATIONS},
      {"iterations 9,999", 12, true, kSealMinIterations - 1, SEAL_HEADER_BAD_ITERATIONS},
      {"iterations 10,000,001", 12, true, kSealMaxIterations + 1, SEAL_HEADER_BAD_ITERATIONS},
      {"iterations 2^32-1", 12, true, 0xFFFFFFFFu, SEAL_HEADER_BAD_ITERATIONS},
      {"length one short", 44, true, length - 1, SEAL_HEADER_LENGTH_MISMATCH},
      {"length one over", 44, true, length + 1, SEAL_HEADER_LENGTH_MISMATCH},
      {"length 0", 44, true, 0, SEAL_HEADER_LENGTH_MISMATCH},
      {"length 2^32-1", 44, true, 0xFFFFFFFFu, SEAL_HEADER_LENGTH_MISMATCH},
      {"length 2^32-48", 44, true, 0xFFFFFFFFu - 47, SEAL_HEADER_LENGTH_MISMATCH},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Bytes bytes = m_sealed;
    if (test.word)
      StoreLittle(bytes, test.at, test.value);
    else
      bytes[test.at] = BYTE(test.value);
    CSealKey key;
    ASSERT_TRUE(key.SetPassPhraseText(kPhrase));
    CSealedEmbeddedFile file;
    EXPECT_FALSE(file.OpenSealedBytes(bytes.data(), DWORD(bytes.size()), key));
    ExpectClosed(file, SEAL_NOT_SEALED);
    EXPECT_EQ(test.check, file.GetHeaderCheck());
    EXPECT_EQ(0u, key.GetDerivationCount());
  }
  // A byte more than the header's length says.
  Bytes longer = m_sealed;
  // The size must match exactly, so surplus bytes are refused just as missing ones are.
  longer.push_back(0);
  CSealedEmbeddedFile file;
  EXPECT_FALSE(OpenAfterGood(file, longer));
  ExpectClosed(file, SEAL_NOT_SEALED);
  EXPECT_EQ(SEAL_HEADER_LENGTH_MISMATCH, file.GetHeaderCheck());
}

// The fixtures were sealed with the lowest count the format accepts.
TEST_F(SealedEmbeddedFile, TheFixtureIsAtTheLowestIterationCount) {
  SealHeader header;
  ASSERT_EQ(SEAL_HEADER_OK, SealReadHeader(m_sealed.data(), DWORD(m_sealed.size()), &header));
  // Checked against both constants: the flip table expects 9,744 to be refused, which holds only
  // while 10,000 is the minimum.
  EXPECT_EQ(kFixtureIterations, header.iterations);
  EXPECT_EQ(kSealMinIterations, header.iterations);
}

// Resources sealed under one pass phrase and salt: one derivation opens
// them all; another salt derives again.
TEST(SealKey, DerivesOncePerPassPhraseAndSalt) {
  // One fixed salt for the three texts, so the sealer can keep its derived key. They then share an
  // AES key, and GCM needs a different nonce for each text under one key.
  const BYTE salt[kSealSaltSize] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const std::string texts[] = {"first resource", "", "a third, longer resource than the others"};
  std::vector<Bytes> sealed;
  CSealKey sealer;
  ASSERT_TRUE(sealer.SetPassPhraseText(kPhrase));
  for (const std::string& text : texts) {
    Bytes out(SealSealedSize(DWORD(text.size())), 0);
    ASSERT_TRUE(SealSeal(sealer, salt, kFixtureIterations,
                         reinterpret_cast<const BYTE*>(text.data()), DWORD(text.size()),
                         out.data()));
    sealed.push_back(out);
  }
  EXPECT_EQ(1u, sealer.GetDerivationCount());
  // A fresh nonce each time: the same plain text seals differently.
  EXPECT_NE(Bytes(sealed[0].begin() + 32, sealed[0].begin() + 44),
            Bytes(sealed[2].begin() + 32, sealed[2].begin() + 44));

  // A separate key object that has derived nothing yet, so its count covers the opening side
  // alone.
  CSealKey key;
  ASSERT_TRUE(key.SetPassPhraseText(kPhrase));
  for (size_t i = 0; i < sealed.size(); ++i) {
    SCOPED_TRACE(i);
    CSealedEmbeddedFile file;
    ASSERT_TRUE(file.OpenSealedBytes(sealed[i].data(), DWORD(sealed[i].size()), key));
    EXPECT_EQ(Bytes(texts[i].begin(), texts[i].end()), Content(file));
  }
  EXPECT_EQ(1u, key.GetDerivationCount());

  CSealedEmbeddedFile file;
  ASSERT_TRUE(file.OpenWithKey(NULL, "SEALTEXT", "BINARY", key));
  // The packer's resource carries a different salt, so the key kept for the three texts does not
  // fit and a second derivation is needed.
  EXPECT_EQ(2u, key.GetDerivationCount());
  // A new pass phrase forgets the key.
  ASSERT_TRUE(key.SetPassPhraseText("another"));
  // The salt is the same as in the open before, so the third derivation comes from the new phrase
  // alone. A wrong phrase costs a full derivation, because only the tag can show that it is wrong.
  EXPECT_FALSE(file.OpenWithKey(NULL, "SEALTEXT", "BINARY", key));
  EXPECT_EQ(SEAL_WRONG_KEY, file.GetStatus());
  EXPECT_EQ(3u, key.GetDerivationCount());
}

TEST(SealKey, WithoutAPassPhraseNothingOpens) {
  CSealKey key;
  EXPECT_FALSE(key.HasPassPhrase());
  // Null is refused and leaves the key without a phrase, so the open below fails before deriving,
  // with the same status as a missing resource.
  EXPECT_FALSE(key.SetPassPhraseText(nullptr));
  CSealedEmbeddedFile file;
  EXPECT_FALSE(file.OpenWithKey(NULL, "SEALTEXT", "BINARY", key));
  ExpectClosed(file, SEAL_NOT_FOUND);
  EXPECT_EQ(0u, key.GetDerivationCount());
}

TEST(SealSeal, RefusesCountsTheFormatRefuses) {
  const BYTE salt[kSealSaltSize] = {0};
  CSealKey key;
  ASSERT_TRUE(key.SetPassPhraseText(kPhrase));
  // Room for the header, the tag and one plain byte, exactly what a successful seal would fill, so
  // that the count is the one thing wrong.
  BYTE out[kSealHeaderSize + kSealTagSize + 1];
  const BYTE plain[1] = {7};
  // The cast gives the list a single element type, which the loop needs to deduce it. The values
  // lie just outside the accepted 10,000 to 10,000,000, plus 0.
  for (DWORD iterations : {DWORD(0), kSealMinIterations - 1, kSealMaxIterations + 1}) {
    SCOPED_TRACE(iterations);
    EXPECT_FALSE(SealSeal(key, salt, iterations, plain, 1, out));
  }
  // The bounds are tested before any work; otherwise the largest count would run ten million
  // iterations first.
  EXPECT_EQ(0u, key.GetDerivationCount());
}

// Seals each text under a salt of its own (its index in every byte).
std::vector<Bytes> SealEach(const std::vector<std::string>& texts) {
  CSealKey sealer;
  EXPECT_TRUE(sealer.SetPassPhraseText(kPhrase));
  std::vector<Bytes> sealed;
  for (size_t i = 0; i < texts.size(); ++i) {
    BYTE salt[kSealSaltSize];
    memset(salt, int(i + 1), sizeof(salt));
    Bytes out(SealSealedSize(DWORD(texts[i].size())), 0);
    EXPECT_TRUE(SealSeal(sealer, salt, kFixtureIterations,
                         reinterpret_cast<const BYTE*>(texts[i].data()), DWORD(texts[i].size()),
                         out.data()));
    sealed.push_back(out);
  }
  return sealed;
}

bool Opens(const Bytes& sealed, CSealKey& key) {
  CSealedEmbeddedFile file;
  return file.OpenSealedBytes(sealed.data(), DWORD(sealed.size()), key) != FALSE;
}

// The key keeps the last few salts' keys, the one used longest ago giving
// way: A, B, A derives twice, and a fifth salt pushes out the stalest.
TEST(SealKey, KeepsTheKeysOfTheLastFewSalts) {
  ASSERT_EQ(4, CSealKey::kKeptKeys);
  const std::vector<Bytes> sealed = SealEach({"zero", "one", "two", "three", "four"});
  CSealKey key;
  ASSERT_TRUE(key.SetPassPhraseText(kPhrase));
  struct Step {
    size_t resource;
    DWORD derivations;  // after opening it
  };
  const Step steps[] = {
      {0, 1}, {1, 2}, {0, 2},          // A, B, A
      {2, 3}, {3, 4}, {0, 4}, {3, 4},  // four kept: 0, 1, 2, 3
      {4, 5},                          // pushes out 1, the stalest
      {0, 5}, {2, 5}, {3, 5}, {4, 5},  // still kept
      {1, 6},                          // derived again
  };
  for (const Step& step : steps) {
    SCOPED_TRACE("resource " + std::to_string(step.resource));
    EXPECT_TRUE(Opens(sealed[step.resource], key));
    EXPECT_EQ(step.derivations, key.GetDerivationCount());
  }
}

// A key is kept only once a tag has proved it: a failed open, under a
// wrong pass phrase or over altered bytes, leaves nothing for the next.
TEST(SealKey, AFailedOpenKeepsNoKey) {
  const Bytes sealed = Resource("SEALTEXT");
  Bytes altered = sealed;
  altered[kSealHeaderSize] ^= 0x01;

  CSealKey wrong;
  ASSERT_TRUE(wrong.SetPassPhraseText("not the pass phrase"));
  EXPECT_FALSE(Opens(sealed, wrong));
  EXPECT_FALSE(Opens(sealed, wrong));
  EXPECT_EQ(2u, wrong.GetDerivationCount());

  CSealKey key;
  ASSERT_TRUE(key.SetPassPhraseText(kPhrase));
  EXPECT_FALSE(Opens(altered, key));
  EXPECT_TRUE(Opens(sealed, key));
  EXPECT_EQ(2u, key.GetDerivationCount());
  // Now proved: altered bytes under the same salt fail without deriving,
  // and leave the proved key kept.
  EXPECT_FALSE(Opens(altered, key));
  EXPECT_TRUE(Opens(sealed, key));
  EXPECT_EQ(2u, key.GetDerivationCount());

  BYTE out[kSealKeySize];
  CSealKey none;
  EXPECT_FALSE(none.KeyFor(sealed.data() + 16, kFixtureIterations, out));
  EXPECT_FALSE(key.KeyFor(nullptr, kFixtureIterations, out));
}

// Two threads share one key object over two resources with different
// salts, each opening both in turn: every open succeeds with the right
// bytes, and each salt is derived at most once per thread.
TEST(SealKeyThreads, OneKeyOpensTwoSaltsFromTwoThreads) {
  const Bytes sealed[2] = {Resource("SEALTEXT"), Resource("SEALZIP")};
  const Bytes plain[2] = {Resource("SEALPLAIN"), Resource("DEMOZIP")};
  ASSERT_NE(Bytes(sealed[0].begin() + 16, sealed[0].begin() + 32),
            Bytes(sealed[1].begin() + 16, sealed[1].begin() + 32));
  CSealKey key;
  ASSERT_TRUE(key.SetPassPhraseText(kPhrase));
  std::atomic<int> failures(0);
  auto work = [&](size_t first) {
    for (size_t i = 0; i < 40; ++i) {
      const size_t which = (first + i) % 2;
      CSealedEmbeddedFile file;
      if (!file.OpenSealedBytes(sealed[which].data(), DWORD(sealed[which].size()), key) ||
          Content(file) != plain[which])
        ++failures;
    }
  };
  std::thread one(work, 0), two(work, 1);
  one.join();
  two.join();
  EXPECT_EQ(0, failures.load());
  EXPECT_GE(key.GetDerivationCount(), 2u);
  EXPECT_LE(key.GetDerivationCount(), 4u);
  // Afterwards both keys are kept and right.
  const DWORD before = key.GetDerivationCount();
  for (const Bytes& bytes : sealed) EXPECT_TRUE(Opens(bytes, key));
  EXPECT_EQ(before, key.GetDerivationCount());
}

// The entry points a sealed view inherits that would read bytes unsealed
// refuse, through the base class too, and say why.
TEST_F(SealedEmbeddedFile, RefusesToOpenOrAttachUnsealed) {
  CSealedEmbeddedFile file;
  CEmbeddedFile& base = file;
  ASSERT_TRUE(file.OpenWithKey(NULL, "SEALTEXT", "BINARY", m_key));
  EXPECT_FALSE(base.Open(NULL, "SEALTEXT", "BINARY"));
  ExpectClosed(file, SEAL_NEEDS_PASS_PHRASE);

  ASSERT_TRUE(file.OpenWithKey(NULL, "SEALTEXT", "BINARY", m_key));
  base.AttachBuffer(m_sealed.data(), int(m_sealed.size()));
  ExpectClosed(file, SEAL_NEEDS_PASS_PHRASE);
  CSealedEmbeddedFile fresh;
  fresh.AttachBuffer(m_sealed.data(), int(m_sealed.size()));
  ExpectClosed(fresh, SEAL_NEEDS_PASS_PHRASE);
  EXPECT_STREQ("a sealed view opens only under a pass phrase",
               SealStatusText(SEAL_NEEDS_PASS_PHRASE));
}

TEST_F(SealedEmbeddedFile, CloseForgetsTheLastOpen) {
  CSealedEmbeddedFile file;
  ASSERT_TRUE(file.OpenWithKey(NULL, "SEALTEXT", "BINARY", m_key));
  ASSERT_EQ(SEAL_HEADER_OK, file.GetHeaderCheck());
  file.Close();
  ExpectClosed(file, SEAL_NOT_FOUND);
  EXPECT_EQ(SEAL_HEADER_NO_MAGIC, file.GetHeaderCheck());
}

// The wipe Close runs before it releases the plain text: it zeros the
// bytes the object owns, and leaves a buffer handed out alone.
class CWipeProbe : public CSealedEmbeddedFile {
 public:
  void Wipe() { WipeOwnedBuffer(size_t(m_nLength)); }
  const BYTE* Plain() const { return m_pBuffer; }
};

TEST_F(SealedEmbeddedFile, TheWipeZerosOnlyAnOwnedPlainText) {
  CWipeProbe file;
  ASSERT_TRUE(file.OpenWithKey(NULL, "SEALTEXT", "BINARY", m_key));
  const size_t length = size_t(file.GetLength());
  ASSERT_EQ(m_plain, Bytes(file.Plain(), file.Plain() + length));
  file.Wipe();
  EXPECT_EQ(Bytes(length, 0), Bytes(file.Plain(), file.Plain() + length));

  ASSERT_TRUE(file.OpenWithKey(NULL, "SEALTEXT", "BINARY", m_key));
  BYTE* mine = file.DetachBuffer();
  file.Wipe();
  EXPECT_EQ(m_plain, Bytes(mine, mine + length));
  file.Close();
  EXPECT_EQ(m_plain, Bytes(mine, mine + length));
  delete[] mine;
}

// Deterministic sealing: the same plain text and pass phrase give the same
// bytes, which open; other plain texts or pass phrases give other salts
// and nonces.
TEST(SealSealDeterministic, GivesTheSameBytesForTheSameInputOnly) {
  struct Input {
    const char* phrase;
    std::string text;
  };
  const Input inputs[] = {
      {kPhrase, "the notes"},
      {kPhrase, "the notes."},
      {kPhrase, ""},
      {"another pass phrase", "the notes"},
      {kPhrase, std::string("the\0notes", 9)},
  };
  std::vector<Bytes> seals;
  for (const Input& input : inputs) {
    SCOPED_TRACE(input.text);
    Bytes twice[2];
    for (Bytes& out : twice) {
      CSealKey key;
      ASSERT_TRUE(key.SetPassPhraseText(input.phrase));
      out.assign(SealSealedSize(DWORD(input.text.size())), 0);
      ASSERT_TRUE(SealSealDeterministic(key, kFixtureIterations,
                                        reinterpret_cast<const BYTE*>(input.text.data()),
                                        DWORD(input.text.size()), out.data()));
    }
    EXPECT_EQ(twice[0], twice[1]);
    CSealKey key;
    ASSERT_TRUE(key.SetPassPhraseText(input.phrase));
    CSealedEmbeddedFile file;
    ASSERT_TRUE(file.OpenSealedBytes(twice[0].data(), DWORD(twice[0].size()), key));
    EXPECT_EQ(Bytes(input.text.begin(), input.text.end()), Content(file));
    seals.push_back(twice[0]);
  }
  for (size_t i = 0; i < seals.size(); ++i) {
    for (size_t j = i + 1; j < seals.size(); ++j) {
      SCOPED_TRACE(std::to_string(i) + " and " + std::to_string(j));
      EXPECT_NE(Bytes(seals[i].begin() + 16, seals[i].begin() + 32),
                Bytes(seals[j].begin() + 16, seals[j].begin() + 32));
      EXPECT_NE(Bytes(seals[i].begin() + 32, seals[i].begin() + 44),
                Bytes(seals[j].begin() + 32, seals[j].begin() + 44));
    }
  }
  // The count is part of the salt's derivation.
  CSealKey key;
  ASSERT_TRUE(key.SetPassPhraseText(kPhrase));
  Bytes other(SealSealedSize(9), 0);
  ASSERT_TRUE(SealSealDeterministic(key, kFixtureIterations + 1,
                                    reinterpret_cast<const BYTE*>("the notes"), 9, other.data()));
  EXPECT_NE(Bytes(seals[0].begin() + 16, seals[0].begin() + 32),
            Bytes(other.begin() + 16, other.begin() + 32));
  EXPECT_FALSE(SealSealDeterministic(key, kSealMinIterations - 1,
                                     reinterpret_cast<const BYTE*>("x"), 1, other.data()));
}

}  // namespace
