// The byte source: memory positions and reads, handle sources over disk
// files and pipes, the field readers.
#include "zipreader/ZipSource.h"

#include "tests/zipreader/TestFiles.h"
#include "zipreader/ZipCentralDirectory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Holds its own copy of the bytes together with a source that reads them in place. The copy has to
// live as long as the source, which the destructor ensures by closing the source before the
// members are destroyed.
struct MemorySource {
  explicit MemorySource(const ZipBytes& bytes) : data(bytes) {
    int32_t status = -1;
    source = OpenZipSource(data.data(), static_cast<DWORD>(data.size()), ZipIoMemory, &status);
    EXPECT_EQ(status, ZipSuccess);
  }
  ~MemorySource() { CloseZipSource(source); }
  ZipBytes data;
  ZipSource* source;
};

TEST(ZipSource, UnknownKindGivesNoSourceAndInvalidArgument) {
  const BYTE block[4] = {};
  // None of these is a source kind. The block and its size are valid, so the kind alone must cause
  // the refusal.
  for (int32_t kind : {0, 4, -1}) {
    int32_t status = 0;
    EXPECT_EQ(OpenZipSource(block, 4, kind, &status), nullptr) << kind;
    EXPECT_EQ(status, ZipInvalidArgument) << kind;
  }
  EXPECT_EQ(CloseZipSource(nullptr), -1);
}

TEST(ZipSource, MemoryReadNearTheEndCopiesThePartialItemWithoutCountingIt) {
  MemorySource m(ZipBytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Two bytes are left for one item of four. Both are copied and the position moves to 10, but the
  // result counts whole items and is 0. The 0xEE filling shows which bytes were not touched.
  ASSERT_EQ(ZipSourceSeek(m.source, 8, 0), 0);
  BYTE buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(ZipSourceRead(buffer, 4, 1, m.source), 0u);
  EXPECT_EQ(buffer[0], 8);
  EXPECT_EQ(buffer[1], 9);
  EXPECT_EQ(buffer[2], 0xEE);
  EXPECT_EQ(ZipSourceTell(m.source), 10);
  // Preset to 77 to show that a field read at the end of the data sets the value to 0 instead of
  // leaving it alone.
  DWORD value = 77;
  EXPECT_EQ(ReadFieldU8(m.source, &value), 0);
  EXPECT_EQ(value, 0u);
  // The (buffer, 1, n) form counts single bytes.
  ASSERT_EQ(ZipSourceSeek(m.source, 7, 0), 0);
  // Bytes 7, 8 and 9 remain, so three items of one byte are counted.
  EXPECT_EQ(ZipSourceRead(buffer, 1, 4, m.source), 3u);
}

TEST(ZipSource, MemorySeeksFromEachOrigin) {
  MemorySource m(ZipBytes(2017));
  // Origin 2 counts from the end: 2017 - 22 = 1995. Origin 1 then counts from there, giving 2000.
  EXPECT_EQ(ZipSourceSeek(m.source, -22, 2), 0);
  EXPECT_EQ(ZipSourceTell(m.source), 1995);
  EXPECT_EQ(ZipSourceSeek(m.source, 5, 1), 0);
  EXPECT_EQ(ZipSourceTell(m.source), 2000);
  EXPECT_EQ(ZipSourceSeek(m.source, 3, 7), 0);  // unknown origin: nothing moves
  EXPECT_EQ(ZipSourceTell(m.source), 2000);
}

TEST(ZipSource, MemoryPositionOutsideTheBlockReadsNothing) {
  MemorySource m(ZipBytes{1, 2, 3, 4});
  BYTE buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  const struct {
    LONG offset;
    // Each case lands outside the four bytes: before the start, past the end, or at the extremes.
    // The last one adds 0x7FFFFFFF to 4, which does not fit a signed 32-bit position.
    int32_t origin;
  } kCases[] = {{-3, 1}, {5, 0}, {1, 2}, {-0x7FFFFFFF, 0}, {0x7FFFFFFF, 2}};
  for (const auto& c : kCases) {
    // Needed because the case before left the position outside the block, and origin 1 counts from
    // the current position.
    ZipSourceSeek(m.source, 0, 0);
    // The seek itself reports success; a position outside the block shows only in the read that
    // follows.
    EXPECT_EQ(ZipSourceSeek(m.source, c.offset, c.origin), 0);
    EXPECT_EQ(ZipSourceRead(buffer, 1, 4, m.source), 0u) << c.offset;
    EXPECT_EQ(buffer[0], 0xEE) << c.offset;
  }
}

TEST(ZipSource, FieldReadersAreLittleEndian) {
  MemorySource m(ZipBytes{0x50, 0x4B, 0x05, 0x06, 0x50, 0x4B, 0x7F});
  DWORD value = 0;
  EXPECT_EQ(ReadFieldU32(m.source, &value), 0);
  EXPECT_EQ(value, 0x06054B50u);
  EXPECT_EQ(ReadFieldU16(m.source, &value), 0);
  EXPECT_EQ(value, 0x4B50u);
  // At the end of the data missing bytes count as 0, without an error.
  EXPECT_EQ(ReadFieldU16(m.source, &value), 0);
  EXPECT_EQ(value, 0x7Fu);
}

TEST(ZipSource, MemoryFetchPointsIntoTheBlockUpToItsEnd) {
  MemorySource m(ZipBytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  const struct {
    DWORD position;
    DWORD count;
    // An empty range is found at the very end, 10, but not beyond it. In the last case 2 +
    // 0xFFFFFFFF wraps to 1 in 32 bits, so comparing the plain sum with the size would wrongly
    // accept it.
    bool found;
  } kCases[] = {{0, 10, true},          {3, 4, true},   {10, 0, true},
                {7, 4, false},          {11, 0, false}, {0xFFFFFFF0u, 0x20, false},
                {2, 0xFFFFFFFFu, false}};
  for (const auto& c : kCases) {
    DWORD available = 77;
    const BYTE* bytes = m.source->Fetch(c.position, c.count, &available);
    if (!c.found) {
      EXPECT_EQ(bytes, nullptr) << c.position << "+" << c.count;
      continue;
    }
    // In place: no copy, and everything to the block's end is reachable.
    EXPECT_EQ(bytes, m.data.data() + c.position) << c.position;
    // The count given back runs to the end of the block, not just over the range asked for:
    // position 3 with count 4 gives 7.
    EXPECT_EQ(available, 10 - c.position) << c.position;
  }
  // Fetching leaves the read position alone.
  EXPECT_EQ(ZipSourceTell(m.source), 0);
}

class HandleSource : public testing::Test {
 protected:
  void SetUp() override {
    m_name = m_dir.Path() + "source.bin";
    m_dir.Track("source.bin");
    // Each byte is its own position modulo 256, so a value read back tells where it came from:
    // position 296 holds 0x28.
    ZipBytes bytes(300);
    for (size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<BYTE>(i);
    }
    ASSERT_TRUE(WriteWholeFile(m_name, bytes));
  }
  CScratchDirectory m_dir;
  std::string m_name;
};

TEST_F(HandleSource, DiskHandleCountsFromItsPositionAndStaysTheCallers) {
  HANDLE file = CreateFileA(m_name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The handle is moved before the source is opened, so offset 0 of the source is byte 100 of the
  // file.
  SetFilePointer(file, 100, nullptr, FILE_BEGIN);
  int32_t status = -1;
  ZipSource* source = OpenZipSource(file, 0, ZipIoHandle, &status);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(status, ZipSuccess);
  EXPECT_TRUE(source->canSeek);
  EXPECT_EQ(source->startOffset, 100u);
  EXPECT_EQ(ZipSourceTell(source), 0);
  EXPECT_EQ(ZipSourceSeek(source, 20, 0), 0);
  DWORD value = 0;
  EXPECT_EQ(ReadFieldU8(source, &value), 0);
  EXPECT_EQ(value, 120u);
  EXPECT_EQ(ZipSourceSeek(source, 0, 0), 0);
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 100u);  // shared position
  // A handle source reports an unknown origin, where a memory source returns 0 and stays put.
  EXPECT_EQ(ZipSourceSeek(source, 0, 7), SourceBadOrigin);
  // The position is 0, byte 100 of the file, so 200 back would lie before the start of the file.
  // The byte read after closing is still byte 100: neither failed seek moved the handle.
  EXPECT_EQ(ZipSourceSeek(source, -200, 1), SourceSeekFailed);
  EXPECT_EQ(CloseZipSource(source), 0);
  // The caller's own handle is still open.
  BYTE byte = 0;
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(file, &byte, 1, &got, nullptr));
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(byte, 100);
  CloseHandle(file);
}

TEST_F(HandleSource, FileNameSourceReadsTheFile) {
  int32_t status = -1;
  ZipSource* source = OpenZipSource(m_name.c_str(), 0, ZipIoFileName, &status);
  ASSERT_NE(source, nullptr);
  // 300 - 4 = 296, whose four bytes 28 29 2A 2B read as 0x2B2A2928.
  EXPECT_EQ(ZipSourceSeek(source, -4, 2), 0);
  EXPECT_EQ(ZipSourceTell(source), 296);
  DWORD value = 0;
  EXPECT_EQ(ReadFieldU32(source, &value), 0);
  EXPECT_EQ(value, 0x2B2A2928u);
  CloseZipSource(source);

  const std::string missing = m_dir.Path() + "missing.zip";
  EXPECT_EQ(OpenZipSource(missing.c_str(), 0, ZipIoFileName, &status), nullptr);
  EXPECT_EQ(status, ZipFileNotOpened);
}

TEST_F(HandleSource, FetchCopiesExactlyTheRangeAskedFor) {
  HANDLE file = CreateFileA(m_name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  SetFilePointer(file, 100, nullptr, FILE_BEGIN);
  int32_t status = -1;
  ZipSource* source = OpenZipSource(file, 0, ZipIoHandle, &status);
  ASSERT_NE(source, nullptr);
  const struct {
    DWORD position;  // from the handle's position at open, like a seek
    DWORD count;
    bool found;
  } kCases[] = {{0, 4, true}, {150, 50, true}, {20, 180, true}, {190, 20, false}, {5, 1, true}};
  for (const auto& c : kCases) {
    DWORD available = 77;
    const BYTE* bytes = source->Fetch(c.position, c.count, &available);
    if (!c.found) {
      EXPECT_EQ(bytes, nullptr) << c.position;
      continue;
    }
    ASSERT_NE(bytes, nullptr) << c.position;
    // Unlike a memory source, a handle source reports just the bytes asked for.
    EXPECT_EQ(available, c.count) << c.position;
    for (DWORD i = 0; i < c.count; ++i) {
      ASSERT_EQ(bytes[i], static_cast<BYTE>(100 + c.position + i)) << c.position << " " << i;
    }
  }
  // An empty range is answered without a read, even past the end.
  DWORD available = 77;
  EXPECT_NE(source->Fetch(5000, 0, &available), nullptr);
  EXPECT_EQ(available, 0u);
  // Asking for a range past the end of the file is not a read failure and leaves the source
  // usable.
  EXPECT_FALSE(ZipSourceFailed(source));
  CloseZipSource(source);
  CloseHandle(file);
}

TEST_F(HandleSource, FailedReadMarksTheSourceForGood) {
  // A handle opened for writing only cannot be read.
  HANDLE file = CreateFileA(m_name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  int32_t status = -1;
  // Opening succeeds because the lack of read access shows only at the first read.
  ZipSource* source = OpenZipSource(file, 0, ZipIoHandle, &status);
  ASSERT_NE(source, nullptr);
  DWORD value = 5;
  EXPECT_EQ(ReadFieldU8(source, &value), -1);
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(ZipSourceFailed(source));
  EXPECT_EQ(ReadFieldU32(source, &value), -1);
  CloseZipSource(source);
  CloseHandle(file);
}

TEST(ZipSourcePipe, PipeHandleCannotSeek) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  int32_t status = -1;
  ZipSource* source = OpenZipSource(readEnd, 0, ZipIoHandle, &status);
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(source->canSeek);
  EXPECT_EQ(ZipSourceSeek(source, 0, 0), SourceNotSeekable);
  // An unknown origin also gives SourceNotSeekable: that the source cannot seek is settled before
  // the origin is looked at.
  EXPECT_EQ(ZipSourceSeek(source, 0, 7), SourceNotSeekable);
  EXPECT_EQ(ZipSourceTell(source), 0);
  // The pipe is empty and its write end is open, so a read would wait forever. The 0 has to come
  // without one.
  EXPECT_EQ(LocateEndRecord(source), 0u);
  CloseZipSource(source);
  CloseHandle(readEnd);
  CloseHandle(writeEnd);
}

}  // namespace
