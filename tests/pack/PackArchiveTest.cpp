// `list` and `extract` through the engine, and `create --table` making the
// demo archive from its member table.
#include "tests/pack/PackScratch.h"
#include "tools/fixtures/DemoArchive.h"
#include "tools/pack/PackArchive.h"
#include "tools/pack/PackCipher.h"
#include "tools/pack/PackTable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace {

// The expected bytes come from the fixture code and the actual ones from members.txt and the files
// beside it, so a change to the demo archive has to be made on both sides.
TEST(PackTable, TheDemoTableGivesTheDemoArchiveByteForByte) {
  CZipWriter writer;
  std::string error;
  ASSERT_TRUE(PackAddTable(PANDREL_SOURCE_DIR "/resources/archive/members.txt",
                           PANDREL_SOURCE_DIR "/resources/archive", writer, error))
      << error;
  EXPECT_EQ(DemoArchiveBytes(), writer.Build());
}

class PackTableRefuses : public ::testing::Test {
 protected:
  // Each call rewrites the table in the same folder. a.txt is there for rows to name as their
  // source, while b.txt is never written, which gives the last row its system error.
  std::string Error(const std::string& table) {
    m_dir.Write("table.txt", table, 0);
    m_dir.Write("a.txt", "a", 0);
    CZipWriter writer;
    std::string error;
    EXPECT_FALSE(PackAddTable(m_dir.At("table.txt"), m_dir.At(""), writer, error));
    return error;
  }
  CPackScratch m_dir;
};

TEST_F(PackTableRefuses, BadLinesNamingTheLine) {
  // The first row opens with a good line, so the reported 2 shows that lines count from 1. Of the
  // two time rows, one has an odd second, 17, which the two-second steps of a DOS time cannot
  // hold; the other has an even second but a different last word.
  const struct {
    const char* table;
    const char* message;
  } cases[] = {
      {"stored a.txt x\nzipped a.txt y\n", "table.txt:2: unknown kind 'zipped'"},
      {"time 2007-06-29 10:07:17 ntfs\n", "table.txt:1: expected `time"},
      {"time 2007-06-29 10:07:16 unix\n", "table.txt:1: expected `time"},
      {"stored a.txt\n", "table.txt:1: the member name \"\" is missing"},
      {"dir - folder\n", "must end in '/' for a folder only"},
      {"stored a.txt ../a.txt\n", "has a '..' component"},
      {"stored b.txt b.txt\n", "b.txt: No such file or directory"},
  };
  for (const auto& c : cases) {
    const std::string error = Error(c.table);
    EXPECT_NE(std::string::npos, error.find(c.message)) << c.table << " gave: " << error;
  }
}

class PackExtract : public ::testing::Test {
 protected:
  // PackExtractAll runs only after Open succeeds, and error then tells of the step that failed.
  // The target is one level below the scratch folder, so a name climbing out by one `..` would
  // land where a test can look.
  bool Extract(const ZipBytes& archive, std::string& error) {
    CPackArchive reader;
    return reader.Open(archive, "in.zip", false, error) &&
           PackExtractAll(reader, m_dir.At("out"), error);
  }
  CPackScratch m_dir;
};

TEST_F(PackExtract, WritesEveryMemberWithItsBytesAndTime) {
  std::string error;
  ASSERT_TRUE(Extract(DemoArchiveBytes(), error)) << error;
  EXPECT_EQ(kDemoTwoLines, PackReadText(m_dir.At("out/test files/temp1/test2/test2b.txt")));
  EXPECT_EQ(DemoUtf16Text(), PackReadText(m_dir.At("out/test files/temp1/test2/temp3/test3c.txt")));
  struct stat info;
  ASSERT_EQ(0, stat(m_dir.At("out/test files/temp1/test2").c_str(), &info));
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // Creating an entry in a folder changes the folder's own modification time, so this holds only
  // if that time is set after the contents are written.
  EXPECT_EQ(1183111636, info.st_mtime);  // 2007-06-29 10:07:16 UTC
  ASSERT_EQ(0, stat(m_dir.At("out/test files/test.txt").c_str(), &info));
  EXPECT_EQ(1183111636, info.st_mtime);
}

TEST_F(PackExtract, RefusesANameLeavingTheFolderBeforeWritingAnything) {
  for (const char* name : {"../escaped.txt", "/absolute.txt", "a/../../escaped.txt"}) {
    CZipWriter writer;
    // A harmless member goes first: checking names one at a time while extracting would leave
    // first.txt on disk before the bad name is met.
    writer.AddFile("first.txt", "written first?");
    writer.AddFile(name, "escaped");
    std::string error;
    EXPECT_FALSE(Extract(writer.Build(), error)) << name;
    EXPECT_NE(std::string::npos, error.find("would be written outside")) << error;
    struct stat info;
    EXPECT_NE(0, stat(m_dir.At("out/first.txt").c_str(), &info)) << name;
    EXPECT_NE(0, stat(m_dir.At("escaped.txt").c_str(), &info)) << name;
  }
}

TEST_F(PackExtract, AMemberThatFailsItsCheckIsReportedByName) {
  CZipWriter writer = DemoArchiveWriter();
  // The checksum is changed before Build, so the archive still opens and the mismatch shows only
  // when the member is unzipped. Index 0 is the folder `test files/temp1/`, index 1 its test1.txt.
  writer.Members()[1].crc = 0x12345678;
  std::string error;
  EXPECT_FALSE(Extract(writer.Build(), error));
  EXPECT_NE(std::string::npos, error.find("in.zip: test files/temp1/test1.txt: cannot be unzipped"))
      << error;
}

TEST(PackList, AWrongPassPhraseIsReportedAsSuch) {
  unsigned char right[16], wrong[16];
  PackMakeKey("right", right);
  PackMakeKey("wrong", wrong);
  const ZipBytes cipher = PackEncipher(DemoArchiveBytes(), right);

  CPackArchive good;
  std::string error;
  ASSERT_TRUE(good.Open(PackDecipher(cipher, right), "demo.enc", true, error)) << error;
  std::vector<ZipMemberInfo> members;
  ASSERT_TRUE(good.Members(members, error)) << error;
  EXPECT_EQ(11u, members.size());

  CPackArchive bad;
  // PackDecipher returns bytes under either key and reports nothing, so the wrong phrase comes to
  // light only when Open finds no archive in them.
  EXPECT_FALSE(bad.Open(PackDecipher(cipher, wrong), "demo.enc", true, error));
  EXPECT_EQ("demo.enc: not an archive under this pass phrase", error);
  CPackArchive plain;
  EXPECT_FALSE(plain.Open(cipher, "demo.enc", false, error));
  EXPECT_EQ("demo.enc: not an archive", error);
}

TEST(PackList, LinesShowIndexKindSizeTimeAndName) {
  CPackArchive archive;
  std::string error;
  ASSERT_TRUE(archive.Open(DemoArchiveBytes(), "demo.zip", false, error));
  std::vector<ZipMemberInfo> members;
  ASSERT_TRUE(archive.Members(members, error));
  EXPECT_EQ("    0  dir           0  2007-06-29 10:07:16  test files/temp1/",
            PackListLine(members[0]));
  EXPECT_EQ("    6  file         98  2007-06-29 10:07:16  test files/temp1/test2/temp3/test3c.txt",
            PackListLine(members[6]));
}

}  // namespace
