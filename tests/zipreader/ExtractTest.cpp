// Extraction into memory (piece by piece), into handles and into files,
// with directories created under the base path and never outside it.
#include "zipreader/ZipArchive.h"

#include "tools/fixtures/DemoArchive.h"
#include "tests/zipreader/TestFiles.h"
#include "zipreader/ZipArchiveHandle.h"
#include "zipreader/ZipExtract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The FILETIME, in 100 ns steps since 1601, of 2007-06-29 10:07:16. The DOS date and time are
// taken as they stand, with no time zone shift.
const uint64_t kDemoTime = 128275852360000000ull;

typedef std::vector<ZipStatus> Statuses;

// Keeps its own copy of the archive bytes, because ZipOpenArchive is given a pointer into it. The
// destructor body closes the handle before the members are destroyed, so that pointer is valid for
// as long as the handle is open.
class Opened {
 public:
  explicit Opened(const ZipBytes& bytes) : m_bytes(bytes) {
    handle = ZipOpenArchive(m_bytes.data(), static_cast<DWORD>(m_bytes.size()), ZipIoMemory);
    // EXPECT rather than ASSERT: a fatal assertion returns from the function with a value, which a
    // constructor cannot do.
    EXPECT_NE(handle, nullptr);
  }
  ~Opened() { ZipCloseArchive(handle); }
  // Extracts member `index` into memory through a buffer of `size` bytes,
  // as a caller does: again while ZipDataPending.  Returns every status;
  // the bytes go to *data (each call fills the buffer as far as it can).
  Statuses Extract(int32_t index, DWORD size, std::string* data) {
    // ZipDataPending does not say how many bytes came, so the declared size is fetched first and
    // counted down. This must precede the loop, since ZipGetMember ends an open member.
    ZipMemberInfo info;
    EXPECT_EQ(ZipGetMember(handle, index, &info), ZipSuccess);
    DWORD left = info.uncompressedSize;
    // One byte more than the call is told of. The '#' in it must survive, and it also keeps data()
    // non-null when `size` is 0.
    std::vector<char> buffer(size + 1, '#');
    Statuses statuses;
    // A bound, so that a reader that stays pending fails the status comparison instead of hanging
    // the test.
    for (int guard = 0; guard < 1000; ++guard) {
      const ZipStatus status = ZipExtractMember(handle, index, buffer.data(), size, ZipIoMemory);
      statuses.push_back(status);
      if (status != ZipDataPending) {
        break;
      }
      // With 32 bytes and a buffer of 10 the pieces are 10, 10, 10 and 2. `left` is then 0, and
      // the next call, which brings no bytes, ends the loop before anything is appended.
      const DWORD piece = left < size ? left : size;
      data->append(buffer.data(), piece);
      left -= piece;
    }
    EXPECT_EQ(buffer[size], '#') << "nothing written past the buffer";
    return statuses;
  }
  ZipBytes m_bytes;
  ZipHandle* handle;
};

const ZipStatus P = ZipDataPending;
const ZipStatus S = ZipSuccess;

TEST(ExtractToMemory, DeliversPiecesUntilSuccess) {
  // Success comes in a call of its own after the last byte: 98 bytes into a buffer of 98 still
  // give pending first. A directory or a length of 0 has nothing to deliver and succeeds at once.
  const struct {
    int32_t index;
    DWORD buffer;
    Statuses statuses;
  } kCases[] = {
      {1, 19, {P, S}},           // stored, 17 bytes
      {6, 100, {P, S}},          // deflated, 98 bytes
      {5, 10, {P, P, P, P, S}},  // deflated, 32 bytes: 10, 10, 10, 2
      {6, 98, {P, S}},           // a buffer of exactly the member's size
      {0, 64, {S}},              // directory
      {4, 0, {S}},               // length 0
  };
  // Indexed by member number, so the empty entries for members that no case extracts must stay in
  // place.
  const std::string expected[] = {"", kDemoLine1, "", "", "", kDemoTwoLines, DemoUtf16Text()};
  for (const auto& c : kCases) {
    Opened a(DemoArchiveBytes());
    std::string data;
    EXPECT_EQ(a.Extract(c.index, c.buffer, &data), c.statuses) << c.index;
    if (c.buffer > 0) {
      EXPECT_EQ(data, expected[c.index]) << c.index;
    }
    // Looks into the reader's own state, where -1 means that no member is open.
    EXPECT_EQ(a.handle->archive->openMemberIndex, -1) << "member ended";
  }
}

TEST(ExtractToMemory, OpenMemberIsEndedByOtherCalls) {
  Opened a(DemoArchiveBytes());
  char buffer[10];
  // Index -1 with no member open: nothing to continue.
  EXPECT_EQ(ZipExtractMember(a.handle, -1, buffer, 10, ZipIoMemory), ZipInflateError);
  // With member 5 open, index -1 is an invalid argument instead of an inflate error, and the
  // refused call still ends the member. The index and the state pointer must both be reset.
  ASSERT_EQ(ZipExtractMember(a.handle, 5, buffer, 10, ZipIoMemory), P);
  EXPECT_EQ(ZipExtractMember(a.handle, -1, buffer, 10, ZipIoMemory), ZipInvalidArgument);
  EXPECT_EQ(a.handle->archive->openMemberIndex, -1);
  EXPECT_EQ(a.handle->archive->state->openMember, nullptr);

  // A GetMember in between starts member 5 again from its first byte.
  ASSERT_EQ(ZipExtractMember(a.handle, 5, buffer, 10, ZipIoMemory), P);
  // The same index again continues the member, so this call brings bytes 10 to 19. Without it the
  // restart below could not be told from a continuation.
  ASSERT_EQ(ZipExtractMember(a.handle, 5, buffer, 10, ZipIoMemory), P);
  EXPECT_EQ(std::string(buffer, 10), std::string(kDemoTwoLines).substr(10, 10));
  ZipMemberInfo info;
  ASSERT_EQ(ZipGetMember(a.handle, 5, &info), ZipSuccess);
  ASSERT_EQ(ZipExtractMember(a.handle, 5, buffer, 10, ZipIoMemory), P);
  EXPECT_EQ(std::string(buffer, 10), std::string(kDemoTwoLines).substr(0, 10));
  // So does an extraction of another member.
  ASSERT_EQ(ZipExtractMember(a.handle, 1, buffer, 10, ZipIoMemory), P);
  ASSERT_EQ(ZipExtractMember(a.handle, 5, buffer, 10, ZipIoMemory), P);
  EXPECT_EQ(std::string(buffer, 10), std::string(kDemoTwoLines).substr(0, 10));
  // The demo archive has members 0 to 10, so 11 is the first index out of range. Member 5 is still
  // open here, and after the two refused calls no member may be.
  EXPECT_EQ(ZipExtractMember(a.handle, 11, buffer, 10, ZipIoMemory), ZipInvalidArgument);
  EXPECT_EQ(ZipExtractMember(a.handle, 5, nullptr, 10, ZipIoMemory), ZipInvalidArgument);
  EXPECT_EQ(a.handle->archive->openMemberIndex, -1);
  // A null buffer is refused only when bytes are asked for; with length 0 it is accepted.
  EXPECT_EQ(ZipExtractMember(a.handle, 5, nullptr, 0, ZipIoMemory), ZipSuccess);
  EXPECT_EQ(ZipExtractMember(a.handle, 0, buffer, 10, static_cast<ZipIoKind>(0)),
            ZipInvalidArgument);
  EXPECT_EQ(ZipExtractMember(nullptr, 0, buffer, 10, ZipIoMemory), ZipInvalidArgument);
}

// One fault each: a member whose data is not what its headers promise.
struct BadMember {
  const char* fault;
  ZipBytes archive;
};

// Builds one archive per fault, each with a single member at index 0. The fields set on the member
// override what the writer would put in the headers. The writer is replaced between cases, so a
// member reference such as `cut` holds only until the next assignment to `w`.
std::vector<BadMember> BadMembers() {
  const std::string text(40000, 'k');
  const ZipBytes deflated = ZipWriterDeflate(ZipBytes(text.begin(), text.end()));
  std::vector<BadMember> cases;
  CZipWriter w;
  // AddFile stores the data when no method is given; 8 asks for deflate.
  w.AddFile("f", text).crc = 0x1234;
  cases.push_back({"stored CRC mismatch", w.Build()});
  w = CZipWriter();
  w.AddFile("f", text, 8).crc = 0x1234;
  cases.push_back({"deflated CRC mismatch", w.Build()});
  w = CZipWriter();
  // Both the data and its compressed size become 20000, so the archive's layout stays consistent
  // and only the uncompressed size of 40000 promises more.
  ZipWriterMember& cut = w.AddFile("f", text);
  cut.data = ZipBytes(text.begin(), text.begin() + 20000);
  cut.compressedSize = 20000;
  cases.push_back({"stored member cut short", w.Build()});
  w = CZipWriter();
  w.AddFile("f", text, 8).data = ZipBytes(deflated.begin(), deflated.end() - 3);
  cases.push_back({"deflate stream cut", w.Build()});
  w = CZipWriter();
  // The stream is whole and ends properly after 40000 bytes, 10000 short of what is declared.
  w.AddFile("f", text, 8).uncompressedSize = 50000;
  cases.push_back({"deflate stream ends before the declared size", w.Build()});
  w = CZipWriter();
  // The central directory says deflate while the local header says stored. ExtractToFiles expects
  // a status of its own for this contradiction.
  w.AddFile("f", text, 8).localMethod = 0;
  cases.push_back({"local method 0, central 8", w.Build()});
  w = CZipWriter();
  // The declared size is 16 bytes below 4 GB, with 40000 bytes of data behind it. A reader that
  // believed the claim would stay pending long after the data ran out.
  w.AddFile("f", text).uncompressedSize = 0xFFFFFFF0u;
  cases.push_back({"claims 4 GB", w.Build()});
  return cases;
}

TEST(ExtractToMemory, BadMemberEndsInInflateErrorNeverSuccess) {
  for (const BadMember& c : BadMembers()) {
    // Smaller than the text, exactly its size, and larger, so that the fault shows up in different
    // calls.
    for (DWORD buffer : {1000u, 40000u, 65536u}) {
      Opened a(c.archive);
      std::vector<char> bytes(buffer);
      ZipStatus status = P;
      // With 1000-byte pieces, 40000 bytes take 40 pending calls and the error comes by the 41st.
      // A reader that never noticed the fault would still be pending after 100 calls and fail the
      // comparison.
      for (int calls = 0; status == P && calls < 100; ++calls) {
        status = ZipExtractMember(a.handle, 0, bytes.data(), buffer, ZipIoMemory);
      }
      EXPECT_EQ(status, ZipInflateError) << c.fault << ", buffer " << buffer;
    }
  }
}

// Once every declared byte has come, a length-0 call is the completing
// call and checks the member like any other; before that it only ends it.
TEST(ExtractToMemory, LengthZeroAfterTheLastByteChecksTheMember) {
  const std::string text(3000, 'z');
  // The last case declares 1500 bytes and the CRC-32 of exactly those. Size and checksum agree
  // with each other, so the only thing left to detect is that the stream goes on.
  const std::string half = text.substr(0, 1500);
  const struct {
    const char* member;
    uint16_t method;
    std::optional<uint32_t> crc;
    std::optional<uint32_t> size;  // declared; the data holds all of `text`
    ZipStatus completing;
  } kCases[] = {
      {"stored, whole", 0, {}, {}, S},
      {"deflated, whole", 8, {}, {}, S},
      {"stored, CRC-32 wrong", 0, 0x1234u, {}, ZipInflateError},
      {"deflated, CRC-32 wrong", 8, 0x1234u, {}, ZipInflateError},
      {"deflate stream runs past the declared size", 8,
       ZipWriterCrc(ZipBytes(half.begin(), half.end())), 1500u, ZipInflateError},
  };
  for (const auto& c : kCases) {
    CZipWriter writer;
    ZipWriterMember& member = writer.AddFile("f", text, c.method);
    member.crc = c.crc;
    member.uncompressedSize = c.size;
    Opened a(writer.Build());
    const DWORD declared = c.size.value_or(static_cast<DWORD>(text.size()));
    std::vector<char> buffer(declared);
    // All declared bytes fit in this one call, yet it returns pending even for the faulty members.
    // Bytes are handed out before they are checked, so a caller may rely on them only after the
    // completing call.
    ASSERT_EQ(ZipExtractMember(a.handle, 0, buffer.data(), declared, ZipIoMemory), P) << c.member;
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), text.substr(0, declared)) << c.member;
    EXPECT_EQ(ZipExtractMember(a.handle, 0, buffer.data(), 0, ZipIoMemory), c.completing)
        << c.member;
    EXPECT_EQ(a.handle->archive->openMemberIndex, -1) << c.member;

    // Part way through, length 0 ends the member: "ended", not "whole".
    ASSERT_EQ(ZipExtractMember(a.handle, 0, buffer.data(), 10, ZipIoMemory), P) << c.member;
    // Success here holds for the faulty members too: after 10 bytes there is no full checksum to
    // compare.
    EXPECT_EQ(ZipExtractMember(a.handle, 0, buffer.data(), 0, ZipIoMemory), S) << c.member;
    EXPECT_EQ(a.handle->archive->openMemberIndex, -1) << c.member;
  }
}

TEST(ExtractToMemory, LargeDeflatedMemberInOneCall) {
  std::string text;
  for (int i = 0; i < 20000; ++i) {
    // 7919 and 10007 are both prime, so the numbers repeat only after 10007 lines, about 109 KB.
    // That is beyond deflate's 32 KB window, so the second half cannot be coded as a copy of the
    // first.
    text += "line " + std::to_string(i * 7919 % 10007) + "\r\n";
  }
  CZipWriter writer;
  writer.AddFile("big.txt", text, 8);
  Opened a(writer.Build());
  std::string data;
  EXPECT_EQ(a.Extract(0, static_cast<DWORD>(text.size()), &data), (Statuses{P, S}));
  EXPECT_EQ(data, text);
}

// A stored member large enough for several copy pieces, delivered into
// buffers of any alignment and size: every byte arrives, and a byte altered
// in any piece fails the CRC-32 check.
TEST(ExtractToMemory, StoredMemberAtAnyAlignmentAndBufferSize) {
  // Three full 32 KB pieces and an odd tail of 77 bytes, 98381 in all.
  ZipBytes content(32768 * 3 + 77);
  // A fixed seed gives the same bytes on every run. The top byte is used because the low bits of
  // such a generator repeat after short periods.
  uint32_t x = 7;
  for (BYTE& b : content) {
    x = x * 1103515245 + 12345;
    b = static_cast<BYTE>(x >> 24);
  }
  CZipWriter writer;
  writer.AddFile("stored.bin", content);
  const ZipBytes archive = writer.Build();
  // Counted back from the end: the end record is 22 bytes, and the central entry 46 plus the 10
  // letters of "stored.bin". The comparison below confirms the place, which would move if the
  // writer added extra fields or comments.
  const size_t dataAt = archive.size() - content.size() - 22 - (46 + 10);
  ASSERT_EQ(std::memcmp(archive.data() + dataAt, content.data(), content.size()), 0);
  const std::string want(content.begin(), content.end());
  for (size_t offset = 0; offset < 8; ++offset) {
    // Sizes one past 16384 and one to either side of 32768 make the buffer end just off a round
    // piece boundary; 100000 takes the whole member in one call.
    for (DWORD size : {1000u, 16385u, 32767u, 32769u, 100000u}) {
      Opened a(archive);
      std::vector<char> buffer(size + offset + 1, '#');
      std::string data;
      ZipStatus status = P;
      // The limit just fits: 1000-byte buffers need 98 full pieces, one of 381 bytes and the
      // completing call, 100 in all. A larger `content` needs a higher limit.
      for (int calls = 0; status == P && calls < 100; ++calls) {
        status = ZipExtractMember(a.handle, 0, buffer.data() + offset, size, ZipIoMemory);
        if (status == P) {
          // The last piece does not fill the buffer and the status gives no count, so the length
          // is capped at what is still missing.
          data.append(buffer.data() + offset, std::min<size_t>(size, want.size() - data.size()));
        }
      }
      EXPECT_EQ(status, S) << "offset " << offset << ", buffer " << size;
      EXPECT_TRUE(data == want) << "offset " << offset << ", buffer " << size;
      EXPECT_EQ(buffer[size + offset], '#') << "nothing written past the buffer";
    }
  }
  // The first byte, the last byte of the first 32 KB, one inside the second 32 KB, and the last
  // byte of the member.
  for (size_t altered : {size_t(0), size_t(32767), size_t(32768 + 5), content.size() - 1}) {
    ZipBytes bad = archive;
    // Flipping one bit is certain to change the CRC-32, while the headers keep the old value.
    bad[dataAt + altered] ^= 0x20;
    for (size_t offset : {0, 3}) {
      Opened a(bad);
      std::vector<char> buffer(content.size() + 8);
      EXPECT_EQ(ZipExtractMember(a.handle, 0, buffer.data() + offset,
                                 static_cast<DWORD>(content.size()), ZipIoMemory),
                P);
      // The completing call may also have room for more bytes; with none left to deliver it checks
      // the member just as a length-0 call does.
      EXPECT_EQ(ZipExtractMember(a.handle, 0, buffer.data() + offset, 1, ZipIoMemory),
                ZipInflateError)
          << "byte " << altered << " altered, offset " << offset;
    }
  }
}

// Extracts to disk with the scratch directory as base path. TearDown closes the handle before the
// members go, so the archive is closed while its bytes and the directory still exist.
class ExtractToFiles : public testing::Test {
 protected:
  ZipHandle* Open(const ZipBytes& bytes) {
    m_bytes = bytes;
    // Opened while the scratch directory is current: it is the base path.
    m_handle = ZipOpenArchive(m_bytes.data(), static_cast<DWORD>(m_bytes.size()), ZipIoMemory);
    return m_handle;
  }
  void TearDown() override {
    if (m_handle != nullptr) {
      ZipCloseArchive(m_handle);
    }
  }
  std::string Full(const std::string& relative) const { return m_dir.Path() + relative; }
  // ZipExtractMember takes a target it could write to, hence the copy and `&name[0]`. For a file
  // name the length argument is 0.
  ZipStatus ToFile(int32_t index, const std::string& relative) {
    m_dir.Track(relative);
    std::string name = relative;  // from the current directory, the scratch one
    return ZipExtractMember(m_handle, index, &name[0], 0, ZipIoFileName);
  }

  CScratchDirectory m_dir;
  ZipBytes m_bytes;
  ZipHandle* m_handle = nullptr;
};

TEST_F(ExtractToFiles, FileGetsItsDataDirectoriesAndTimes) {
  Open(DemoArchiveBytes());
  // Neither directory exists yet; both must be created from the directory part of the target name.
  m_dir.Track("out");
  m_dir.Track("out/sub");
  ASSERT_EQ(ToFile(5, "out/sub/file.txt"), ZipSuccess);
  EXPECT_TRUE(IsDirectory(Full("out")));
  EXPECT_TRUE(IsDirectory(Full("out/sub")));

  HANDLE file = CreateFileA(Full("out/sub/file.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME creation, access, write;
  ASSERT_TRUE(GetFileTime(file, &creation, &access, &write));
  CloseHandle(file);
  // A DOS entry holds a single time, and it is given to both the write and the access time.
  EXPECT_EQ(uint64_t(write.dwHighDateTime) << 32 | write.dwLowDateTime, kDemoTime);
  EXPECT_EQ(uint64_t(access.dwHighDateTime) << 32 | access.dwLowDateTime, kDemoTime);
  // Read after the times: reading moves the access time.
  std::string data;
  ASSERT_TRUE(ReadWholeFile(Full("out/sub/file.txt"), &data));
  EXPECT_EQ(data, kDemoTwoLines);
  EXPECT_NE(GetFileAttributesA(Full("out/sub/file.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
      << "the member's read-only attribute";
}

// A DOS date that is no date (month and day 0) gives the member zero
// times, and SetFileTime leaves a time of zero as the system set it.
TEST_F(ExtractToFiles, MemberWithoutAValidDateKeepsTheFilesOwnTimes) {
  CZipWriter writer;
  writer.AddFile("undated.txt", std::string("abc")).dosDate = 0;
  Open(writer.Build());
  ASSERT_EQ(ToFile(0, "undated.txt"), ZipSuccess);
  HANDLE file = CreateFileA(Full("undated.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME creation, access, write;
  ASSERT_TRUE(GetFileTime(file, &creation, &access, &write));
  CloseHandle(file);
  // The start of 2020 as a FILETIME. The system's own time lies after it, whereas a zero date
  // wrongly converted to 1601 or 1980 would lie before it.
  const uint64_t year2020 = 132223104000000000ull;
  EXPECT_GT(uint64_t(write.dwHighDateTime) << 32 | write.dwLowDateTime, year2020);
  EXPECT_GT(uint64_t(access.dwHighDateTime) << 32 | access.dwLowDateTime, year2020);
}

TEST_F(ExtractToFiles, DirectoryMembersAreCreatedUnderTheBasePath) {
  Open(DemoArchiveBytes());
  m_dir.Track("test files");
  m_dir.Track("test files/temp1");
  m_dir.Track("test files/temp1/test2");
  std::string ignored = "ignored";
  // For a directory member the stored name decides what is created, parents included; the target
  // name goes unused.
  EXPECT_EQ(ZipExtractMember(m_handle, 2, &ignored[0], 0, ZipIoFileName), ZipSuccess);
  EXPECT_TRUE(IsDirectory(Full("test files/temp1/test2")));
  EXPECT_FALSE(Exists(Full("ignored")));
  // Into a handle a directory member writes nothing.
  EXPECT_EQ(ZipExtractMember(m_handle, 0, INVALID_HANDLE_VALUE, 0, ZipIoHandle), ZipSuccess);
}

// A stored name that ends in '/' or '\' is a directory whatever its external
// attributes say: described so, created as a directory, never as a file.
TEST_F(ExtractToFiles, NameEndingInASeparatorIsADirectory) {
  const std::string longName = std::string(300, 'd') + "/";
  // The external attributes contradict the name on purpose. In 0x81A40000 the upper half is octal
  // 100644, a regular Unix file, yet the trailing slash wins. "bit-only" is the reverse: no
  // separator, but the DOS directory bit 0x10.
  const struct {
    std::string name;
    DWORD external;
    bool directory;
  } kCases[] = {
      {"jar-style/", 0, true}, {"archive-bit\\", 0x20, true}, {"unix-file-mode/", 0x81A40000, true},
      {"file", 0, false},      {"bit-only", 0x10, true},      {longName, 0, true},
  };
  CZipWriter writer;
  for (const auto& c : kCases) {
    writer.AddFile(c.name, "").externalAttributes = c.external;
  }
  Open(writer.Build());
  for (int32_t index = 0; index < 6; ++index) {
    const auto& c = kCases[index];
    ZipMemberInfo info;
    ASSERT_EQ(ZipGetMember(m_handle, index, &info), ZipSuccess) << c.name;
    EXPECT_EQ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, c.directory) << c.name;
    // The 300-letter name exceeds the usual limit of 255 for one path component, so only its
    // description is checked.
    if (index == 5) {
      continue;  // too long to be created
    }
    std::string stripped = c.name;
    // Directory names are reduced to the form without a separator: "jar-style/" becomes
    // "jar-style", and "bit-only" gains a slash that pop_back takes off again.
    if (c.directory && stripped.back() != '\\' && stripped.back() != '/') {
      stripped += "/";
    }
    stripped.pop_back();
    m_dir.Track(stripped);
    // A separate target for each member shows which name was used: the stored one for directories,
    // the target for the file.
    std::string target = "target-" + std::to_string(index);
    m_dir.Track(target);
    EXPECT_EQ(ZipExtractMember(m_handle, index, &target[0], 0, ZipIoFileName), ZipSuccess)
        << c.name;
    if (c.directory) {
      EXPECT_TRUE(IsDirectory(Full(stripped))) << c.name;
      EXPECT_FALSE(Exists(Full(target))) << c.name;
    } else {
      EXPECT_TRUE(Exists(Full(target))) << c.name;
      EXPECT_FALSE(IsDirectory(Full(target))) << c.name;
    }
  }
}

TEST_F(ExtractToFiles, LargeDeflatedMemberThroughSeveralWrites) {
  // Twice 16384 bytes. The pattern repeats every 251 bytes, which does not divide 16384, so lost
  // or swapped blocks would change the content.
  ZipBytes content(16384 * 2);
  for (size_t i = 0; i < content.size(); ++i) {
    content[i] = static_cast<BYTE>(i * 31 % 251);
  }
  CZipWriter writer;
  writer.AddFile("big.bin", content, 8).externalAttributes = 0x20 | 0x00800000;
  Open(writer.Build());
  ASSERT_EQ(ToFile(0, "big.bin"), ZipSuccess);
  std::string data;
  ASSERT_TRUE(ReadWholeFile(Full("big.bin"), &data));
  EXPECT_EQ(data, std::string(content.begin(), content.end()));
}

TEST_F(ExtractToFiles, PathsThatLeaveTheBaseCreateNoDirectory) {
  CZipWriter writer = DemoArchiveWriter();
  for (const char* name :
       {"../up/", "..\\up\\", "a/../../up/", "/abs/", "\\abs\\", "C:/x/", "C:x/", "a/.."}) {
    writer.AddDirectory(name);
  }
  Open(writer.Build());
  m_dir.Track("a");
  std::string unused;
  // The demo archive fills 0 to 10, so the eight added names are members 11 to 18. Each is skipped
  // with success, so the status alone does not tell a caller that nothing was created.
  for (int32_t index = 11; index < 19; ++index) {
    EXPECT_EQ(ZipExtractMember(m_handle, index, &unused[0], 0, ZipIoFileName), ZipSuccess);
  }
  EXPECT_FALSE(Exists(m_dir.Path() + "../up"));
  // "a/../../up/" begins with a harmless part. The whole path must be judged before any of it is
  // created, or "a" would be left behind.
  EXPECT_FALSE(Exists(Full("a")));
  EXPECT_FALSE(Exists(Full("C:")));
  EXPECT_FALSE(Exists(Full("up")));
  // A target name's climbing directory part is not created either; the
  // file itself is where the caller named it, and here that cannot be made.
  m_dir.Track("C:");
  EXPECT_EQ(ToFile(1, "../zipreader-no-such-dir/file.txt"), ZipFileNotOpened);
  EXPECT_FALSE(Exists(m_dir.Path() + "../zipreader-no-such-dir"));
}

TEST(ContainedPath, RefusesAbsoluteDriveAndClimbingPaths) {
  // A ".." component is refused wherever it stands, even in "a/../b", which would end up inside.
  // Dots within a name, as in "a..b", are fine. Both separators count on every platform, and so
  // does a colon after any first letter.
  const struct {
    const char* path;
    bool contained;
  } kCases[] = {
      {"out/sub", true}, {"test files/temp1/", true},
      {"a..b/c", true},  {"./a", true},
      {"..", false},     {"../x", false},
      {"a/../b", false}, {"a\\..\\b", false},
      {"a/..", false},   {"/x", false},
      {"\\x", false},    {"C:/x", false},
      {"C:x", false},    {"a:b", false},
      {"", true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ZipIsContainedPath(c.path), c.contained) << c.path;
  }
}

TEST_F(ExtractToFiles, BadMemberIsAWriteError) {
  for (const BadMember& c : BadMembers()) {
    Open(c.archive);
    // In memory all these faults end in an inflate error. To a file they are write errors, except
    // the contradicting method, which is reported as a damaged member.
    const ZipStatus expected =
        std::string(c.fault).find("local method") == 0 ? ZipMemberDamaged : ZipWriteError;
    EXPECT_EQ(ToFile(0, "bad.bin"), expected) << c.fault;
    ZipCloseArchive(m_handle);
    // Cleared so that TearDown does not close the handle again after the last case.
    m_handle = nullptr;
    DeleteFileA(Full("bad.bin").c_str());
  }
}

TEST_F(ExtractToFiles, IntoAPipeTheDataIsWrittenAndTheHandleStaysOpen) {
  Open(DemoArchiveBytes());
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  // Nothing reads until both extractions are done, so their 98 and 17 bytes must fit in the pipe's
  // buffer; much larger members would block here.
  EXPECT_EQ(ZipExtractMember(m_handle, 6, writeEnd, 0, ZipIoHandle), ZipSuccess);
  EXPECT_EQ(ZipExtractMember(m_handle, 9, writeEnd, 0, ZipIoHandle), ZipSuccess);
  // The reader sees the end of the data only once the last write end is closed.
  CloseHandle(writeEnd);
  EXPECT_EQ(ReadAllFromHandle(readEnd), DemoUtf16Text() + kDemoLine1);
  CloseHandle(readEnd);
}

// A write that the system refuses is a failure the caller is told of; it
// must not end the process (on Linux a pipe without reader raises SIGPIPE).
TEST_F(ExtractToFiles, IntoAPipeWithoutReaderIsAWriteError) {
  Open(DemoArchiveBytes());
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  // Closed before the first extraction, so that its very first write is refused.
  CloseHandle(readEnd);
  EXPECT_EQ(ZipExtractMember(m_handle, 1, writeEnd, 0, ZipIoHandle), ZipWriteError);
  EXPECT_EQ(ZipExtractMember(m_handle, 1, writeEnd, 0, ZipIoHandle), ZipWriteError);
  EXPECT_TRUE(CloseHandle(writeEnd)) << "the caller's handle stays open";
}

TEST_F(ExtractToFiles, IntoADiskHandleAtItsPosition) {
  Open(DemoArchiveBytes());
  m_dir.Track("out.bin");
  HANDLE file = CreateFileA(Full("out.bin").c_str(), GENERIC_WRITE | GENERIC_READ, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "head:", 5, &written, nullptr);
  EXPECT_EQ(ZipExtractMember(m_handle, 1, file, 0, ZipIoHandle), ZipSuccess);
  // Writing starts at the handle's position after "head:" and moves it on by the member's 17
  // bytes, to 22.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 5u + 17u);
  // The file was opened with no sharing, so it must be closed before it can be read back by name.
  CloseHandle(file);
  std::string data;
  ASSERT_TRUE(ReadWholeFile(Full("out.bin"), &data));
  EXPECT_EQ(data, std::string("head:") + kDemoLine1);
  EXPECT_EQ(ZipExtractMember(m_handle, 1, INVALID_HANDLE_VALUE, 0, ZipIoHandle), ZipFileNotOpened);
}

TEST_F(ExtractToFiles, FileThatCannotBeCreatedIsFileNotOpened) {
  Open(DemoArchiveBytes());
  m_dir.Track("dir");
  ASSERT_TRUE(CreateDirectoryA(Full("dir").c_str(), nullptr));
  std::string name = Full("dir");  // a directory cannot be opened as a file
  EXPECT_EQ(ZipExtractMember(m_handle, 1, &name[0], 0, ZipIoFileName), ZipFileNotOpened);
  // An index out of range is reported before the unusable target is.
  EXPECT_EQ(ZipExtractMember(m_handle, 11, &name[0], 0, ZipIoFileName), ZipInvalidArgument);
  // A missing name counts as a file that cannot be opened, unlike a null memory buffer, which is
  // an invalid argument.
  EXPECT_EQ(ZipExtractMember(m_handle, 1, nullptr, 0, ZipIoFileName), ZipFileNotOpened);
}

}  // namespace
