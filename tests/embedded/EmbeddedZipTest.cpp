// CEmbeddedZip: counting, describing, finding and unzipping members of the
// demo archive, and archives that lie.
#include "embedded/EmbeddedZip.h"

#include "tools/fixtures/DemoArchive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

typedef std::vector<int> Indexes;

struct Member {
  const char* name;
  bool directory;
  DWORD size;
};

// The order is the index order of the archive, which other tests rely on through bare numbers: 0,
// 2, 3 and 10 are directories, and the top directory comes last, after its contents.
const Member kDemo[11] = {
    {"test files/temp1/", true, 0},
    {"test files/temp1/test1.txt", false, 17},
    {"test files/temp1/test2/", true, 0},
    {"test files/temp1/test2/temp3/", true, 0},
    {"test files/temp1/test2/temp3/test3a.txt", false, 15},
    {"test files/temp1/test2/temp3/test3b.txt", false, 32},
    {"test files/temp1/test2/temp3/test3c.txt", false, 98},
    {"test files/temp1/test2/test2a.txt", false, 17},
    {"test files/temp1/test2/test2b.txt", false, 32},
    {"test files/test.txt", false, 17},
    {"test files/", true, 0},
};

// A zip view over an archive built here, attached.
class AttachedZip {
 public:
  // The view is attached to the copy in m_bytes and not to the argument, which may be a temporary
  // that is gone after the constructor.
  explicit AttachedZip(const ZipBytes& bytes) : m_bytes(bytes) {
    m_zip.AttachBuffer(m_bytes.data(), int(m_bytes.size()));
  }
  CEmbeddedZip& operator*() { return m_zip; }
  CEmbeddedZip* operator->() { return &m_zip; }

 private:
  // Must stay declared before m_zip: members are destroyed in reverse order, so the view goes
  // first and the bytes it points into are still there.
  ZipBytes m_bytes;
  CEmbeddedZip m_zip;
};

// FindFirst stores the pattern and mode in the view and FindNext goes on from the last match,
// which is why only the first call takes them. The list ends at the first failure.
Indexes FindAll(CEmbeddedZip& zip, const char* pattern, int mode) {
  Indexes found;
  ZipMemberInfo info;
  memset(&info, 0, sizeof(info));
  for (BOOL more = zip.FindFirst(pattern, mode, &info); more; more = zip.FindNext(&info))
    found.push_back(info.index);
  return found;
}

// The block does not tell its length, so the caller has to know the member's size; a larger value
// would read past the block. A null block becomes "(null)", which keeps a failure apart from an
// empty member. The block is the caller's and is released with free.
std::string Unzipped(CEmbeddedZip& zip, int index, DWORD size) {
  BYTE* block = zip.UnzipMember(index);
  if (block == nullptr) return "(null)";
  std::string bytes(reinterpret_cast<const char*>(block), size);
  free(block);
  return bytes;
}

TEST(EmbeddedZipOpen, DemoResourceHasElevenMembers) {
  CEmbeddedZip zip;
  // A closed view answers -1, so that 0 can still mean an open archive without members.
  EXPECT_EQ(-1, zip.GetMemberCount());
  ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
  EXPECT_EQ(11, zip.GetMemberCount());
  zip.Close();
  EXPECT_EQ(-1, zip.GetMemberCount());
}

TEST(EmbeddedZipOpen, StaysAFileOfTheRawArchiveBytes) {
  CEmbeddedZip zip;
  ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
  const ZipBytes demo = DemoArchiveBytes();
  ASSERT_EQ(int(demo.size()), zip.GetLength());
  // The duplicate belongs to the caller and is released with free.
  BYTE* copy = zip.DuplicateBuffer();
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(0, memcmp(copy, demo.data(), demo.size()));
  free(copy);
  // A read without a destination returns the number of bytes left from the position. The full size
  // shows that neither opening the archive nor duplicating the buffer has moved the position.
  EXPECT_EQ(int(demo.size()), zip.Read(nullptr, 0));
  EXPECT_EQ(11, zip.GetMemberCount());
}

TEST(EmbeddedZipOpen, FailureLeavesItClosed) {
  const struct {
    const char* label;
    LPCSTR name;
    LPCSTR type;
  } cases[] = {
      {"missing resource", "MISSING", "BINARY"}, {"not an archive", "FIVE", "BINARY"},
      {"empty resource", "EMPTY", "BINARY"},     {"null name", nullptr, "BINARY"},
      {"null type", "DEMOZIP", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CEmbeddedZip zip;
    // Each case starts from an open archive, so a failed Open must also drop what was open before.
    // For "FIVE" the resource exists and only the archive check fails; the loaded bytes have to be
    // given up then too, which SeekToEnd shows with -1.
    ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
    EXPECT_FALSE(zip.Open(nullptr, c.name, c.type));
    EXPECT_EQ(-1, zip.GetMemberCount());
    EXPECT_EQ(-1, zip.SeekToEnd());
    EXPECT_EQ(nullptr, zip.UnzipMember(1));
  }
}

TEST(EmbeddedZipAttach, BytesThatAreNoArchiveLeaveItClosedAndUntouched) {
  ZipBytes bytes(100, 'z');
  const ZipBytes before = bytes;
  CEmbeddedZip zip;
  zip.AttachBuffer(bytes.data(), int(bytes.size()));
  EXPECT_EQ(-1, zip.GetMemberCount());
  EXPECT_EQ(-1, zip.SeekToStart());
  // A null pointer counts as no bytes, whatever length comes with it.
  zip.AttachBuffer(nullptr, 5);
  EXPECT_EQ(-1, zip.GetMemberCount());
  zip.Close();
  EXPECT_EQ(before, bytes);
}

TEST(EmbeddedZipAttach, ReplacesAnOpenArchiveAndLeavesTheCallersBytes) {
  ZipBytes demo = DemoArchiveBytes();
  const ZipBytes before = demo;
  CEmbeddedZip zip;
  ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
  zip.AttachBuffer(demo.data(), int(demo.size()));
  EXPECT_EQ(11, zip.GetMemberCount());
  // DetachBuffer hands back the very pointer that was attached. The vector still owns the memory,
  // so nothing is freed here, and Close must not release it either.
  EXPECT_EQ(demo.data(), zip.DetachBuffer());
  zip.Close();
  EXPECT_EQ(before, demo);
}

TEST(EmbeddedZipInfo, DescribesEveryDemoMember) {
  CEmbeddedZip zip;
  ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    ZipMemberInfo info;
    // Filled with a non-zero pattern so that a field the call does not set, or a name without its
    // terminator, shows up in the comparisons.
    memset(&info, 0xCC, sizeof(info));
    ASSERT_TRUE(zip.GetMemberInfo(i, &info));
    EXPECT_EQ(i, info.index);
    EXPECT_STREQ(kDemo[i].name, info.name);
    EXPECT_EQ(kDemo[i].directory, (info.attributes & 0x10) != 0);
    EXPECT_EQ(kDemo[i].size, info.uncompressedSize);
    // The high half of a FILETIME grows by one about every seven minutes, counted from 1601, so
    // any real date makes it non-zero. The exact time is not compared.
    EXPECT_NE(0u, info.modificationTime.dwHighDateTime);
  }
}

TEST(EmbeddedZipInfo, FailsForBadIndexOrRecordAndLeavesTheRecord) {
  CEmbeddedZip zip;
  ZipMemberInfo info;
  memset(&info, 0x5A, sizeof(info));
  // Failing calls must not write to the record, not even partly, so it is compared as a whole
  // against this copy after the last of them. Index 11 is the first one past the end.
  const ZipMemberInfo before = info;
  EXPECT_FALSE(zip.GetMemberInfo(0, &info)) << "closed";
  ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
  EXPECT_FALSE(zip.GetMemberInfo(11, &info));
  EXPECT_FALSE(zip.GetMemberInfo(-2, &info));
  EXPECT_FALSE(zip.GetMemberInfo(0, nullptr));
  EXPECT_EQ(0, memcmp(&before, &info, sizeof(info)));
}

TEST(EmbeddedZipInfo, LongNameIsCutInsideTheRecord) {
  CZipWriter writer;
  // The name is longer than the record can hold. It is cut to 259 characters, which with the
  // terminator makes 260, the value of MAX_PATH on Windows.
  writer.AddFile(std::string(300, 'n'), "x");
  AttachedZip zip(writer.Build());
  ZipMemberInfo info;
  ASSERT_TRUE(zip->GetMemberInfo(0, &info));
  EXPECT_EQ(259u, strlen(info.name));
}

TEST(EmbeddedZipFind, ListsMatchesInIndexOrder) {
  // Patterns are compared without regard to case against the whole stored path. So "temp3" as a
  // prefix finds nothing, and "test2" anywhere also finds files that merely lie below that
  // directory. Several patterns are longer than a name they resemble: "test files/x" has one
  // character more than member 10, so a suffix comparison must check the lengths before it steps
  // back from the end. An empty pattern matches member 0 and then stops, because FindNext takes an
  // empty pattern for no search.
  const struct {
    const char* pattern;
    int mode;
    Indexes found;
  } cases[] = {
      {".TXT", FindSuffix, {1, 4, 5, 6, 7, 8, 9}},
      {"test2", FindAnywhere, {2, 3, 4, 5, 6, 7, 8}},
      {"TEST FILES/TEMP1/TEST2/", FindPrefix, {2, 3, 4, 5, 6, 7, 8}},
      {"TEST FILES/TEMP1/TEST2/", 5, {2, 3, 4, 5, 6, 7, 8}},  // unknown mode: prefix
      {"temp3", FindPrefix, {}},
      {"xyz", FindAnywhere, {}},
      {"/", FindSuffix, {0, 2, 3, 10}},
      {"test files/x", FindSuffix, {}},
      {"x test files/", FindSuffix, {}},
      {"test files/temp1/test2/temp3/test3a.txt!", FindPrefix, {}},
      {"", FindPrefix, {0}},
      {"", FindSuffix, {0}},
      {"", FindAnywhere, {0}},
  };
  CEmbeddedZip zip;
  ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.pattern << "' mode " << c.mode);
    EXPECT_EQ(c.found, FindAll(zip, c.pattern, c.mode));
  }
}

TEST(EmbeddedZipFind, FindNextAfterTheEndKeepsFailing) {
  CEmbeddedZip zip;
  ZipMemberInfo info;
  ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
  EXPECT_FALSE(zip.FindNext(&info)) << "no search started";
  ASSERT_TRUE(zip.FindFirst("test.txt", FindSuffix, &info));
  EXPECT_EQ(9, info.index);
  // Twenty calls are more than the eleven members, so a search that wrapped around or ran past the
  // end would be noticed.
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(zip.FindNext(&info));
  EXPECT_FALSE(zip.FindFirst(nullptr, FindPrefix, &info));
  EXPECT_FALSE(zip.FindFirst("test", FindPrefix, nullptr));
  EXPECT_FALSE(zip.FindNext(&info)) << "the failed FindFirst emptied the pattern";
}

TEST(EmbeddedZipFind, OverlongPatternIsCutAndMatchesNothing) {
  // No demo name has two t's in a row, so whatever length the pattern is cut to, it finds nothing
  // as long as two characters remain. Cut to nothing, it would match member 0.
  const std::string pattern(600, 't');
  CEmbeddedZip zip;
  ZipMemberInfo info;
  ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
  for (int mode : {FindPrefix, FindSuffix, FindAnywhere})
    EXPECT_FALSE(zip.FindFirst(pattern.c_str(), mode, &info));
}

TEST(EmbeddedZipFind, ClosedViewFindsNothing) {
  CEmbeddedZip zip;
  ZipMemberInfo info;
  EXPECT_FALSE(zip.FindFirst("test", FindPrefix, &info));
  EXPECT_FALSE(zip.FindNext(&info));
}

TEST(EmbeddedZipFind, ContainsNoCaseFindsTheFirstOffset) {
  // In "aaab" the match for "AB" fails at offset 1 on its second character, and the search must
  // resume at offset 2. Only ASCII letters are folded: 0xC9 and 0xE9 are the two cases of one
  // letter in code page 1252, yet "\xE9" is found at offset 2 and not at 0. A null pattern behaves
  // like an empty one and matches at the start.
  const struct {
    const char* text;
    const char* pattern;
    int offset;  // -1: null
  } cases[] = {
      {"Hello World", "WORLD", 6},
      {"aaab", "AB", 2},
      {"abc", "", 0},
      {"abc", nullptr, 0},
      {"ab", "abc", -1},
      {"", "a", -1},
      {"xyz", "Y", 1},
      {"a_b", "A_B", 0},
      {"\xC9t\xE9", "\xE9", 2},
      {"\xC9t\xE9", "t\xC9", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " / " << (c.pattern ? c.pattern : "(null)"));
    const char* at = ContainsNoCase(c.text, c.pattern);
    // The result points into the text that was passed in, so addresses are compared and not
    // contents.
    EXPECT_EQ(c.offset < 0 ? nullptr : c.text + c.offset, at);
  }
  EXPECT_EQ(nullptr, ContainsNoCase(nullptr, "a"));
}

TEST(EmbeddedZipUnzip, GivesEveryFileMembersBytes) {
  CEmbeddedZip zip;
  ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
  const std::string line1 = kDemoLine1, twoLines = kDemoTwoLines;
  // Member 1 appears at both ends of the list, to show that unzipping other members leaves nothing
  // behind that changes a later result.
  const struct {
    int index;
    std::string bytes;
  } cases[] = {{1, line1},    {4, "This is line 1."},
               {5, twoLines}, {6, DemoUtf16Text()},
               {8, twoLines}, {9, line1},
               {1, line1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(c.bytes, Unzipped(zip, c.index, DWORD(c.bytes.size())));
  }
}

TEST(EmbeddedZipUnzip, BlockEndsInZeroBytes) {
  CEmbeddedZip zip;
  ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
  BYTE* block = zip.UnzipMember(4);
  ASSERT_NE(nullptr, block);
  // Works as a string comparison only because zero bytes follow the 15 bytes of content; callers
  // may use a text member as a C string.
  EXPECT_STREQ("This is line 1.", reinterpret_cast<const char*>(block));
  free(block);
}

TEST(EmbeddedZipUnzip, NullForDirectoriesBadIndexesAndClosedViews) {
  CEmbeddedZip zip;
  EXPECT_EQ(nullptr, zip.UnzipMember(1));
  ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
  for (int index : {0, 2, 3, 10, 11, -1, -2}) EXPECT_EQ(nullptr, zip.UnzipMember(index)) << index;
}

// Archivers such as jar store directories with external attributes 0; the
// trailing separator of the name is what makes them directories.
TEST(EmbeddedZipUnzip, NameEndingInASeparatorIsADirectoryWhateverItsAttributes) {
  CZipWriter writer;
  // AddFile returns the writer's record of the member, so its fields can still be changed until
  // Build is called.
  writer.AddFile("META-INF/", "").externalAttributes = 0;
  // 0x20 is the archive attribute and says nothing of a directory; the trailing backslash decides,
  // just as a slash does.
  writer.AddFile("back\\slash\\", "").externalAttributes = 0x20;
  writer.AddFile("plain", "").externalAttributes = 0;
  AttachedZip zip(writer.Build());
  const bool directory[] = {true, true, false};
  for (int index : {0, 1, 2}) {
    ZipMemberInfo info;
    ASSERT_TRUE(zip->GetMemberInfo(index, &info)) << index;
    EXPECT_EQ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, directory[index]) << index;
    BYTE* block = zip->UnzipMember(index);
    // The third member is empty and has attributes 0 as well, but its name has no separator at the
    // end, so it is a file and gives a block. Where the block is null, the free below does
    // nothing.
    EXPECT_EQ(block == nullptr, directory[index]) << index;
    free(block);
  }
}

TEST(EmbeddedZipUnzip, EmptyMemberGivesABlock) {
  CZipWriter writer;
  writer.AddFile("empty.txt", "");
  writer.AddFile("empty-deflated.txt", "", 8);
  AttachedZip zip(writer.Build());
  // Null is the only sign of failure, so a member of 0 bytes must still give a block, whether it
  // is stored or deflated (method 8).
  for (int index : {0, 1}) {
    BYTE* block = zip->UnzipMember(index);
    EXPECT_NE(nullptr, block) << index;
    free(block);
  }
}

// Archives that lie about one member; each gives null, without leaking the
// block or touching memory outside it (the sanitizers watch).
TEST(EmbeddedZipUnzip, DamagedMembersGiveNull) {
  const std::string text = "The quick brown fox jumps over the lazy dog, again and again.";
  const ZipBytes content(text.begin(), text.end());
  const ZipBytes deflated = ZipWriterDeflate(content);
  // Each case lies about as little as possible, so that one particular check has to catch it. The
  // shortened stream also declares its shorter compressed size, which leaves the fault to the
  // inflating step. The stream that runs past its size carries the CRC of the shortened content,
  // so the CRC alone would not reveal it. For 0xFFFFFFF8, adding 8 or more bytes for the closing
  // zeros wraps in 32 bits: 0xFFFFFFF8 + 8 = 0, which would allocate a tiny block.
  const struct {
    const char* fault;
    uint16_t method;
    std::optional<uint32_t> crc, uncompressedSize, compressedSize;
    std::optional<ZipBytes> data;
  } cases[] = {
      {"stored, CRC does not match", 0, ZipWriterCrc(content) ^ 1, {}, {}, {}},
      {"deflated, CRC does not match", 8, ZipWriterCrc(content) ^ 0x80000000u, {}, {}, {}},
      {"stored, data ends before the declared size", 0, {}, uint32_t(content.size() + 40), {}, {}},
      {"deflated, stream ends before the declared size",
       8,
       {},
       uint32_t(content.size() + 1),
       {},
       {}},
      {"deflated, stream cut short",
       8,
       {},
       {},
       uint32_t(deflated.size() - 4),
       ZipBytes(deflated.begin(), deflated.end() - 4)},
      {"deflated, corrupt stream", 8, {}, {}, {}, ZipBytes(deflated.size(), 0xFF)},
      {"deflated, stream runs past the declared size",
       8,
       ZipWriterCrc(ZipBytes(content.begin(), content.end() - 5)),
       uint32_t(content.size() - 5),
       {},
       {}},
      {"declared size near 2^32", 0, {}, 0xFFFFFFF8u, {}, {}},
      {"declared size 2^32 - 1", 8, {}, 0xFFFFFFFFu, {}, {}},
      {"declared size the archive cannot hold", 8, {}, 0x7FFFFFF0u, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    CZipWriter writer;
    ZipWriterMember& member = writer.AddFile("member.txt", content, c.method);
    member.crc = c.crc;
    member.uncompressedSize = c.uncompressedSize;
    member.compressedSize = c.compressedSize;
    member.data = c.data;
    // A second, correct member shows that a fault in the first neither keeps the archive from
    // opening nor hides what follows.
    writer.AddFile("after.txt", "intact");
    AttachedZip zip(writer.Build());
    ASSERT_EQ(2, zip->GetMemberCount());
    EXPECT_EQ("(null)", Unzipped(*zip, 0, 0));
    EXPECT_EQ("intact", Unzipped(*zip, 1, 6)) << "the archive stays usable";
  }
}

TEST(EmbeddedZipLifecycle, CloseAndReopenKeepTheSearchState) {
  CEmbeddedZip zip;
  ZipMemberInfo info;
  ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
  // Stops at member 1; the pattern, the mode and this place are what has to survive Close.
  ASSERT_TRUE(zip.FindFirst(".txt", FindSuffix, &info));
  zip.Close();
  EXPECT_FALSE(zip.FindNext(&info));
  ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
  // The failed FindNext while closed moved the search on by one (to 2); this
  // one scans from 3.
  ASSERT_TRUE(zip.FindNext(&info)) << "the search goes on from where it stood";
  // Members 2 and 3 are directories, so 4 is the next name that ends in ".txt".
  EXPECT_EQ(4, info.index);
}

}  // namespace
