// The whole path: a deflated member read whole from its first byte is
// inflated by libdeflate in one call.  Each case is read twice, once with
// the whole path and once with it turned off (zlib in pieces), from a
// memory block and from a file: every read's result, the end of the read
// and the bytes must be the same, and the whole path must have been taken
// exactly where the member comes out whole.  The public extractions give
// the statuses those results stand for.
#include "zipreader/ZipWholeInflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/zipreader/TestFiles.h"

namespace {

typedef std::vector<int32_t> Results;

// Stands for the member's declared size in a table of results.
const int32_t kAll = 0x7FFFFFF0;

std::string Text(size_t size) {
  std::string text;
  for (unsigned i = 0; text.size() < size; ++i)
    text += "row " + std::to_string(i * 7919 % 4096) + "\n";
  text.resize(size);
  return text;
}

ZipBytes Noise(size_t size) {
  ZipBytes bytes(size);
  uint32_t x = 7;
  for (BYTE& b : bytes) {
    x = x * 1103515245 + 12345;
    b = static_cast<BYTE>(x >> 24);
  }
  return bytes;
}

ZipBytes Deflated(const ZipBytes& content) { return ZipWriterDeflate(content); }
ZipBytes Bytes(const std::string& text) { return ZipBytes(text.begin(), text.end()); }

struct WholeCase {
  const char* name;
  ZipBytes content;
  std::function<void(ZipWriterMember&)> fault;
  Results results;  // of reads into a buffer that holds the member
  int32_t end;      // EndMemberRead
  bool whole;       // the whole path gave the member
};

std::vector<WholeCase> Cases() {
  const ZipBytes text = Bytes(Text(300000));
  const ZipBytes small = Bytes("This is line 1.\r\n");
  std::vector<WholeCase> cases;
  cases.push_back({"text across many zlib pieces", text, nullptr, {kAll, 0}, ReaderOk, true});
  cases.push_back({"one short line", small, nullptr, {kAll, 0}, ReaderOk, true});
  cases.push_back(
      {"incompressible: stored blocks", Noise(200000), nullptr, {kAll, 0}, ReaderOk, true});
  cases.push_back({"bytes after the stream's end",
                   text,
                   [text](ZipWriterMember& m) {
                     ZipBytes data = Deflated(text);
                     data.insert(data.end(), {'j', 'u', 'n', 'k'});
                     m.data = data;
                   },
                   {kAll, 0},
                   ReaderOk,
                   true});
  cases.push_back({"CRC-32 differs",
                   text,
                   [](ZipWriterMember& m) { m.crc = 0x12345678; },
                   {kAll, 0},
                   ReaderCrcMismatch,
                   false});
  const ZipBytes shorter = Bytes(Text(text.size() - 1));
  const ZipBytes longer = Bytes(Text(text.size()) + "+");
  cases.push_back({"stream runs past the declared size",
                   shorter,
                   [text](ZipWriterMember& m) { m.data = Deflated(text); },
                   {kAll, ReaderBadArchive},
                   ReaderOk,
                   false});
  cases.push_back({"stream ends before the declared size",
                   longer,
                   [text](ZipWriterMember& m) { m.data = Deflated(text); },
                   {static_cast<int32_t>(text.size()), ReaderBadArchive},
                   ReaderOk,
                   false});
  cases.push_back({"compressed data cut short",
                   text,
                   [text](ZipWriterMember& m) {
                     ZipBytes data = Deflated(text);
                     data.resize(data.size() - 3);
                     m.data = data;
                   },
                   {Z_BUF_ERROR},
                   ReaderOk,
                   false});
  cases.push_back({"corrupt block header",
                   text,
                   [text](ZipWriterMember& m) {
                     ZipBytes data = Deflated(text);
                     data[0] |= 6;  // block type 3, reserved
                     m.data = data;
                   },
                   {Z_DATA_ERROR},
                   ReaderOk,
                   false});
  return cases;
}

// A member read from its first byte into a buffer a little larger than
// its declared size, as extraction into memory does.
struct Read {
  Results results;
  int32_t end = 0;
  std::string bytes;
  bool whole = false;  // zlib saw none of the input: libdeflate gave it
};

Read ReadMember(const ZipBytes& archive, const std::string& file, bool wholePath) {
  Read read;
  int32_t status = 0;
  ZipSource* source =
      file.empty()
          ? OpenZipSource(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory, &status)
          : OpenZipSource(file.c_str(), 0, ZipIoFileName, &status);
  ZipArchiveState* state = source != nullptr ? OpenCentralDirectory(source, &status) : nullptr;
  EXPECT_NE(state, nullptr);
  if (state == nullptr || !PositionOnMember(state, 0) || BeginMemberRead(state) != ReaderOk) {
    ADD_FAILURE() << "member not opened";
    CloseCentralDirectory(state);
    return read;
  }
  if (!wholePath) state->openMember->readStarted = TRUE;
  const DWORD length = state->openMember->uncompressedLeft + 7;
  std::vector<char> buffer(length);
  for (int guard = 0; guard < 10; ++guard) {
    const int32_t got = ReadMemberData(state, buffer.data(), length);
    read.results.push_back(got);
    if (got <= 0) break;
    read.bytes.append(buffer.data(), static_cast<size_t>(got));
    read.whole = state->openMember->stream.total_in == 0;
  }
  read.end = EndMemberRead(state);
  CloseCentralDirectory(state);
  return read;
}

class WholeInflate : public ::testing::Test {
 protected:
  ZipBytes Archive(const WholeCase& c) {
    CZipWriter writer;
    ZipWriterMember& member = writer.AddFile("member.txt", c.content, 8);
    if (c.fault) c.fault(member);
    const ZipBytes archive = writer.Build();
    m_file = m_dir.Path() + "whole.zip";
    m_dir.Track("whole.zip");
    EXPECT_TRUE(WriteWholeFile(m_file, archive));
    return archive;
  }
  Results Expected(const WholeCase& c) {
    Results results = c.results;
    for (int32_t& r : results)
      if (r == kAll) r = static_cast<int32_t>(c.content.size());
    return results;
  }

  CScratchDirectory m_dir;
  std::string m_file;
  int m_outputs = 0;
};

TEST_F(WholeInflate, GivesWhatZlibGivesFromMemoryAndFromAFile) {
  for (const WholeCase& c : Cases()) {
    const ZipBytes archive = Archive(c);
    for (const std::string& file : {std::string(), m_file}) {
      const char* from = file.empty() ? "memory" : "file";
      const Read whole = ReadMember(archive, file, true);
      const Read pieces = ReadMember(archive, file, false);
      EXPECT_EQ(whole.results, Expected(c)) << c.name << ", " << from;
      EXPECT_EQ(whole.results, pieces.results) << c.name << ", " << from;
      EXPECT_EQ(whole.end, c.end) << c.name << ", " << from;
      EXPECT_EQ(pieces.end, c.end) << c.name << ", " << from;
      EXPECT_EQ(whole.whole, c.whole) << c.name << ", " << from;
      EXPECT_FALSE(pieces.whole) << c.name << ", " << from;
      if (c.end == ReaderOk && whole.results.back() == 0) {
        EXPECT_EQ(whole.bytes, std::string(c.content.begin(), c.content.end())) << c.name;
        EXPECT_EQ(whole.bytes, pieces.bytes) << c.name << ", " << from;
      }
    }
  }
}

// The statuses of the public calls: into memory with a buffer that holds
// the member (delivered, then completed), and into a file.
TEST_F(WholeInflate, ExtractionsKeepTheirStatuses) {
  for (const WholeCase& c : Cases()) {
    const ZipBytes archive = Archive(c);
    const bool good = c.end == ReaderOk && c.results.back() == 0;
    ZipHandle* handle = ZipOpenArchive(m_file.c_str(), 0, ZipIoFileName);
    ASSERT_NE(handle, nullptr) << c.name;
    std::vector<BYTE> buffer(c.content.size() + 2);
    std::vector<ZipStatus> statuses;
    for (int guard = 0; guard < 4; ++guard) {
      statuses.push_back(ZipExtractMember(handle, 0, buffer.data(),
                                          static_cast<DWORD>(buffer.size()), ZipIoMemory));
      if (statuses.back() != ZipDataPending) break;
    }
    std::vector<ZipStatus> expected;
    for (int32_t r : c.results) expected.push_back(r > 0 ? ZipDataPending : ZipInflateError);
    if (good) expected.back() = ZipSuccess;
    EXPECT_EQ(statuses, expected) << c.name;
    if (good) {
      EXPECT_TRUE(std::equal(c.content.begin(), c.content.end(), buffer.begin())) << c.name;
    }

    const std::string name = "out-" + std::to_string(m_outputs++) + ".txt";
    const std::string out = m_dir.Path() + name;
    m_dir.Track(name);
    EXPECT_EQ(ZipExtractMember(handle, 0, const_cast<char*>(out.c_str()), 0, ZipIoFileName),
              good ? ZipSuccess : ZipWriteError)
        << c.name;
    std::string written;
    EXPECT_EQ(ReadWholeFile(out, &written), good) << c.name;
    if (good) {
      EXPECT_EQ(written, std::string(c.content.begin(), c.content.end())) << c.name;
    }
    ZipCloseArchive(handle);
  }
}

// Raw deflate bits, least significant first; Huffman codes go in from
// their first bit.
class CBitWriter {
 public:
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  ZipBytes m_bytes;

 private:
  void Bit(uint32_t bit) {
    if (m_used % 8 == 0) m_bytes.push_back(0);
    m_bytes.back() |= static_cast<BYTE>(bit << (m_used % 8));
    ++m_used;
  }
  int m_used = 0;
};

// The leniency the whole path documents: the reserved length code 286,
// which zlib refuses, is read by libdeflate as a length of 258.  With the
// declared size and CRC-32 of what libdeflate reads, the whole path
// delivers the member and zlib's refuses it.
TEST_F(WholeInflate, ReservedLengthCodeIsReadOnlyByTheWholePath) {
  CBitWriter bits;
  bits.Bits(1, 1);           // the final block
  bits.Bits(1, 2);           // fixed codes
  bits.Code(0x30 + 'a', 8);  // literal 'a'
  bits.Code(0xC0 + 6, 8);    // length code 286
  bits.Code(0, 5);           // distance code 0: distance 1
  bits.Code(0, 7);           // end of block
  const ZipBytes content(259, 'a');
  const WholeCase c = {
      "length code 286", content,  [bits](ZipWriterMember& m) { m.data = bits.m_bytes; },
      {kAll, 0},         ReaderOk, true};
  const ZipBytes archive = Archive(c);
  const Read whole = ReadMember(archive, std::string(), true);
  EXPECT_EQ(whole.results, Expected(c));
  EXPECT_EQ(whole.end, ReaderOk);
  EXPECT_EQ(whole.bytes, std::string(259, 'a'));
  EXPECT_EQ(ReadMember(archive, std::string(), false).results, Results{Z_DATA_ERROR});
}

// Extraction to a file buffers only members within the bound, and only
// those deflate could expand to their declared size.
TEST_F(WholeInflate, FileExtractionBuffersBoundedMembersOnly) {
  const struct {
    const char* name;
    uint16_t method;
    uint32_t declared;
    uint32_t compressed;
    bool block;
  } kCases[] = {
      {"deflated text", 8, 100000, 20000, true},
      {"at the bound", 8, kWholeMemberBound, kWholeMemberBound / 100, true},
      {"past the bound", 8, kWholeMemberBound + 1, kWholeMemberBound / 100, false},
      {"more than deflate can expand to", 8, 1032 * 10, 10, false},
      {"stored", 0, 100000, 100000, false},
      {"empty", 8, 0, 2, false},
  };
  for (const auto& c : kCases) {
    ZipMemberReader reader = {};
    reader.method = c.method;
    reader.inflateReady = TRUE;
    reader.uncompressedLeft = c.declared;
    reader.compressedLeft = c.compressed;
    ZipArchiveState state = {};
    state.openMember = &reader;
    DWORD size = 0;
    BYTE* block = WholeMemberBlock(&state, &size);
    EXPECT_EQ(block != nullptr, c.block) << c.name;
    EXPECT_EQ(size, c.block ? c.declared : 0u) << c.name;
    std::free(block);
  }
}

}  // namespace
