// Names in any language: a folder of UTF-8 names packed by `create` and by
// a member table, read back through the engine with the names as stored and
// marked as UTF-8 in both headers, and extracted under the same names.
#include "tests/pack/PackScratch.h"
#include "tools/pack/PackArchive.h"
#include "tools/pack/PackCreate.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackTable.h"
#include "zipreader/ZipArchive.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

const time_t kModified = 1614834367;
const std::string kCafe = "caf\xC3\xA9.txt";  // "cafe.txt", U+00E9 for its e
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/";  // "Japanese" in kanji
const std::string kFile = kJapanese +
                          "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4"  // "file" in katakana
                          "\xE3\x83\xAB.txt";

typedef std::vector<std::pair<std::string, std::string>> NamedContents;

// Every member's name and bytes, through the engine's own calls into memory.
NamedContents ReadThroughEngine(const ZipBytes& archive) {
  NamedContents members;
  ZipHandle* handle =
      ZipOpenArchive(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory);
  EXPECT_NE(nullptr, handle);
  ZipMemberInfo info;
  // Index -1 asks for the member count, which comes back in info.index. The loop below reuses the
  // same record for the members themselves.
  if (handle == nullptr || ZipGetMember(handle, -1, &info) != ZipSuccess) {
    return members;
  }
  const int32_t count = info.index;
  for (int32_t index = 0; index < count; ++index) {
    EXPECT_EQ(ZipSuccess, ZipGetMember(handle, index, &info)) << index;
    std::string content(info.uncompressedSize, '\0');
    ZipStatus status =
        ZipExtractMember(handle, index, &content[0], info.uncompressedSize, ZipIoMemory);
    // A buffer of exactly the member's size can be full before the engine has finished with the
    // member. The second call offers no room and lets it finish, so the status checked below
    // covers the CRC too.
    if (status == ZipDataPending) {
      status = ZipExtractMember(handle, index, &content[0], 0, ZipIoMemory);  // the CRC check
    }
    EXPECT_EQ(ZipSuccess, status) << info.name;
    members.emplace_back(info.name, content);
  }
  EXPECT_EQ(ZipSuccess, ZipCloseArchive(handle));
  return members;
}

// ZIP fields are little-endian: the bytes 50 4B 03 04 read as 0x4B50 and 0x0403, which U32 joins
// to 0x04034B50.
uint16_t U16(const ZipBytes& bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }
uint32_t U32(const ZipBytes& bytes, size_t at) { return U16(bytes, at) | U16(bytes, at + 2) << 16; }

// The general purpose flags of each member by name: local header's, then
// central header's.  The writer leaves no data descriptors and no comment.
std::map<std::string, std::pair<uint16_t, uint16_t>> FlagsByName(const ZipBytes& archive) {
  std::map<std::string, std::pair<uint16_t, uint16_t>> flags;
  // Without a comment the end record is 22 bytes long, so it begins here.
  const size_t end = archive.size() - 22;
  size_t at = 0;
  while (at < end && U32(archive, at) == 0x04034B50) {
    const std::string name(archive.begin() + at + 30,
                           archive.begin() + at + 30 + U16(archive, at + 26));
    flags[name].first = U16(archive, at + 6);
    // A local header has 30 fixed bytes, then the name, the extra field and the data. The
    // compressed size at offset 18 can be used to step over the data because no data descriptor
    // follows. The folder kJapanese, a 10-byte name without data, takes 40 bytes plus its extra
    // field.
    at += 30 + name.size() + U16(archive, at + 28) + U32(archive, at + 18);
  }
  // The end record holds the central directory's offset at 16. A name met in one of the two passes
  // alone keeps 0 for the other header's flags, since the map creates its pairs zeroed.
  for (at = U32(archive, end + 16); at < end && U32(archive, at) == 0x02014B50;) {
    const std::string name(archive.begin() + at + 46,
                           archive.begin() + at + 46 + U16(archive, at + 28));
    flags[name].second = U16(archive, at + 8);
    // A central header has 46 fixed bytes, then name, extra field and comment; no data lies
    // between headers.
    at += 46 + name.size() + U16(archive, at + 30) + U16(archive, at + 32);
  }
  return flags;
}

class PackUtf8Names : public ::testing::Test {
 protected:
  void SetUp() override {
    m_files.Write("site/" + kCafe, "un caf\xC3\xA9", kModified);
    m_files.Write("site/" + kFile, "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF",
                  kModified);
    m_files.Write("site/plain.txt", "plain", kModified);
  }
  ZipBytes Create() {
    PackCreateOptions options;
    // Names are stored relative to base, so site/plain.txt becomes plain.txt. The archive is
    // written beside site, not inside it, and so does not become one of its own inputs.
    options.base = m_files.At("site");
    options.inputs = {m_files.At("site")};
    std::string error;
    ZipBytes archive;
    EXPECT_TRUE(PackCreateArchive(options, m_files.At("out.zip"), error)) << error;
    EXPECT_TRUE(PackReadFile(m_files.At("out.zip"), archive, error)) << error;
    return archive;
  }
  CPackScratch m_files;
};

// kCafe begins with 0x63, plain.txt with 0x70 and the Japanese names with 0xE6. The folder is a
// member of its own with no bytes, and it precedes its file because its name is a prefix of the
// file's.
TEST_F(PackUtf8Names, ComeBackFromTheEngineAsStoredWithTheirBytes) {
  // Sorted by their bytes: ASCII first.
  EXPECT_EQ((NamedContents{{kCafe, "un caf\xC3\xA9"},
                           {"plain.txt", "plain"},
                           {kJapanese, ""},
                           {kFile, PackReadText(m_files.At("site/" + kFile))}}),
            ReadThroughEngine(Create()));
}

TEST_F(PackUtf8Names, AreMarkedInBothHeadersAndAsciiNamesAreNot) {
  const auto flags = FlagsByName(Create());
  // Three files and one folder. A wrong count ends the test here, before at() could throw for a
  // missing name.
  ASSERT_EQ(4u, flags.size());
  for (const std::string& name : {kCafe, kJapanese, kFile}) {
    EXPECT_EQ(kZipUtf8NameFlag, flags.at(name).first) << name;
    EXPECT_EQ(kZipUtf8NameFlag, flags.at(name).second) << name;
  }
  EXPECT_EQ((std::pair<uint16_t, uint16_t>(0, 0)), flags.at("plain.txt"));
}

TEST_F(PackUtf8Names, ComeFromAMemberTableSavedWithAByteOrderMark) {
  // A row gives a method, a source and a member name, with - as the source of a folder. The last
  // row packs the bytes of plain.txt under the Japanese name, so source and member name need not
  // agree.
  m_files.Write("site/table.txt",
                "\xEF\xBB\xBF# members\n"
                "stored " +
                    kCafe + " " + kCafe +
                    "\n"
                    "dir - " +
                    kJapanese +
                    "\n"
                    "deflated plain.txt " +
                    kFile + "\n",
                kModified);
  CZipWriter writer;
  std::string error;
  ASSERT_TRUE(PackAddTable(m_files.At("site/table.txt"), m_files.At("site"), writer, error))
      << error;
  const ZipBytes archive = writer.Build();
  EXPECT_EQ((NamedContents{{kCafe, "un caf\xC3\xA9"}, {kJapanese, ""}, {kFile, "plain"}}),
            ReadThroughEngine(archive));
  EXPECT_EQ(kZipUtf8NameFlag, FlagsByName(archive).at(kFile).second);
}

TEST_F(PackUtf8Names, AreRefusedInAMemberTableWhenNotUtf8) {
  // A lone E9 is the accented e in Latin-1. In UTF-8 it opens a three-byte sequence, which the dot
  // after it cannot continue. The message counts bytes from 1, so after c, a and f it is byte 4,
  // and it is shown escaped.
  m_files.Write("site/table.txt", "stored plain.txt caf\xE9.txt\n", kModified);
  CZipWriter writer;
  std::string error;
  EXPECT_FALSE(PackAddTable(m_files.At("site/table.txt"), m_files.At("site"), writer, error));
  EXPECT_NE(std::string::npos, error.find("table.txt:1: the member name \"caf\\xE9.txt\" is not "
                                          "valid UTF-8 at byte 4"))
      << error;
}

TEST_F(PackUtf8Names, AreExtractedUnderTheSameNames) {
  CPackArchive archive;
  std::string error;
  // The archive is opened from bytes in memory; the test writes no file called names.zip.
  ASSERT_TRUE(archive.Open(Create(), "names.zip", false, error)) << error;
  ASSERT_TRUE(PackExtractAll(archive, m_files.At("out"), error)) << error;
  EXPECT_EQ("un caf\xC3\xA9", PackReadText(m_files.At("out/" + kCafe)));
  EXPECT_EQ(PackReadText(m_files.At("site/" + kFile)), PackReadText(m_files.At("out/" + kFile)));
}

}  // namespace
