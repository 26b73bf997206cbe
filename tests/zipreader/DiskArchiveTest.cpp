// Members of an archive on disk: the handle source seeks and reads the local
// extra fields and the member data where a memory source reads them in
// place, so every member must come out of a file as it comes out of memory,
// and a file that ends inside a member must fail the extraction.
#include "zipreader/ZipArchive.h"

#include "tests/zipreader/TestFiles.h"
#include "tools/fixtures/DemoArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a caller sees of one member: its description and its bytes.
struct Member {
  ZipStatus described = ZipInvalidArgument;
  ZipMemberInfo info = {};
  ZipStatus extracted = ZipInvalidArgument;
  std::string bytes;
};

// Extracts member `index` into memory through a buffer of `size` bytes,
// again while ZipDataPending, as a caller does.
Member ReadMember(ZipHandle* handle, int32_t index, DWORD size) {
  Member member;
  member.described = ZipGetMember(handle, index, &member.info);
  DWORD left = member.info.uncompressedSize;
  std::vector<char> buffer(size);
  for (int guard = 0; guard < 10000; ++guard) {
    member.extracted = ZipExtractMember(handle, index, buffer.data(), size, ZipIoMemory);
    if (member.extracted != ZipDataPending) {
      break;
    }
    const DWORD piece = left < size ? left : size;
    member.bytes.append(buffer.data(), piece);
    left -= piece;
  }
  return member;
}

std::vector<Member> ReadAll(ZipHandle* handle, DWORD size) {
  std::vector<Member> members;
  ZipMemberInfo count = {};
  EXPECT_EQ(ZipGetMember(handle, -1, &count), ZipSuccess);
  for (int32_t i = 0; i < count.index; ++i) {
    members.push_back(ReadMember(handle, i, size));
  }
  return members;
}

// An extra field of an id no reader knows, which every reader skips.
ZipBytes UnknownExtra() { return ZipBytes{0xFE, 0xCA, 4, 0, 'p', 'a', 'd', '!'}; }

// The demo archive behind a self-extractor's stub, each member with a local
// extra field, written to a scratch file.
class DiskArchive : public ::testing::Test {
 protected:
  void Write(const ZipBytes& bytes) {
    m_name = m_dir.Path() + "disk.zip";
    m_dir.Track("disk.zip");
    ASSERT_TRUE(WriteWholeFile(m_name, bytes));
  }
  static CZipWriter Writer() {
    CZipWriter writer = DemoArchiveWriter();
    writer.m_prefix = ZipBytes(97, 's');
    for (ZipWriterMember& member : writer.Members()) {
      member.localExtra = UnknownExtra();
    }
    return writer;
  }
  CScratchDirectory m_dir;
  std::string m_name;
};

TEST_F(DiskArchive, EveryMemberComesOutOfAFileAsOutOfMemory) {
  const ZipBytes bytes = Writer().Build();
  Write(bytes);
  ZipHandle* memory = ZipOpenArchive(bytes.data(), DWORD(bytes.size()), ZipIoMemory);
  ZipHandle* file = ZipOpenArchive(m_name.c_str(), 0, ZipIoFileName);
  ASSERT_NE(memory, nullptr);
  ASSERT_NE(file, nullptr);
  // Pieces smaller than a member, and one buffer larger than any.
  for (DWORD size : {DWORD(5), DWORD(64 * 1024)}) {
    const std::vector<Member> expected = ReadAll(memory, size);
    const std::vector<Member> actual = ReadAll(file, size);
    ASSERT_EQ(expected.size(), 11u);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(expected[i].info.name);
      EXPECT_EQ(expected[i].described, ZipSuccess);
      EXPECT_EQ(expected[i].extracted, ZipSuccess);
      EXPECT_EQ(actual[i].described, ZipSuccess);
      EXPECT_EQ(actual[i].extracted, ZipSuccess);
      EXPECT_STREQ(actual[i].info.name, expected[i].info.name);
      EXPECT_EQ(actual[i].info.uncompressedSize, expected[i].info.uncompressedSize);
      EXPECT_EQ(actual[i].bytes.size(), size_t(expected[i].info.uncompressedSize));
      EXPECT_EQ(actual[i].bytes, expected[i].bytes);
    }
  }
  EXPECT_EQ(ZipCloseArchive(memory), ZipSuccess);
  EXPECT_EQ(ZipCloseArchive(file), ZipSuccess);
}

// A member whose data is said to run past the end of the file: the read
// through the handle fails, and so does the extraction, never a success.
TEST_F(DiskArchive, MemberRunningPastTheEndOfTheFileFails) {
  CZipWriter writer = Writer();
  ZipWriterMember& last = writer.Members().back();
  ASSERT_EQ(last.method, 0) << "a stored member: its data is read as it stands";
  last.compressedSize = 1u << 20;
  last.uncompressedSize = 1u << 20;
  Write(writer.Build());
  ZipHandle* file = ZipOpenArchive(m_name.c_str(), 0, ZipIoFileName);
  ASSERT_NE(file, nullptr);
  const Member member = ReadMember(file, 10, 4096);
  EXPECT_EQ(member.described, ZipSuccess);
  EXPECT_EQ(member.extracted, ZipInflateError);
  EXPECT_LT(member.bytes.size(), size_t(1u << 20));
  EXPECT_EQ(ZipCloseArchive(file), ZipSuccess);
}

// A local extra field said to run past the end of the file cannot be read.
TEST_F(DiskArchive, LocalExtraFieldPastTheEndOfTheFileIsAReadError) {
  CZipWriter writer = Writer();
  writer.Members()[3].localExtraLength = 0xFFFF;
  Write(writer.Build());
  ZipHandle* file = ZipOpenArchive(m_name.c_str(), 0, ZipIoFileName);
  ASSERT_NE(file, nullptr);
  ZipMemberInfo info = {};
  info.index = 77;
  EXPECT_EQ(ZipGetMember(file, 3, &info), ZipReadError);
  EXPECT_EQ(info.index, 77) << "left as it was";
  EXPECT_EQ(ZipGetMember(file, 2, &info), ZipSuccess);
  EXPECT_EQ(ZipCloseArchive(file), ZipSuccess);
}

}  // namespace
