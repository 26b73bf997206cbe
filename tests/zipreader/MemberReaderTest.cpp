// Reading one member's data: local header checks, pieces of the caller's
// size, the CRC check, and data that ends early or is corrupt.
#include "zipreader/ZipMemberReader.h"

#include "tools/fixtures/DemoArchive.h"

#include <gtest/gtest.h>

namespace {

// Opens an archive held in memory and reads its members for the tests below. It keeps its own copy
// of the bytes, so a temporary such as `writer.Build()` can be passed, and the destructor's body
// closes the directory while that copy still exists.
class Reader {
 public:
  explicit Reader(const ZipBytes& bytes) : m_bytes(bytes) {
    int32_t status = 0;
    ZipSource* source =
        OpenZipSource(m_bytes.data(), static_cast<DWORD>(m_bytes.size()), ZipIoMemory, &status);
    state = OpenCentralDirectory(source, &status);
  }
  ~Reader() { CloseCentralDirectory(state); }
  // Gives ReaderEndOfList when there is no such member to position on, otherwise whatever
  // BeginMemberRead says of its local header.
  int32_t Begin(int32_t index) {
    return PositionOnMember(state, index) ? BeginMemberRead(state) : ReaderEndOfList;
  }
  // Reads to the end through pieces of `size`; the results of every call.
  std::vector<int32_t> Pieces(DWORD size, std::string* data) {
    // The result that ends the loop is recorded too, so `results.back()` tells a clean end (0)
    // from a failure (negative).
    std::vector<int32_t> results;
    std::vector<char> buffer(size + 1);
    // The bound turns a reader that never reports an end into a failed test instead of a hang.
    for (int guard = 0; guard < 100000; ++guard) {
      const int32_t got = ReadMemberData(state, buffer.data(), size);
      results.push_back(got);
      if (got <= 0) {
        break;
      }
      data->append(buffer.data(), static_cast<size_t>(got));
    }
    return results;
  }
  ZipBytes m_bytes;
  ZipArchiveState* state = nullptr;
};

typedef std::vector<int32_t> Results;

TEST(MemberReader, DeliversInPiecesOfTheCallersSize) {
  const struct {
    int32_t index;
    DWORD buffer;
    Results results;
  } kCases[] = {
      {1, 19, {17, 0}},             // stored
      {6, 100, {98, 0}},            // deflated, 37 bytes compressed
      {5, 10, {10, 10, 10, 2, 0}},  // deflated
      {1, 5, {5, 5, 5, 2, 0}},      // stored
      {0, 10, {0}},                 // directory
  };
  for (const auto& c : kCases) {
    Reader r(DemoArchiveBytes());
    ASSERT_EQ(r.Begin(c.index), 0) << c.index;
    std::string data;
    EXPECT_EQ(r.Pieces(c.buffer, &data), c.results) << c.index;
    EXPECT_EQ(EndMemberRead(r.state), 0) << c.index;
  }
  // Member 6 again, now for its content: its 98 bytes in pieces of 7 take 14 full reads before the
  // 0.
  Reader r(DemoArchiveBytes());
  ASSERT_EQ(r.Begin(6), 0);
  EXPECT_EQ(r.state->currentEntry.compressedSize, 37u);
  std::string data;
  r.Pieces(7, &data);
  EXPECT_EQ(data, DemoUtf16Text());
}

TEST(MemberReader, LargeMemberCrossesInputBlocks) {
  // 82043 bytes, so even the 70000-byte buffer needs a second read.
  ZipBytes content(16384 * 5 + 123);
  uint32_t x = 1;
  for (BYTE& b : content) {
    x = x * 1103515245 + 12345;
    // The top byte is used because the low bits of this generator repeat quickly: the lowest byte
    // has a period of 256 and would deflate well.
    b = static_cast<BYTE>(x >> 24);  // incompressible: many input blocks
  }
  for (uint16_t method : {0, 8}) {
    CZipWriter writer;
    writer.AddFile("big", content, method);
    Reader r(writer.Build());
    ASSERT_EQ(r.Begin(0), 0);
    std::string data;
    r.Pieces(70000, &data);
    EXPECT_EQ(data, std::string(content.begin(), content.end())) << method;
    EXPECT_EQ(EndMemberRead(r.state), 0) << method;
  }
}

struct LocalCase {
  const char* fault;
  // Changes the member before the archive is built. Fields named `local...` alter the local header
  // alone, so it disagrees with the central one.
  void (*apply)(ZipWriterMember&);
  int32_t begin;
};

const LocalCase kLocalCases[] = {
    {"local method 8, central 0", [](ZipWriterMember& m) { m.localMethod = 8; }, ReaderBadArchive},
    {"method 9 in both headers", [](ZipWriterMember& m) { m.method = 9; }, ReaderBadArchive},
    {"local signature wrong", [](ZipWriterMember& m) { m.localSignature = 0x04034B51; },
     ReaderBadArchive},
    {"local CRC differs", [](ZipWriterMember& m) { m.localCrc = 1; }, ReaderBadArchive},
    {"local size differs", [](ZipWriterMember& m) { m.localUncompressedSize = 18; },
     ReaderBadArchive},
    {"local name length differs", [](ZipWriterMember& m) { m.localNameLength = 3; },
     ReaderBadArchive},
    {"local header beyond the data", [](ZipWriterMember& m) { m.localHeaderOffset = 0x7FFFFFF0; },
     ReaderBadArchive},
    {"flag bit 3 with zero CRC and sizes",
     [](ZipWriterMember& m) {
       // Bit 3 announces that the CRC and sizes follow the data, so zeros in the local header are
       // no mismatch.
       m.localFlags = 8;
       m.localCrc = 0;
       m.localCompressedSize = 0;
       m.localUncompressedSize = 0;
     },
     ReaderOk},
};

TEST(MemberReader, LocalHeaderMustMatchTheCentralOne) {
  for (const LocalCase& c : kLocalCases) {
    CZipWriter writer;
    c.apply(writer.AddFile("test1.txt", kDemoLine1));
    Reader r(writer.Build());
    EXPECT_EQ(r.Begin(0), c.begin) << c.fault;
    // A refused begin must leave no member open.
    EXPECT_EQ(r.state->openMember != nullptr, c.begin == ReaderOk) << c.fault;
  }
}

struct DataCase {
  const char* fault;
  ZipBytes archive;
  int32_t end;  // EndMemberRead after the last piece
};

// Each fault gets past BeginMemberRead and shows only while reading or at EndMemberRead.
// Overwriting `data` after AddFile leaves the CRC and uncompressed size of the original content in
// place.
std::vector<DataCase> DataFaults() {
  const std::string text(5000, 'q');
  const ZipBytes deflated = ZipWriterDeflate(ZipBytes(text.begin(), text.end()));
  std::vector<DataCase> cases;
  CZipWriter w;
  // One letter differs ('E' for 'e') and the length stays 17, so nothing but the CRC can tell.
  w.AddFile("f", "This is line 1.\r\n").data =
      ZipBytes{'T', 'h', 'i', 's', ' ', 'i', 's', ' ', 'l', 'i', 'n', 'E', ' ', '1', '.', 13, 10};
  cases.push_back({"stored data altered", w.Build(), ReaderCrcMismatch});
  w = CZipWriter();
  w.AddFile("f", text, 8).crc = 12345;
  cases.push_back({"deflated CRC wrong", w.Build(), ReaderCrcMismatch});
  w = CZipWriter();
  // `cut` refers into `w` and must not be used once `w` is assigned again. The headers agree on
  // 100 stored bytes but still promise 5000 uncompressed.
  ZipWriterMember& cut = w.AddFile("f", text, 0);
  cut.data = ZipBytes(text.begin(), text.begin() + 100);
  cut.compressedSize = 100;
  cases.push_back({"stored data cut short", w.Build(), ReaderOk});
  w = CZipWriter();
  w.AddFile("f", text, 8).data = ZipBytes(deflated.begin(), deflated.begin() + deflated.size() / 2);
  cases.push_back({"deflate stream cut", w.Build(), ReaderOk});
  w = CZipWriter();
  // The stream is whole and yields 5000 bytes, 1000 short of what is declared.
  w.AddFile("f", text, 8).uncompressedSize = 6000;
  cases.push_back({"deflate stream ends before the declared size", w.Build(), ReaderOk});
  w = CZipWriter();
  ZipBytes corrupt = deflated;
  corrupt[0] = 0xFF;  // block type 3 does not exist
  w.AddFile("f", text, 8).data = corrupt;
  cases.push_back({"deflate stream corrupt", w.Build(), ReaderOk});
  w = CZipWriter();
  // The data start after a 30-byte header and a one-byte name; 31 + 0xFFFFFFF0 wraps to 15 in 32
  // bits, so a bounds check on a 32-bit sum would let this through.
  w.AddFile("f", text, 8).compressedSize = 0xFFFFFFF0u;
  cases.push_back({"compressed size beyond the data", w.Build(), ReaderOk});
  return cases;
}

TEST(MemberReader, DataThatEndsEarlyOrIsCorruptEndsInAFailure) {
  for (const DataCase& c : DataFaults()) {
    Reader r(c.archive);
    ASSERT_EQ(r.Begin(0), 0) << c.fault;
    std::string data;
    const Results results = r.Pieces(1000, &data);
    // The CRC is judged only once every declared byte is delivered, so reading itself ends
    // normally with 0. Other faults stop the reading early with a negative result, and
    // EndMemberRead then gives ReaderOk, so a caller must heed the read results as well.
    if (c.end == ReaderCrcMismatch) {
      EXPECT_EQ(results.back(), 0) << c.fault;
      EXPECT_EQ(data.size(), r.state->currentEntry.uncompressedSize) << c.fault;
    } else {
      EXPECT_LT(results.back(), 0) << c.fault;
      EXPECT_LT(data.size(), r.state->currentEntry.uncompressedSize) << c.fault;
    }
    EXPECT_EQ(EndMemberRead(r.state), c.end) << c.fault;
  }
}

TEST(MemberReader, DeflateStreamThatRunsLongIsDamaged) {
  const std::string text(3000, 'r');
  CZipWriter writer;
  ZipWriterMember& member = writer.AddFile("f", text, 8);
  member.uncompressedSize = 1000;
  // The CRC fits the first 1000 bytes, leaving the surplus output as the only fault to find.
  member.crc = ZipWriterCrc(ZipBytes(text.begin(), text.begin() + 1000));
  Reader r(writer.Build());
  ASSERT_EQ(r.Begin(0), 0);
  std::string data;
  // Never more than the declared size, and no success for the rest.
  EXPECT_EQ(r.Pieces(4096, &data), (Results{1000, ReaderBadArchive}));
  EXPECT_EQ(data, text.substr(0, 1000));
}

TEST(MemberReader, ParametersAndOpenReads) {
  Reader r(DemoArchiveBytes());
  char buffer[4];
  EXPECT_EQ(ReadMemberData(nullptr, buffer, 4), ReaderBadParameter);
  EXPECT_EQ(ReadMemberData(r.state, buffer, 4), ReaderBadParameter);
  EXPECT_EQ(EndMemberRead(r.state), ReaderBadParameter);
  EXPECT_EQ(BeginMemberRead(nullptr), ReaderBadParameter);
  EXPECT_EQ(CloseCentralDirectory(nullptr), ReaderBadParameter);
  ASSERT_EQ(r.Begin(5), 0);
  // An empty buffer gives 0 without ending the member: the next read still delivers.
  EXPECT_EQ(ReadMemberData(r.state, buffer, 0), 0);
  EXPECT_EQ(ReadMemberData(r.state, buffer, 4), 4);
  // Opening another member ends the first; closing ends the second (the
  // sanitizer build finds a leak if not).
  ASSERT_EQ(r.Begin(6), 0);
  EXPECT_EQ(ReadMemberData(r.state, buffer, 4), 4);
  // The first UTF-16 unit, low byte first: reading starts at the beginning of member 6, not where
  // member 5 stopped.
  EXPECT_EQ(buffer[0], 'T');
  EXPECT_EQ(buffer[1], '\0');
}

}  // namespace
