// Share modes, replacing renames, links and special files: the file calls
// extraction relies on to stay where it belongs, on both platforms (the real
// Win32 calls under Wine, the Linux layer natively).
#include "platform/Win32.h"

#include "tests/zipreader/TestFiles.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

const DWORD R = GENERIC_READ;
const DWORD W = GENERIC_WRITE;
const DWORD SR = FILE_SHARE_READ;
const DWORD SW = FILE_SHARE_WRITE;
const DWORD SD = FILE_SHARE_DELETE;

HANDLE OpenExisting(const std::string& name, DWORD access, DWORD share,
                    DWORD disposition = OPEN_EXISTING) {
  return CreateFileA(name.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

std::string Content(const std::string& name) {
  std::string bytes;
  return ReadWholeFile(name, &bytes) ? bytes : "<none>";
}

class PlatformShare : public testing::Test {
 protected:
  std::string File(const std::string& relative, const std::string& content) {
    m_dir.Track(relative);
    EXPECT_TRUE(WriteWholeText(m_dir.Path() + relative, content));
    return m_dir.Path() + relative;
  }
  CScratchDirectory m_dir;
};

TEST_F(PlatformShare, SecondOpenMustFitTheFirstOnesShareMode) {
  const struct {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool admitted;
  } kCases[] = {
      {R, SR, R, SR, true},            // readers sharing reading
      {R, SR, W, 0, false},            // a writer where only reading is shared
      {R, SR, R, 0, false},            // the second does not share what the first holds
      {W, 0, R, SR | SW, false},       // the first shares nothing
      {R, SR | SW, W, SR | SW, true},  // both share both
      {W, SW, W, SW, true},            // writers sharing writing
      {R, SR | SW, W, SR, true},       // the second shares the reading the first holds
      {R | W, SR, R, SR, false},       // the first writes without sharing it
  };
  const std::string name = File("shared.bin", "0123456789");
  for (const auto& c : kCases) {
    HANDLE first = OpenExisting(name, c.firstAccess, c.firstShare);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = OpenExisting(name, c.secondAccess, c.secondShare);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.admitted)
        << std::hex << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess << "/"
        << c.secondShare;
    if (second != INVALID_HANDLE_VALUE) {
      CloseHandle(second);
    }
    CloseHandle(first);
    // Once the first is closed, nothing stands in the way.
    second = OpenExisting(name, c.secondAccess, c.secondShare);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    CloseHandle(second);
  }
}

// The case that would destroy an archive open by name: a refused open that
// would truncate must leave the file as it was.
TEST_F(PlatformShare, RefusedTruncatingOpenLeavesTheFileAlone) {
  const std::string name = File("archive.zip", "PK archive bytes");
  HANDLE reader = OpenExisting(name, R, SR);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  for (DWORD disposition : {DWORD(CREATE_ALWAYS), DWORD(TRUNCATE_EXISTING), DWORD(OPEN_ALWAYS)}) {
    EXPECT_EQ(OpenExisting(name, W, 0, disposition), INVALID_HANDLE_VALUE) << disposition;
  }
  // A duplicate holds the file as the original did.
  HANDLE copy = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), reader, GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  CloseHandle(reader);
  EXPECT_EQ(OpenExisting(name, W, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  CloseHandle(copy);
  EXPECT_EQ(Content(name), "PK archive bytes");
}

TEST_F(PlatformShare, MoveReplacesUnlessAnOpenForbidsIt) {
  const std::string target = File("target.txt", "old");
  const std::string temporary = File("temporary.txt", "new");
  EXPECT_FALSE(MoveFileExA(temporary.c_str(), target.c_str(), 0)) << "exists, no replace flag";
  HANDLE holder = OpenExisting(target, R, SR);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
      << "open without FILE_SHARE_DELETE";
  EXPECT_FALSE(DeleteFileA(target.c_str()));
  CloseHandle(holder);
  EXPECT_EQ(Content(target), "old");
  ASSERT_TRUE(MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Content(target), "new");
  EXPECT_FALSE(Exists(temporary));

  // Sharing deletion lets a file be deleted or moved away, not replaced.
  holder = OpenExisting(target, R, SR | SD);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const std::string next = File("next.txt", "next");
  EXPECT_FALSE(MoveFileExA(next.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING));
  const std::string moved = m_dir.Path() + "moved.txt";
  m_dir.Track("moved.txt");
  EXPECT_TRUE(MoveFileExA(target.c_str(), moved.c_str(), 0));
  CloseHandle(holder);
  EXPECT_EQ(Content(moved), "new");
  EXPECT_FALSE(Exists(target));
}

TEST_F(PlatformShare, ReadOnlyAttributeIsSetAndCleared) {
  const std::string name = File("locked.txt", "locked");
  ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_NE(GetFileAttributesA(name.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA(name.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_FALSE(SetFileAttributesA((m_dir.Path() + "missing").c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST_F(PlatformShare, LinkToAFolderIsAReparsePoint) {
  m_dir.Track("folder");
  ASSERT_TRUE(CreateDirectoryA((m_dir.Path() + "folder").c_str(), nullptr));
  m_dir.Track("folder-link");
  ASSERT_TRUE(PlantLink(m_dir.Path() + "folder-link", m_dir.Path() + "folder"));
  const DWORD both = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
  EXPECT_EQ(GetFileAttributesA((m_dir.Path() + "folder-link").c_str()) & both, both);
  EXPECT_EQ(GetFileAttributesA((m_dir.Path() + "folder").c_str()) & both,
            DWORD(FILE_ATTRIBUTE_DIRECTORY));
}

#ifndef _WIN32
// Wine reports a link to a file as the file itself, so this is checked
// natively only.
TEST_F(PlatformShare, LinkToAFileIsAReparsePointThatARenameReplaces) {
  const std::string outside = File("outside.txt", "precious");
  m_dir.Track("file-link");
  ASSERT_TRUE(PlantLink(m_dir.Path() + "file-link", outside));
  EXPECT_EQ(GetFileAttributesA((m_dir.Path() + "file-link").c_str()),
            DWORD(FILE_ATTRIBUTE_REPARSE_POINT));
  const std::string replacement = File("replacement.txt", "replacement");
  ASSERT_TRUE(MoveFileExA(replacement.c_str(), (m_dir.Path() + "file-link").c_str(),
                          MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Content(outside), "precious");
  EXPECT_EQ(Content(m_dir.Path() + "file-link"), "replacement");
  EXPECT_EQ(GetFileAttributesA((m_dir.Path() + "file-link").c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
}
#endif

#ifndef _WIN32
// Windows has no FIFO, device or socket under a file name; here opening one
// must neither block nor succeed, for reading or for writing.
TEST_F(PlatformShare, SpecialFilesAreRefusedWithoutBlocking) {
  const std::string fifo = m_dir.Path() + "fifo";
  m_dir.Track("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  const std::string socketName = m_dir.Path() + "socket";
  m_dir.Track("socket");
  const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socketFd, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketName.size(), sizeof(address.sun_path));
  socketName.copy(address.sun_path, socketName.size());
  ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  for (const std::string& name : {fifo, socketName, std::string("/dev/null")}) {
    for (DWORD disposition : {DWORD(OPEN_EXISTING), DWORD(CREATE_ALWAYS)}) {
      EXPECT_EQ(OpenExisting(name, R, SR, disposition), INVALID_HANDLE_VALUE) << name;
      EXPECT_EQ(OpenExisting(name, W, 0, disposition), INVALID_HANDLE_VALUE) << name;
    }
    EXPECT_EQ(GetFileAttributesA(name.c_str()), FILE_ATTRIBUTE_DEVICE) << name;
  }
  close(socketFd);
}
#endif

}  // namespace
