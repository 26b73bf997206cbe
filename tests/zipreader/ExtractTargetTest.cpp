// Extraction to files by name against what is already on disk: links in the
// base directory, a target that must survive a failed extraction, files that
// other opens hold, and (natively) special files.
#include "zipreader/ZipArchive.h"

#include "tests/zipreader/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

const std::string kGood = "the member's own bytes\r\n";

// A base directory and, beside it, a directory that nothing may reach.
class ExtractTargets : public testing::Test {
 protected:
  ExtractTargets() {
    m_dir.Track("base");
    m_dir.Track("outside");
    CreateDirectoryA(Base("").c_str(), nullptr);
    CreateDirectoryA(Outside("").c_str(), nullptr);
  }
  void TearDown() override {
    m_archive.Close();
    SetCurrentDirectoryA(m_dir.Path().c_str());
  }
  std::string Base(const std::string& relative) const { return m_dir.Path() + "base/" + relative; }
  std::string Outside(const std::string& relative) const {
    return m_dir.Path() + "outside/" + relative;
  }
  // Opens `bytes` with the base directory current, so that it is the
  // archive's base path.
  void Open(const ZipBytes& bytes) { ASSERT_TRUE(m_archive.Open(bytes, Base(""))); }
  ZipStatus ToFile(int32_t index, const std::string& target) {
    return m_archive.ToFile(index, target);
  }
  void Write(const std::string& full, const std::string& content) {
    ASSERT_TRUE(WriteWholeText(full, content)) << full;
  }
  std::string Content(const std::string& full) {
    std::string bytes;
    return ReadWholeFile(full, &bytes) ? bytes : "<none>";
  }

  CScratchDirectory m_dir;
  COpenedArchive m_archive;
};

// Member 0 is a good file; the directories follow.
ZipBytes LinkArchive() {
  CZipWriter writer;
  writer.AddFile("good.txt", kGood, 8);
  writer.AddDirectory("link/escaped/");
  writer.AddDirectory("inner/link/deeper/");
  writer.AddDirectory("inner/plain/");
  return writer.Build();
}

TEST_F(ExtractTargets, LinkToAFolderOnTheWayIsRefused) {
  m_dir.Track("base/link");
  m_dir.Track("base/inner");
  m_dir.Track("base/inner/link");
  m_dir.Track("base/inner/plain");
  m_dir.Track("base/inner/plain/file.txt");
  ASSERT_TRUE(PlantLink(Base("link"), Outside("")));
  ASSERT_TRUE(CreateDirectoryA(Base("inner").c_str(), nullptr));
  ASSERT_TRUE(PlantLink(Base("inner/link"), Outside("")));
  Open(LinkArchive());
  const struct {
    int32_t index;
    const char* target;
    ZipStatus status;
  } kCases[] = {
      {1, "ignored", ZipSuccess},  // link/escaped/: not created
      {2, "ignored", ZipSuccess},  // inner/link/deeper/: not created
      {0, "link/file.txt", ZipFileNotOpened},
      {0, "link\\file.txt", ZipFileNotOpened},
      {0, "inner/link/deep/file.txt", ZipFileNotOpened},
      {0, "inner/link", ZipFileNotOpened},  // the link itself as the target
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ToFile(c.index, c.target), c.status) << c.index << " to " << c.target;
    EXPECT_EQ(ListDirectory(Outside("")), std::vector<std::string>()) << c.target;
  }
  EXPECT_FALSE(Exists(Base("ignored")));
  // Plain folders on the way are no obstacle.
  EXPECT_EQ(ToFile(3, "ignored"), ZipSuccess);
  EXPECT_TRUE(IsDirectory(Base("inner/plain")));
  EXPECT_EQ(ToFile(0, "inner/plain/file.txt"), ZipSuccess);
  EXPECT_EQ(Content(Base("inner/plain/file.txt")), kGood);
}

#ifndef _WIN32
// Wine reports a link to a file as the file itself; natively a link under
// the target's name, dangling or not, is refused and what it leads to stays.
TEST_F(ExtractTargets, LinkUnderTheTargetsNameIsRefused) {
  m_dir.Track("outside/victim.txt");
  Write(Outside("victim.txt"), "precious");
  const struct {
    const char* link;
    std::string leadsTo;
  } kCases[] = {
      {"victim-link", Outside("victim.txt")},
      {"dangling-link", Outside("new.txt")},
  };
  Open(LinkArchive());
  for (const auto& c : kCases) {
    m_dir.Track(std::string("base/") + c.link);
    ASSERT_TRUE(PlantLink(Base(c.link), c.leadsTo)) << c.link;
    EXPECT_EQ(ToFile(0, c.link), ZipFileNotOpened) << c.link;
    EXPECT_EQ(ToFile(0, Base(c.link)), ZipFileNotOpened) << "by its full name, " << c.link;
  }
  EXPECT_EQ(Content(Outside("victim.txt")), "precious");
  EXPECT_FALSE(Exists(Outside("new.txt")));
  EXPECT_EQ(ListDirectory(Base("")), (std::vector<std::string>{"dangling-link", "victim-link"}));
}
#endif

// On both platforms the file that a link under the target's name leads to
// is never written: natively the link is refused; under Wine, which shows
// such a link as the file itself, the finished file replaces the link.
TEST_F(ExtractTargets, FileALinkLeadsToIsNeverWritten) {
  m_dir.Track("outside/victim.txt");
  m_dir.Track("base/victim-link");
  Write(Outside("victim.txt"), "precious");
  ASSERT_TRUE(PlantLink(Base("victim-link"), Outside("victim.txt"), false));
  Open(LinkArchive());
  const ZipStatus status = ToFile(0, "victim-link");
  EXPECT_EQ(Content(Outside("victim.txt")), "precious");
  if (status == ZipSuccess) {
    EXPECT_EQ(Content(Base("victim-link")), kGood) << "a file of its own now";
  } else {
    EXPECT_EQ(status, ZipFileNotOpened);
    EXPECT_EQ(Content(Base("victim-link")), "precious") << "the link, left as it was";
  }
#ifndef _WIN32
  EXPECT_EQ(status, ZipFileNotOpened) << "links are seen natively";
#endif
}

// One fault each: the member cannot be delivered whole.
struct BadMember {
  const char* fault;
  uint16_t method;
  std::optional<uint32_t> crc;
  std::optional<uint32_t> uncompressedSize;
  size_t dataCut;  // bytes taken off the end of the data
};

const std::string kText(40000, 'k');

ZipBytes BadArchive(const BadMember& bad) {
  CZipWriter writer;
  ZipWriterMember& member = writer.AddFile("bad.txt", kText, bad.method);
  member.crc = bad.crc;
  member.uncompressedSize = bad.uncompressedSize;
  if (bad.dataCut > 0) {
    ZipBytes data = bad.method == 8 ? ZipWriterDeflate(ZipBytes(kText.begin(), kText.end()))
                                    : ZipBytes(kText.begin(), kText.end());
    data.resize(data.size() - bad.dataCut);
    member.data = data;
    member.compressedSize = static_cast<uint32_t>(data.size());
  }
  writer.AddFile("good.txt", kGood).externalAttributes = 0x21;  // read-only
  writer.Members()[1].dosDate = ZipDosDate(2007, 6, 29);
  writer.Members()[1].dosTime = ZipDosTime(10, 7, 16);
  return writer.Build();
}

TEST_F(ExtractTargets, FailedExtractionLeavesTheTargetAsItWas) {
  const BadMember kCases[] = {
      {"stored, CRC-32 wrong", 0, 0x1234u, {}, 0},
      {"deflated, CRC-32 wrong", 8, 0x1234u, {}, 0},
      {"stored, data cut short", 0, {}, {}, 20000},
      {"deflate stream cut", 8, {}, {}, 3},
      {"deflate stream runs past the declared size", 8, {}, 20000u, 0},
      {"deflate stream ends before the declared size", 8, {}, 50000u, 0},
  };
  m_dir.Track("base/target.txt");
  m_dir.Track("base/sub");
  m_dir.Track("base/sub/fresh.txt");
  for (const BadMember& c : kCases) {
    Open(BadArchive(c));
    Write(Base("target.txt"), "old contents");
    EXPECT_EQ(ToFile(0, "target.txt"), ZipWriteError) << c.fault;
    EXPECT_EQ(Content(Base("target.txt")), "old contents") << c.fault;
    EXPECT_EQ(ToFile(0, "sub/fresh.txt"), ZipWriteError) << c.fault;
    EXPECT_FALSE(Exists(Base("sub/fresh.txt"))) << c.fault;
    // No temporary file is left behind.
    EXPECT_EQ(ListDirectory(Base("")), (std::vector<std::string>{"sub", "target.txt"})) << c.fault;
    EXPECT_EQ(ListDirectory(Base("sub")), std::vector<std::string>()) << c.fault;

    // A whole member replaces the old file, with its attributes and times.
    EXPECT_EQ(ToFile(1, "target.txt"), ZipSuccess) << c.fault;
    EXPECT_EQ(Content(Base("target.txt")), kGood) << c.fault;
    EXPECT_NE(GetFileAttributesA(Base("target.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    HANDLE file = CreateFileA(Base("target.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME creation, access, write;
    ASSERT_TRUE(GetFileTime(file, &creation, &access, &write));
    CloseHandle(file);
    EXPECT_EQ(uint64_t(write.dwHighDateTime) << 32 | write.dwLowDateTime, 128275852360000000ull);
    EXPECT_EQ(ListDirectory(Base("")), (std::vector<std::string>{"sub", "target.txt"})) << c.fault;
    SetFileAttributesA(Base("target.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    m_archive.Close();
  }
}

// Windows refuses to write a file that another open holds without sharing
// it; the archive opened by name is one, and must stay intact.
TEST_F(ExtractTargets, FileHeldOpenIsNotReplaced) {
  const ZipBytes archive = LinkArchive();
  m_dir.Track("base/archive.zip");
  ASSERT_TRUE(WriteWholeFile(Base("archive.zip"), archive));
  ASSERT_TRUE(SetCurrentDirectoryA(Base("").c_str()));
  ASSERT_TRUE(m_archive.OpenFile("archive.zip"));
  EXPECT_EQ(ToFile(0, "archive.zip"), ZipFileNotOpened);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(Base("archive.zip"), &bytes));
  EXPECT_EQ(bytes, std::string(archive.begin(), archive.end()));
  ZipMemberInfo info;
  EXPECT_EQ(ZipGetMember(m_archive.Handle(), 3, &info), ZipSuccess) << "still readable";
  EXPECT_EQ(ListDirectory(Base("")), std::vector<std::string>{"archive.zip"});

  const struct {
    DWORD access, share;
  } kHolders[] = {
      {GENERIC_READ, FILE_SHARE_READ},
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
      {GENERIC_WRITE, FILE_SHARE_WRITE},
  };
  m_dir.Track("base/held.txt");
  for (const auto& c : kHolders) {
    Write(Base("held.txt"), "held");
    HANDLE holder = CreateFileA(Base("held.txt").c_str(), c.access, c.share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ToFile(0, "held.txt"), ZipFileNotOpened) << std::hex << c.access << " " << c.share;
    CloseHandle(holder);
    EXPECT_EQ(Content(Base("held.txt")), "held");
  }
  EXPECT_EQ(ToFile(0, "held.txt"), ZipSuccess) << "no longer held";
  EXPECT_EQ(Content(Base("held.txt")), kGood);
}

// A small member's target is looked at only when the link under its name
// finds it taken (natively), a large one's before it is inflated: both come
// to the same end for whatever is under the name, and leave nothing else.
TEST_F(ExtractTargets, SmallAndLargeMembersJudgeATargetAlike) {
  const std::string small(1000, 's');
  const std::string large(300 * 1024, 'l');
  CZipWriter writer;
  writer.AddFile("small.txt", small, 8);
  writer.AddFile("large.txt", large, 8);
  m_dir.Track("outside/victim.txt");
  m_dir.Track("base/target");
  Write(Outside("victim.txt"), "precious");
  const std::string target = Base("target");
  HANDLE holder = INVALID_HANDLE_VALUE;
  const struct {
    const char* what;
    std::function<void()> plant;
    ZipStatus status;
  } kCases[] = {
      {"nothing", [] {}, ZipSuccess},
      {"a plain file", [&] { Write(target, "old"); }, ZipSuccess},
      {"a folder", [&] { ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr)); },
       ZipFileNotOpened},
      {"a file held open",
       [&] {
         Write(target, "held");
         holder = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
         ASSERT_NE(holder, INVALID_HANDLE_VALUE);
       },
       ZipFileNotOpened},
#ifndef _WIN32
      {"a link to a file outside",
       [&] { ASSERT_EQ(symlink(Outside("victim.txt").c_str(), target.c_str()), 0); },
       ZipFileNotOpened},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(target.c_str(), 0666), 0); }, ZipFileNotOpened},
#endif
  };
  Open(writer.Build());
  for (const auto& c : kCases) {
    for (const int32_t member : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.what << ", member " << member);
      c.plant();
      EXPECT_EQ(ToFile(member, "target"), c.status);
      if (holder != INVALID_HANDLE_VALUE) {
        CloseHandle(holder);
        holder = INVALID_HANDLE_VALUE;
      }
      if (c.status == ZipSuccess) {
        EXPECT_EQ(Content(target), member == 0 ? small : large);
      } else {
        EXPECT_NE(Content(target), member == 0 ? small : large);
      }
      EXPECT_EQ(ListDirectory(Base("")), std::vector<std::string>{"target"});
      EXPECT_EQ(Content(Outside("victim.txt")), "precious");
      SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
      RemoveDirectoryA(target.c_str());
      DeleteFileA(target.c_str());
    }
  }
}

#ifndef _WIN32
// A FIFO without a writer would block an open for ever: neither an archive
// opened by name nor an extraction target may be one, nor a device or socket.
TEST_F(ExtractTargets, SpecialFilesAreRefusedWithoutBlocking) {
  m_dir.Track("base/fifo");
  ASSERT_EQ(mkfifo(Base("fifo").c_str(), 0666), 0);
  EXPECT_EQ(ZipOpenArchive(Base("fifo").c_str(), 0, ZipIoFileName), nullptr);
  // A character device: one of our own where this process may make one
  // (as root, which a fault could otherwise let replace the system's
  // /dev/null), else the system's, which no other user may replace.
  std::string device = "/dev/null";
  std::vector<std::string> left = {"fifo"};
  if (geteuid() == 0 && mknod(Base("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    m_dir.Track("base/null");
    device = Base("null");
    left.push_back("null");
  }
  Open(LinkArchive());
  for (const std::string& target : {std::string("fifo"), Base("fifo"), device}) {
    EXPECT_EQ(ToFile(0, target), ZipFileNotOpened) << target;
  }
  struct stat info;
  ASSERT_EQ(lstat(Base("fifo").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left as it was";
  ASSERT_EQ(lstat(device.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode)) << device << " left as it was";
  EXPECT_EQ(ListDirectory(Base("")), left);
}
#endif

}  // namespace
