// Finding the end record, checking it, and walking the central directory.
#include "zipreader/ZipCentralDirectory.h"

#include "tools/fixtures/DemoArchive.h"
#include "zipreader/ZipMemberReader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Opens the central directory of `bytes` (kept alive by the fixture).
class Directory {
 public:
  // Keeps its own copy of the bytes and opens that, so a temporary such as `writer.Build()` may be
  // passed in while the source reads from memory. `m_bytes` is declared first and is therefore
  // filled before the body runs.
  explicit Directory(const ZipBytes& bytes) : m_bytes(bytes) {
    ZipSource* source =
        OpenZipSource(m_bytes.data(), static_cast<DWORD>(m_bytes.size()), ZipIoMemory, &status);
    state = OpenCentralDirectory(source, &status);
  }
  // Runs after a failed open as well, with `state` still null.
  ~Directory() { CloseCentralDirectory(state); }
  ZipBytes m_bytes;
  // Starts away from 0, so a check for status 0 also shows that the open wrote it.
  int32_t status = 99;
  ZipArchiveState* state = nullptr;
};

ZipBytes OneMember(const std::string& name = "a.txt") {
  CZipWriter writer;
  writer.AddFile(name, "abc");
  return writer.Build();
}

TEST(CentralDirectory, DemoArchiveOpensWithItsEndRecordAt1995) {
  Directory d(DemoArchiveBytes());
  // An end record without a comment takes 22 bytes, so it starts at 2017 - 22 = 1995.
  ASSERT_EQ(d.m_bytes.size(), 2017u);
  ASSERT_NE(d.state, nullptr);
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.state->endRecordPos, 1995u);
  EXPECT_EQ(d.state->memberCount, 11u);
  EXPECT_EQ(d.state->bytesBefore, 0u);
  // Opening already stands on the first member, with its header read; no separate rewind is
  // needed.
  EXPECT_EQ(d.state->currentIndex, 0);
  EXPECT_TRUE(d.state->currentValid);
  EXPECT_EQ(d.state->currentEntry.nameLength, 17u);
}

TEST(CentralDirectory, DataInFrontOfTheArchiveIsSkippedByBytesBefore) {
  CZipWriter writer = DemoArchiveWriter();
  // The offsets stored in the archive do not count these 100 bytes. The end record moves from 1995
  // to 2095, and the difference has to be added to reach each local header, which the loop checks
  // for all 11 members.
  writer.m_prefix = ZipBytes(100, 'x');
  Directory d(writer.Build());
  ASSERT_NE(d.state, nullptr);
  EXPECT_EQ(d.state->endRecordPos, 2095u);
  EXPECT_EQ(d.state->bytesBefore, 100u);
  for (int i = 0; i < 11; ++i) {
    ASSERT_TRUE(PositionOnMember(d.state, i)) << i;
    DWORD variable, offset, length;
    EXPECT_EQ(VerifyLocalHeader(d.state, &variable, &offset, &length), 0) << i;
  }
}

TEST(CentralDirectory, EndRecordIsSoughtInTheLast65535BytesOnly) {
  CZipWriter fits = DemoArchiveWriter();
  // 65513 comment bytes plus the 22 of the record put the signature exactly 65535 bytes from the
  // end, the farthest place still searched.
  fits.m_comment = std::string(65513, 'c');
  Directory found(fits.Build());
  EXPECT_NE(found.state, nullptr);

  CZipWriter tooFar = DemoArchiveWriter();
  // One byte more puts the signature 65536 bytes from the end, and the archive no longer opens.
  tooFar.m_comment = std::string(65514, 'c');
  Directory lost(tooFar.Build());
  EXPECT_EQ(lost.state, nullptr);
  EXPECT_EQ(lost.status, ReaderIoError);
}

TEST(CentralDirectory, TheSignatureNearestTheEndIsTaken) {
  // A comment that holds a second signature with room for a whole record
  // behind it; the window boundary at 1024 bytes from the end must not hide
  // one that straddles it.
  for (size_t tail : {18u, 1021u, 1022u, 1023u, 1024u, 1500u}) {
    CZipWriter writer = DemoArchiveWriter();
    // With a tail of 18 the false record is exactly 4 + 18 = 22 bytes long. Tails of 1021, 1022
    // and 1023 leave one, two and three bytes of the signature outside the last 1024 bytes; 1024
    // leaves all four outside.
    writer.m_comment = "PK\x05\x06" + std::string(tail, 'c');
    const ZipBytes bytes = writer.Build();
    int32_t status = 0;
    ZipSource* source =
        OpenZipSource(bytes.data(), static_cast<DWORD>(bytes.size()), ZipIoMemory, &status);
    // Asks for the position alone, because the fields of this record are all 'c' bytes and opening
    // would check them.
    EXPECT_EQ(LocateEndRecord(source), bytes.size() - tail - 4) << tail;
    // No archive state is opened on this source, so the test closes it itself.
    CloseZipSource(source);
  }
}

// A signature with fewer than the record's 22 bytes behind it is no record:
// the search passes over it to the one before.
TEST(CentralDirectory, EndRecordCutShortIsPassedOver) {
  const struct {
    const char* fault;
    size_t tail;  // bytes after the comment's signature
  } kCases[] = {
      {"comment ends in the signature", 0},
      {"one byte after it", 1},
      {"17 bytes after it, one short of a record", 17},
  };
  for (const auto& c : kCases) {
    CZipWriter writer = DemoArchiveWriter();
    writer.m_comment = "PK\x05\x06" + std::string(c.tail, 'c');
    Directory d(writer.Build());
    ASSERT_NE(d.state, nullptr) << c.fault;
    EXPECT_EQ(d.state->endRecordPos, 1995u) << c.fault;
    EXPECT_EQ(d.state->memberCount, 11u) << c.fault;
  }
  // These buffers are shorter than a record, so there is no earlier one to fall back on.
  for (size_t length : {4u, 5u, 12u, 21u}) {
    ZipBytes bytes(length, 'x');
    std::memcpy(&bytes[length - 4], "PK\x05\x06", 4);
    Directory d(bytes);
    EXPECT_EQ(d.state, nullptr) << length << " bytes ending in the signature";
    EXPECT_EQ(d.status, ReaderIoError) << length;
  }
}

struct OpenCase {
  const char* fault;
  ZipBytes bytes;
  int32_t status;
};

std::vector<OpenCase> OpenFailures() {
  std::vector<OpenCase> cases;
  CZipWriter empty;
  // A record at position 0 gives the same status as no record at all, so an archive without
  // members does not open.
  cases.push_back({"only an end record (at position 0)", empty.Build(), ReaderIoError});
  cases.push_back({"no end record", ZipBytes(500, 0), ReaderIoError});
  cases.push_back({"four bytes", ZipBytes{'P', 'K', 5, 6}, ReaderIoError});
  // Each case starts again from a fresh writer, so it carries one fault only.
  CZipWriter w = DemoArchiveWriter();
  w.m_end.diskNumber = 1;
  cases.push_back({"disk number 1", w.Build(), ReaderBadArchive});
  w = DemoArchiveWriter();
  w.m_end.directoryDisk = 1;
  cases.push_back({"directory on disk 1", w.Build(), ReaderBadArchive});
  w = DemoArchiveWriter();
  // The two counts have to agree, as the archive may not be split over disks.
  w.m_end.entriesOnDisk = 3;
  w.m_end.totalEntries = 4;
  cases.push_back({"3 records on this disk of 4", w.Build(), ReaderBadArchive});
  w = DemoArchiveWriter();
  w.m_end.directorySize = 5000;
  cases.push_back({"directory ends behind the end record", w.Build(), ReaderBadArchive});
  w = DemoArchiveWriter();
  // The sum is 0x100000010, which 32 bits cut to 0x10. That lies before the end record, so a plain
  // 32-bit comparison would accept it.
  w.m_end.directoryOffset = 0xFFFFFFF0u;
  w.m_end.directorySize = 0x20;
  cases.push_back({"offset plus size wraps past 2^32", w.Build(), ReaderBadArchive});
  return cases;
}

TEST(CentralDirectory, OpenFailsCleanlyOnEachFault) {
  for (const OpenCase& c : OpenFailures()) {
    Directory d(c.bytes);
    EXPECT_EQ(d.state, nullptr) << c.fault;
    EXPECT_EQ(d.status, c.status) << c.fault;
  }
  int32_t status = 0;
  EXPECT_EQ(OpenCentralDirectory(nullptr, &status), nullptr);
  EXPECT_EQ(status, ZipInvalidArgument);
}

TEST(CentralDirectory, WrongFirstSignatureOpensWithoutAValidMember) {
  CZipWriter writer = DemoArchiveWriter();
  // One more than the right value, 0x02014B50. The end record is still good, so the open succeeds
  // and only the member is marked invalid.
  writer.Members()[0].centralSignature = 0x02014B51;
  Directory d(writer.Build());
  ASSERT_NE(d.state, nullptr);
  EXPECT_FALSE(d.state->currentValid);
  EXPECT_EQ(StepToNextMember(d.state), ReaderEndOfList);
  EXPECT_FALSE(PositionOnMember(d.state, 3));
  EXPECT_EQ(BeginMemberRead(d.state), ReaderBadParameter);
}

TEST(CentralDirectory, WalkStopsAtTheLastMemberAndAtADamagedHeader) {
  Directory d(DemoArchiveBytes());
  ASSERT_TRUE(PositionOnMember(d.state, 10));
  // A step past the last member leaves index and entry as they were, so the member can still be
  // read.
  EXPECT_EQ(StepToNextMember(d.state), ReaderEndOfList);
  EXPECT_EQ(d.state->currentIndex, 10);
  EXPECT_TRUE(d.state->currentValid);
  ASSERT_TRUE(PositionOnMember(d.state, 2));  // rewinds and walks forward
  EXPECT_EQ(d.state->currentEntry.nameLength, 23u);

  CZipWriter writer = DemoArchiveWriter();
  writer.Members()[4].centralSignature = 0;
  Directory damaged(writer.Build());
  EXPECT_TRUE(PositionOnMember(damaged.state, 3));
  EXPECT_FALSE(PositionOnMember(damaged.state, 4));
  // Member 7 is intact, but the walk has to pass through header 4 to find it.
  EXPECT_FALSE(PositionOnMember(damaged.state, 7));
  EXPECT_EQ(StepToNextMember(damaged.state), ReaderEndOfList);
}

TEST(CentralDirectory, NameIsTerminatedWhenItFitsAndCutWhenItDoesNot) {
  Directory longName(OneMember(std::string(300, 'n')));
  char name[262];
  std::memset(name, '#', sizeof(name));
  // The buffer is declared as 260 bytes of the 262, so the '#' behind them shows any write past
  // the end. A 300-byte name fills all 260 and gets no terminator.
  ZipHeaderBuffers buffers = {name, 260, nullptr, 0, nullptr, 0};
  EXPECT_EQ(ReadCentralHeader(longName.state, nullptr, nullptr, &buffers), 0);
  EXPECT_EQ(name[259], 'n');
  EXPECT_EQ(name[260], '#');

  Directory shortName(OneMember(std::string(20, 's')));
  std::memset(name, '#', sizeof(name));
  EXPECT_EQ(ReadCentralHeader(shortName.state, nullptr, nullptr, &buffers), 0);
  EXPECT_EQ(name[19], 's');
  EXPECT_EQ(name[20], '\0');
  // Only one zero is written; the rest of the buffer is not padded.
  EXPECT_EQ(name[21], '#');
}

TEST(CentralDirectory, ExtraFieldAndCommentAreReadIntoTheirBuffers) {
  CZipWriter writer;
  ZipWriterMember& member = writer.AddFile("name", "abc");
  member.centralExtra = {1, 2, 3, 4, 5, 6};
  member.comment = "a comment";
  Directory d(writer.Build());
  char name[8];
  BYTE extra[4] = {};
  char comment[4];
  // The extra field and comment buffers hold 4 bytes each, less than the 6 and 9 stored. Both are
  // cut, while `commentLength` still gives the full 9.
  ZipHeaderBuffers buffers = {name, sizeof(name), extra, sizeof(extra), comment, sizeof(comment)};
  ZipCentralEntry entry;
  DWORD localOffset = 99;
  EXPECT_EQ(ReadCentralHeader(d.state, &entry, &localOffset, &buffers), 0);
  EXPECT_STREQ(name, "name");
  EXPECT_EQ(extra[3], 4);
  // The cut comment has no terminator, so its length is given here.
  EXPECT_EQ(std::string(comment, 4), "a co");
  EXPECT_EQ(entry.commentLength, 9u);
  EXPECT_EQ(localOffset, 0u);
}

TEST(CentralDirectory, DosDateIsDecodedIntoItsParts) {
  Directory d(DemoArchiveBytes());
  const ZipCentralEntry& e = d.state->currentEntry;
  EXPECT_EQ(e.year, 2007);
  EXPECT_EQ(e.month, 5);
  EXPECT_EQ(e.day, 29);
  EXPECT_EQ(e.hour, 10);
  EXPECT_EQ(e.minute, 7);
  // DOS time counts seconds in twos, so 16 is stored as 8; likewise the year is stored as 27,
  // counted from 1980.
  EXPECT_EQ(e.second, 16);
}

}  // namespace
