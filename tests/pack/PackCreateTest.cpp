// `create`: names, order, times and methods of the members, the same bytes
// every time, and what it refuses.
#include "tests/pack/PackScratch.h"
#include "tools/pack/PackArchive.h"
#include "tools/pack/PackCreate.h"
#include "tools/pack/PackFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// 2021-03-04 05:06:07 UTC: odd seconds, which DOS fields round down.
const time_t kModified = 1614834367;
// Long enough for a deflated stream to beat the stored bytes.
const std::string kIndex = "hello, hello, hello, hello, hello, hello, hello, hello\n";

// Packs a small tree in a scratch folder and reads the archive back for the tests to inspect. The
// file times, the docs folder's time and the site folder's time are set by hand, so the stamps in
// the archive can be foretold.
class PackCreate : public ::testing::Test {
 protected:
  void SetUp() override {
    m_files.Write("site/index.txt", kIndex, kModified);
    m_files.Write("site/docs/guide.txt", "read me", kModified + 60);
    m_files.Write("site/empty.txt", "", kModified);
    // Folders are stamped after the files are written, because adding an entry to a folder changes
    // its modification time. The offsets of 60 and 120 seconds make a stamp taken from the wrong
    // member show.
    m_files.MakeFolder("site/docs", kModified + 120);
    m_files.MakeFolder("site", kModified);
  }

  // The archive of `inputs` under `base`, read back through the engine.
  std::vector<ZipMemberInfo> Listing(const PackCreateOptions& options, ZipBytes* bytes = nullptr) {
    // EXPECT and not ASSERT throughout: a fatal gtest assertion returns without a value, which a
    // function that gives a listing cannot do.
    std::string error;
    EXPECT_TRUE(PackCreateArchive(options, m_files.At("out.zip"), error)) << error;
    EXPECT_TRUE(PackReadFile(m_files.At("out.zip"), m_archive, error)) << error;
    if (bytes != nullptr) {
      *bytes = m_archive;
    }
    std::vector<ZipMemberInfo> members;
    EXPECT_TRUE(m_reader.Open(m_archive, "test.zip", false, error)) << error;
    EXPECT_TRUE(m_reader.Members(members, error)) << error;
    return members;
  }
  // Paths are relative to the scratch folder, and an empty base means that folder itself.
  PackCreateOptions Options(const std::string& base, const std::vector<std::string>& inputs) {
    PackCreateOptions options;
    options.base = m_files.At(base);
    for (const std::string& input : inputs) {
      options.inputs.push_back(m_files.At(input));
    }
    return options;
  }

  CPackScratch m_files;
  // The bytes and the reader outlive Listing, so a test can look at raw headers or unzip members
  // afterwards. A further Listing replaces both.
  ZipBytes m_archive;
  CPackArchive m_reader;
};

std::vector<std::string> Names(const std::vector<ZipMemberInfo>& members) {
  std::vector<std::string> names;
  for (const ZipMemberInfo& info : members) {
    names.push_back(info.name);
  }
  return names;
}

// The site folder is base and input at once, so it gets no member: its name under itself would be
// empty. Folder names end in a slash and sort before what they hold.
TEST_F(PackCreate, NamesMembersUnderTheBaseSortedWithFoldersOfTheirOwn) {
  const auto members = Listing(Options("site", {"site"}));
  EXPECT_EQ((std::vector<std::string>{"docs/", "docs/guide.txt", "empty.txt", "index.txt"}),
            Names(members));
  EXPECT_NE(0u, members[0].attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(0u, members[1].attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// With the base one level up the names begin with site/, yet site/ gets no member of its own, as
// only site/docs was asked for.
TEST_F(PackCreate, TakesTheFolderItselfWhenTheBaseIsAbove) {
  EXPECT_EQ((std::vector<std::string>{"site/docs/", "site/docs/guide.txt"}),
            Names(Listing(Options("", {"site/docs"}))));
}

TEST_F(PackCreate, SameFilesGiveTheSameBytesWhateverTheOrderGiven) {
  ZipBytes first, second;
  Listing(Options("site", {"site/index.txt", "site/docs"}), &first);
  // The inputs are turned round and index.txt is named twice, so equal bytes need both sorting and
  // the dropping of duplicates.
  Listing(Options("site", {"site/docs", "site/index.txt", "site/index.txt"}), &second);
  EXPECT_EQ(first, second);
}

TEST_F(PackCreate, DeflatesByDefaultStoresOnRequestAndEmptyFilesAreStored) {
  const auto deflated = Listing(Options("site", {"site"}));
  EXPECT_LT(deflated[3].compressedSize, deflated[3].uncompressedSize);  // index.txt
  // Even an empty deflate stream takes some bytes, so a compressed size of 0 shows that the file
  // was stored.
  EXPECT_EQ(0u, deflated[2].compressedSize);                            // empty.txt
  PackCreateOptions store = Options("site", {"site"});
  store.store = true;
  const auto stored = Listing(store);
  // The 55 bytes of index.txt count the same on both sides when nothing is deflated.
  EXPECT_EQ(stored[3].uncompressedSize, stored[3].compressedSize);
  ZipBytes content;
  std::string error;
  ASSERT_TRUE(m_reader.Unzip(stored[3], content, error)) << error;
  EXPECT_EQ(kIndex, std::string(content.begin(), content.end()));
}

// The engine takes the extended timestamp over the DOS fields, so the
// listing shows the exact second; the DOS fields hold it in UTC, rounded.
TEST_F(PackCreate, StampsEachMemberWithItsFilesTime) {
  const auto members = Listing(Options("site", {"site"}));
  // A FILETIME counts 100-nanosecond ticks from 1601. Dividing by 10,000,000 gives seconds, and
  // 11,644,473,600 seconds lie between 1601 and the Unix epoch.
  const auto seconds = [](const ZipMemberInfo& info) {
    const uint64_t ticks =
        uint64_t(info.modificationTime.dwHighDateTime) << 32 | info.modificationTime.dwLowDateTime;
    return static_cast<int64_t>(ticks / 10000000 - 11644473600ull);
  };
  EXPECT_EQ(kModified + 120, seconds(members[0]));
  EXPECT_EQ(kModified + 60, seconds(members[1]));
  EXPECT_EQ(kModified, seconds(members[3]));
  // The first local header: time at 10, date at 12.
  EXPECT_EQ(ZipDosTime(5, 8, 6), m_archive[10] | m_archive[11] << 8);  // docs/ at +120 s
  // DOS fields keep the low byte first. The time above is 05:06:07 plus 120 seconds, 05:08:07, and
  // DOS counts seconds in twos, so 7 is held as 6.
  EXPECT_EQ(ZipDosDate(2021, 3, 4), m_archive[12] | m_archive[13] << 8);
}

// An archive written into the folder it packs is never packed into the
// next one, nor is a temporary file of an earlier run that was cut short.
TEST_F(PackCreate, NeverPacksItsOwnArchive) {
  PackCreateOptions options = Options("site", {"site"});
  const std::string out = m_files.At("site/out.zip");
  m_files.Write("site/out.zip.partial-99", "cut short", kModified);
  std::string error;
  // The first run finds only the leftover partial file; the second also finds the archive the
  // first one wrote.
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(PackCreateArchive(options, out, error)) << error;
  }
  ASSERT_TRUE(PackReadFile(out, m_archive, error)) << error;
  std::vector<ZipMemberInfo> members;
  ASSERT_TRUE(m_reader.Open(m_archive, "out.zip", false, error)) << error;
  ASSERT_TRUE(m_reader.Members(members, error)) << error;
  EXPECT_EQ((std::vector<std::string>{"docs/", "docs/guide.txt", "empty.txt", "index.txt"}),
            Names(members));
  // Named as an input, it is left out as well.
  options.inputs.push_back(out);
  ASSERT_TRUE(PackCreateArchive(options, out, error)) << error;
  ASSERT_TRUE(PackReadFile(out, m_archive, error)) << error;
  ASSERT_TRUE(m_reader.Open(m_archive, "out.zip", false, error)) << error;
  ASSERT_TRUE(m_reader.Members(members, error)) << error;
  // The site input still gives its four members, and naming the archive outright adds no fifth.
  EXPECT_EQ(4u, members.size());
}

// The cases fix the matching rules. A pattern without a path matches at any depth, and a folder
// that matches takes its whole content with it, out or in. Under the include *.txt, docs/ stays
// because guide.txt below it is kept, while build/ goes because nothing in it matches.
TEST_F(PackCreate, LeavesOutWhatExcludeNamesAndKeepsWhatIncludeNames) {
  m_files.Write("site/docs/notes.tmp", "scratch", kModified);
  m_files.Write("site/build/deep/a.o", "object", kModified);
  const struct {
    std::vector<std::string> excludes, includes;
    std::vector<std::string> names;
  } cases[] = {
      {{"*.tmp", "build"}, {}, {"docs/", "docs/guide.txt", "empty.txt", "index.txt"}},
      {{"docs/"}, {}, {"build/", "build/deep/", "build/deep/a.o", "empty.txt", "index.txt"}},
      {{}, {"*.txt"}, {"docs/", "docs/guide.txt", "empty.txt", "index.txt"}},
      {{"docs"}, {"*.txt"}, {"empty.txt", "index.txt"}},  // --exclude wins
      {{}, {"build"}, {"build/", "build/deep/", "build/deep/a.o"}},
  };
  for (const auto& c : cases) {
    PackCreateOptions options = Options("site", {"site"});
    options.excludes = c.excludes;
    options.includes = c.includes;
    EXPECT_EQ(c.names, Names(Listing(options)))
        << testing::PrintToString(c.excludes) << " " << testing::PrintToString(c.includes);
  }
}

// Leaving a folder out leaves its content unwalked: a cycle of links inside
// it is never met.
TEST_F(PackCreate, DoesNotWalkAnExcludedFolder) {
  // The link resolves to site, the folder above docs. Walked, it would be refused as leading back,
  // so a successful listing proves docs was never entered.
  m_files.Link("site/docs/up", "..");
  PackCreateOptions options = Options("site", {"site"});
  options.excludes = {"docs"};
  EXPECT_EQ((std::vector<std::string>{"empty.txt", "index.txt"}), Names(Listing(options)));
}

// Times before 1980 become its first second and times after 2107 the last even second DOS can
// hold; 5,000,000,000 falls in 2128. Between them seconds are rounded down: 1183111637 is 10:07:17
// and is held as 10:07:16.
TEST(PackDosStamp, HoldsTimesToTheRangeDosCanExpress) {
  const struct {
    int64_t unixTime;
    uint16_t date, time;
  } cases[] = {
      {0, ZipDosDate(1980, 1, 1), ZipDosTime(0, 0, 0)},
      {315532800, ZipDosDate(1980, 1, 1), ZipDosTime(0, 0, 0)},
      {1183111637, ZipDosDate(2007, 6, 29), ZipDosTime(10, 7, 16)},
      {5000000000LL, ZipDosDate(2107, 12, 31), ZipDosTime(23, 59, 58)},
  };
  for (const auto& c : cases) {
    uint16_t date = 0, time = 0;
    PackDosStamp(c.unixTime, date, time);
    EXPECT_EQ(c.date, date) << c.unixTime;
    EXPECT_EQ(c.time, time) << c.unixTime;
  }
}

// Works on the same tree as PackCreate, but expects each archive to be refused.
class PackCreateRefuses : public PackCreate {
 protected:
  // The error, and that no archive (nor a part of one) was left behind.
  std::string Error(const PackCreateOptions& options) {
    std::string error;
    EXPECT_FALSE(PackCreateArchive(options, m_files.At("out.zip"), error));
    // Looking for the name anywhere in an entry also catches a temporary file such as
    // out.zip.partial-99.
    for (const auto& entry : std::filesystem::directory_iterator(m_files.At(""))) {
      EXPECT_EQ(std::string::npos, entry.path().filename().string().find("out.zip"))
          << entry.path();
    }
    return error;
  }
};

// Seen from site/docs the file could only be called ../index.txt, which leads out of the base.
TEST_F(PackCreateRefuses, APathOutsideTheBase) {
  const std::string error = Error(Options("site/docs", {"site/index.txt"}));
  EXPECT_NE(std::string::npos, error.find("index.txt: lies outside the base folder")) << error;
}

// Linux file names are bytes: a file may bear a name no reader would take
// back as it was written.
TEST_F(PackCreateRefuses, AFileNameThatIsNotUtf8OrHoldsAControlCharacter) {
  // The messages show the offending bytes as escapes and count from 1: in caf\xE9.txt the bad byte
  // is the fourth. The bytes C2 85 are valid UTF-8, so that name is refused for the control
  // character they encode, not for its encoding.
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"caf\xE9.txt",
       "/site/caf\\xE9.txt: the member name \"caf\\xE9.txt\" is not valid UTF-8 at byte 4"},  // Latin-1
      {"line\nbreak.txt",
       "the member name \"line\\x0Abreak.txt\" holds the control character U+000A"},
      {"tab\there.txt", "the member name \"tab\\x09here.txt\" holds the control character U+0009"},
      {"c1\xC2\x85.txt", "holds the control character U+0085"},
      {"back\\slash.txt", "holds '\\'"},
  };
  for (const auto& c : cases) {
    // A scratch folder for each case keeps the bad name the only one in its tree, so no other
    // case's file can supply the message.
    CPackScratch files;
    files.Write(std::string("site/") + c.file, "x", kModified);
    PackCreateOptions options;
    options.base = files.At("site");
    options.inputs = {files.At("site")};
    const std::string error = Error(options);
    EXPECT_NE(std::string::npos, error.find(c.message)) << error;
    // The name with a line break must not split its message in two, which the escape \x0A
    // prevents.
    EXPECT_EQ(std::string::npos, error.find('\n')) << error;
  }
}

TEST_F(PackCreateRefuses, EveryUnportableNameAtOnceSayingHowToLeaveThemOut) {
  m_files.Write("site/a:b.txt", "x", kModified);
  m_files.Write("site/docs/tab\there.txt", "x", kModified);
  // This one path accounts for two of the four names: the folder is a member too, and its
  // backslash is also in the name of the file inside.
  m_files.Write("site/back\\slash/inside.txt", "x", kModified);
  const std::string error = Error(Options("site", {"site"}));
  EXPECT_EQ(0u,
            error.find("4 names cannot be member names (leave them out with --exclude PATTERN):\n"))
      << error;
  // Each line gives the path on disk first and then the member name, which for a folder ends in a
  // slash.
  for (const char* line : {
           "/site/a:b.txt: the member name \"a:b.txt\" holds ':'",
           "/site/back\\slash: the member name \"back\\slash/\" holds '\\'",
           "/site/back\\slash/inside.txt: the member name \"back\\slash/inside.txt\" holds '\\'",
           "/site/docs/tab\\x09here.txt: the member name \"docs/tab\\x09here.txt\" holds the "
           "control character U+0009",
       }) {
    EXPECT_NE(std::string::npos, error.find(line)) << line << " is not in: " << error;
  }
  // Left out, they are no longer refused.
  PackCreateOptions options = Options("site", {"site"});
  // The second pattern reaches the packer as *\\*, where the first backslash escapes the second,
  // so it matches a single one. Leaving out that folder takes inside.txt with it, so three
  // patterns clear all four names.
  options.excludes = {"*:*", "*\\\\*", "*\t*"};
  EXPECT_EQ((std::vector<std::string>{"docs/", "docs/guide.txt", "empty.txt", "index.txt"}),
            Names(Listing(options)));
}

TEST_F(PackCreateRefuses, AMissingInputNamingIt) {
  const std::string error = Error(Options("site", {"site/missing.txt"}));
  EXPECT_NE(std::string::npos, error.find("missing.txt: No such file or directory")) << error;
}

// Links are followed as the user sees them: the folder a link points to is
// packed with all it holds, under the link's name.
TEST_F(PackCreate, FollowsLinksToFilesAndToFolders) {
  m_files.Write("elsewhere/a.txt", "in a", kModified);
  m_files.Write("elsewhere/deeper/b.txt", "in b", kModified);
  // A link's target is read from the folder that holds the link: ../elsewhere from site lies
  // beside site, outside the base. The members are named by the link's path, so they still count
  // as being under the base.
  m_files.Link("site/linked", "../elsewhere");
  m_files.Link("site/alias.txt", "index.txt");
  // This link goes through another one: site/linked/deeper is really elsewhere/deeper. That folder
  // is thus reached twice, and b.txt is packed under both names, since meeting a folder again is
  // not a cycle.
  m_files.Link("site/docs/again", "../linked/deeper");
  const auto members = Listing(Options("site", {"site"}));
  EXPECT_EQ((std::vector<std::string>{"alias.txt", "docs/", "docs/again/", "docs/again/b.txt",
                                      "docs/guide.txt", "empty.txt", "index.txt", "linked/",
                                      "linked/a.txt", "linked/deeper/", "linked/deeper/b.txt"}),
            Names(members));
  ZipBytes content;
  std::string error;
  // Member 3 is docs/again/b.txt, read through both links; member 0 is alias.txt, which must hold
  // the content of index.txt and not the link's text.
  ASSERT_TRUE(m_reader.Unzip(members[3], content, error)) << error;
  EXPECT_EQ("in b", std::string(content.begin(), content.end()));
  ASSERT_TRUE(m_reader.Unzip(members[0], content, error)) << error;
  EXPECT_EQ(kIndex, std::string(content.begin(), content.end()));
}

TEST_F(PackCreate, FollowsAnInputThatIsALinkToAFolder) {
  // Here the input itself is the link, so the members take the name shortcut and not site/docs.
  m_files.Link("shortcut", "site/docs");
  EXPECT_EQ((std::vector<std::string>{"shortcut/", "shortcut/guide.txt"}),
            Names(Listing(Options("", {"shortcut"}))));
}

// A cycle is named as one; a link that points nowhere, or only to itself,
// gives the system's reason, as any unreadable input does.
TEST_F(PackCreateRefuses, LinksThatLeadBackOrNowhere) {
  // A link makes a cycle when it leads to a folder it lies in: from site/docs, both ".." and
  // "../../site" come to site, and "." to site/docs itself. The other three never reach a folder,
  // so the system's own reason is given.
  const struct {
    const char* link;
    const char* target;
    const char* message;
    const char* holder;  // for a cycle, the folder it leads back to
  } cases[] = {
      {"site/docs/up", "..", "site/docs/up: leads back to ", "site"},
      {"site/docs/self", ".", "site/docs/self: leads back to ", "site/docs"},
      {"site/docs/round", "../../site", "site/docs/round: leads back to ", "site"},
      {"site/gone", "nowhere", "site/gone: No such file or directory", nullptr},  // dangling
      {"site/loop", "loop", "site/loop: Too many levels of symbolic links", nullptr},
      {"site/new\nline", "nowhere", "site/new\\x0Aline: No such file or directory", nullptr},
  };
  for (const auto& c : cases) {
    // Each link gets a tree of its own, since a refusal caused by another case's link would hide
    // the one under test.
    CPackScratch files;
    files.Write("site/docs/guide.txt", "read me", kModified);
    files.Link(c.link, c.target);
    PackCreateOptions options;
    options.base = files.At("site");
    options.inputs = {files.At("site")};
    const std::string error = Error(options);
    EXPECT_NE(std::string::npos, error.find(c.message)) << c.link << " gave: " << error;
    if (c.holder != nullptr) {
      // The message must name the folder the link comes back to by its full path, so the user can
      // see both ends of the cycle.
      EXPECT_NE(std::string::npos, error.find(files.At(c.holder) + " (a cycle of links)")) << error;
    }
    EXPECT_EQ(std::string::npos, error.find('\n')) << error;
  }
}

}  // namespace
