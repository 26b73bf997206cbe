// Members past the whole-member bound, and stored members, which stream to
// their files in pieces: extracted whole, byte for byte, and refused whole
// when their data is damaged.
#include "tests/pack/PackScratch.h"
#include "tools/pack/PackArchive.h"
#include "zipreader/ZipArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

namespace {

const size_t kMiB = 1 << 20;

// Text and pseudo-random bytes in turn, `size` bytes: the text deflates,
// the rest is stored in the deflate stream, so both kinds of block cross
// the pieces.
ZipBytes Mixed(size_t size) {
  ZipBytes bytes(size);
  uint32_t state = 12345;
  for (size_t i = 0; i < size; ++i) {
    if ((i / (3 * kMiB / 2)) % 2 == 0) {
      bytes[i] = static_cast<unsigned char>("the quick brown fox jumps\n"[i % 26]);
    } else {
      state = state * 1103515245u + 12345u;
      bytes[i] = static_cast<unsigned char>(state >> 24);
    }
  }
  return bytes;
}

class PackBigMember : public ::testing::Test {
 protected:
  // Extracts `archive` with one worker; the errors joined.
  bool Extract(const ZipBytes& archive, std::string& error) {
    CPackArchive reader;
    return reader.Open(archive, "big.zip", false, error) &&
           PackExtractAll(reader, m_dir.At("out"), error);
  }
  CPackScratch m_dir;
};

TEST_F(PackBigMember, ThreadsWritingItsPiecesGiveAMemberPastTheBoundWhole) {
  // 64 MiB and 3 bytes, deflated: past the bound, streamed in pieces, each
  // written on a thread of its own while the next is inflated.
  const ZipBytes content = Mixed((64u << 20) + 3);
  CZipWriter writer;
  writer.AddFile("big/deflated.bin", content, 8);
  std::string error;
  ASSERT_TRUE(Extract(writer.Build(), error)) << error;
  const std::string out = PackReadText(m_dir.At("out/big/deflated.bin"));
  ASSERT_EQ(content.size(), out.size());
  EXPECT_EQ(0, std::memcmp(content.data(), out.data(), content.size()));
}

TEST_F(PackBigMember, StoredMembersAreWrittenWholeOrNotAtAll) {
  const ZipBytes content = Mixed(3 * kMiB + 5);
  const struct {
    const char* name;
    void (*fault)(ZipWriterMember&);
    bool whole;
  } cases[] = {
      {"sound", [](ZipWriterMember&) {}, true},
      {"a CRC-32 that does not match", [](ZipWriterMember& m) { m.crc = ~*m.crc; }, false},
      {"data cut short at the archive's end",
       [](ZipWriterMember& m) { m.compressedSize = m.uncompressedSize = *m.uncompressedSize + 9; },
       false},
      {"one byte changed in the last piece", [](ZipWriterMember& m) { m.data->back() ^= 1; },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(m_dir.At("out"));
    CZipWriter writer;
    ZipWriterMember& member = writer.AddFile("stored.bin", content, 0);
    member.crc = ZipWriterCrc(content);
    member.uncompressedSize = static_cast<uint32_t>(content.size());
    member.compressedSize = static_cast<uint32_t>(content.size());
    member.data = content;
    c.fault(member);
    std::string error;
    const bool ok = Extract(writer.Build(), error);
    EXPECT_EQ(c.whole, ok) << error;
    struct stat info;
    const bool present = stat(m_dir.At("out/stored.bin").c_str(), &info) == 0;
    EXPECT_EQ(c.whole, present);
    if (c.whole) {
      EXPECT_EQ(std::string(content.begin(), content.end()),
                PackReadText(m_dir.At("out/stored.bin")));
    } else {
      EXPECT_NE(std::string::npos, error.find("big.zip: stored.bin: cannot be unzipped")) << error;
    }
  }
}

}  // namespace
