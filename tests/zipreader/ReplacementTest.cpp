// The file a named extraction writes before it takes the target's name: a
// refused rename fails the member and leaves nothing, a file that is not
// kept goes with its handle, a name planted meanwhile is never acted on,
// temporary names cannot be guessed, and a new target needs no rename
// (Linux's unnamed file, and its fallback forced through a seam).
#include "zipreader/ZipArchive.h"
#include "zipreader/ZipReplacement.h"

#include "platform/Folder.h"
#include "platform/FolderSeams.h"
#include "tests/zipreader/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>

#ifndef _WIN32
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
const bool kLinux = false;
#else
const bool kLinux = true;
#endif

std::string Content(const std::string& name) {
  std::string bytes;
  return ReadWholeFile(name, &bytes) ? bytes : "<none>";
}

// Every "~zip" name below `folder`, depth first.
void FindTemporaries(const std::string& folder, std::vector<std::string>* found) {
  for (const std::string& name : ListDirectory(folder)) {
    if (name.compare(0, 4, "~zip") == 0) {
      found->push_back(folder + name);
    }
    if (IsDirectory(folder + name)) {
      FindTemporaries(folder + name + "/", found);
    }
  }
}

std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> found;
  FindTemporaries(folder, &found);
  return found;
}

// Counts the renames FolderMoveFile makes, and refuses them with `status`
// (0 lets them run); before the first, runs `plant`.
struct RenameWatch {
  long status = 0;
  int renames = 0;
  std::function<void()> plant;
  static long Fault(void* context) {
    RenameWatch* watch = static_cast<RenameWatch*>(context);
    if (watch->renames++ == 0 && watch->plant) {
      watch->plant();
    }
    return watch->status;
  }
};

class Replacement : public testing::Test {
 protected:
  Replacement() {
    m_dir.Track("top");
    m_dir.Track("top/base");
    CreateDirectoryA(Top("").c_str(), nullptr);
    CreateDirectoryA(Base("").c_str(), nullptr);
  }
  ~Replacement() override {
    FolderSetRenameFault(nullptr, nullptr);
    FolderSetUnnamedFilesRefused(false);
    FolderSetLinkByDescriptorRefused(false);
    m_archive.Close();
    SetCurrentDirectoryA(m_dir.Path().c_str());
  }
  std::string Top(const std::string& relative) const { return m_dir.Path() + "top/" + relative; }
  std::string Base(const std::string& relative) const { return Top("base/" + relative); }
  void Open(const ZipBytes& bytes) { ASSERT_TRUE(m_archive.Open(bytes, Base(""))); }
  ZipStatus ToFile(int32_t index, const std::string& target) {
    return m_archive.ToFile(index, target);
  }
  void Write(const std::string& full, const std::string& content) {
    ASSERT_TRUE(WriteWholeText(full, content)) << full;
  }
  // Removes a file, read-only (as the members here are) or not.
  static void Remove(const std::string& full) {
    SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(full.c_str());
  }

  CScratchDirectory m_dir;
  COpenedArchive m_archive;
};

// Member 0 is good, member 1 fails its CRC-32 once written.
ZipBytes TwoMembers() {
  CZipWriter writer;
  writer.AddFile("member.txt", std::string(5000, 'm'), 8);
  writer.AddFile("bad.txt", std::string(5000, 'b'), 8).crc = 0x1234u;
  return writer.Build();
}

TEST_F(Replacement, RefusedRenameFailsTheMemberAndLeavesNothing) {
  // The statuses a file system or filter driver may give a rename relative
  // to a handle, with the error each must leave for GetLastError (Windows);
  // errno values natively.
  const struct {
    long status;
    DWORD error;
  } kRefusals[] = {
#ifdef _WIN32
      {static_cast<long>(0xC0000024), ERROR_INVALID_HANDLE},     // object type mismatch
      {static_cast<long>(0xC000000D), ERROR_INVALID_PARAMETER},  // invalid parameter
      {static_cast<long>(0xC0000002), ERROR_INVALID_FUNCTION},   // not implemented
      {static_cast<long>(0xC00000BB), ERROR_NOT_SUPPORTED},      // not supported
      {static_cast<long>(0xC0000022), ERROR_ACCESS_DENIED},      // access denied
      {static_cast<long>(0xC0000043), ERROR_SHARING_VIOLATION},  // sharing violation
#else
      {EXDEV, 0}, {EPERM, 0}, {EACCES, 0}, {EBUSY, 0}, {EIO, 0}, {EROFS, 0},
#endif
  };
  // A folder the base's path could be made to lead to: a system that moved
  // by the folder's name would replace decoy/base/member.txt.
  m_dir.Track("decoy");
  m_dir.Track("decoy/base");
  m_dir.Track("decoy/base/member.txt");
  m_dir.Track("top/base/member.txt");
  m_dir.Track("top/base/fresh.txt");
  CreateDirectoryA((m_dir.Path() + "decoy").c_str(), nullptr);
  CreateDirectoryA((m_dir.Path() + "decoy/base").c_str(), nullptr);
  const std::string planted = m_dir.Path() + "decoy/base/member.txt";
  const std::string top = m_dir.Path() + "top";
  const std::string topAway = m_dir.Path() + "top-away";
  const std::string decoy = m_dir.Path() + "decoy";
  Write(planted, "planted outside");
  Open(TwoMembers());
  for (const bool unnamedRefused : {false, true}) {
    FolderSetUnnamedFilesRefused(unnamedRefused);
    for (const auto& c : kRefusals) {
      SCOPED_TRACE(testing::Message()
                   << std::hex << c.status << " unnamed refused " << unnamedRefused);
      Write(Base("member.txt"), "old");
      // At the rename, the path above the base leads to the decoy.
      bool swapped = false;
      RenameWatch watch;
      watch.status = c.status;
      watch.plant = [&] {
        swapped = MoveFileExA(top.c_str(), topAway.c_str(), 0) &&
                  MoveFileExA(decoy.c_str(), top.c_str(), 0);
      };
      FolderSetRenameFault(&RenameWatch::Fault, &watch);
      EXPECT_EQ(ToFile(0, "member.txt"), ZipFileNotOpened);
      FolderSetRenameFault(nullptr, nullptr);
      EXPECT_EQ(watch.renames, 1);
      EXPECT_TRUE(swapped) << "the path above the base was not re-pointed";
      EXPECT_EQ(Temporaries(top + "/"), std::vector<std::string>()) << "a temporary outside";
      if (swapped) {
        ASSERT_TRUE(MoveFileExA(top.c_str(), decoy.c_str(), 0));
        ASSERT_TRUE(MoveFileExA(topAway.c_str(), top.c_str(), 0));
      }
      EXPECT_EQ(Content(planted), "planted outside");
      EXPECT_EQ(Content(Base("member.txt")), "old");
      // Wine deletes a marked file at its close by the Unix name it was
      // opened under, and so leaves it where a folder above was moved
      // meanwhile (Windows deletes the file itself); the refusal without
      // a move below shows that nothing is left.
      if (!kLinux) {
        for (const std::string& left : Temporaries(Base(""))) {
          Remove(left);
        }
      }
      EXPECT_EQ(Temporaries(m_dir.Path()), std::vector<std::string>());

      RenameWatch again;
      again.status = c.status;
      FolderSetRenameFault(&RenameWatch::Fault, &again);
      EXPECT_EQ(ToFile(0, "member.txt"), ZipFileNotOpened);
#ifdef _WIN32
      EXPECT_EQ(GetLastError(), c.error);
#endif
      FolderSetRenameFault(nullptr, nullptr);
      EXPECT_EQ(again.renames, 1);
      EXPECT_EQ(Content(Base("member.txt")), "old");
      EXPECT_EQ(Temporaries(m_dir.Path()), std::vector<std::string>());

      // A new target takes its name without a rename, except through
      // Linux's named fallback, which the refusal then fails too.
      RenameWatch fresh;
      fresh.status = c.status;
      FolderSetRenameFault(&RenameWatch::Fault, &fresh);
      const bool renamed = kLinux && unnamedRefused;
      EXPECT_EQ(ToFile(0, "fresh.txt"), renamed ? ZipFileNotOpened : ZipSuccess);
      FolderSetRenameFault(nullptr, nullptr);
      EXPECT_EQ(fresh.renames, renamed ? 1 : 0);
      EXPECT_EQ(Content(Base("fresh.txt")), renamed ? "<none>" : std::string(5000, 'm'));
      Remove(Base("fresh.txt"));
      EXPECT_EQ(Temporaries(m_dir.Path()), std::vector<std::string>());
    }
  }
}

// New targets, replaced targets and failed members, through the unnamed
// file and through the named fallback: the same outcome, and only a
// replacement (or the fallback) renames.
TEST_F(Replacement, UnnamedFileAndItsFallbackAgree) {
  const struct {
    const char* what;
    int32_t member;
    const char* before;  // null: no target
    ZipStatus status;
    std::string after;
  } kCases[] = {
      {"new target", 0, nullptr, ZipSuccess, std::string(5000, 'm')},
      {"existing target", 0, "old", ZipSuccess, std::string(5000, 'm')},
      {"bad member over a target", 1, "old", ZipWriteError, "old"},
      {"bad member, no target", 1, nullptr, ZipWriteError, "<none>"},
  };
  m_dir.Track("top/base/target.txt");
  Open(TwoMembers());
  // The unnamed file linked by its descriptor, linked through /proc, and
  // the named fallback.
  for (const int way : {0, 1, 2}) {
    const bool unnamedRefused = way == 2;
    FolderSetUnnamedFilesRefused(unnamedRefused);
    FolderSetLinkByDescriptorRefused(way == 1);
    for (const auto& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.what << ", way " << way);
      Remove(Base("target.txt"));
      if (c.before != nullptr) {
        Write(Base("target.txt"), c.before);
      }
      RenameWatch watch;
      FolderSetRenameFault(&RenameWatch::Fault, &watch);
      EXPECT_EQ(ToFile(c.member, "target.txt"), c.status);
      FolderSetRenameFault(nullptr, nullptr);
      EXPECT_EQ(Content(Base("target.txt")), c.after);
      const bool moved =
          c.status == ZipSuccess && (c.before != nullptr || (kLinux && unnamedRefused));
      EXPECT_EQ(watch.renames, moved ? 1 : 0);
      EXPECT_EQ(ListDirectory(Base("")), c.after == "<none>"
                                             ? std::vector<std::string>()
                                             : std::vector<std::string>{"target.txt"});
    }
  }
}

// A file made for a member and closed without being kept is gone, as it
// is when the system closes the handles of a process that was killed.
TEST_F(Replacement, FileNotKeptGoesWithItsHandle) {
  const HFOLDER folder = FolderOpen(Base("").c_str());
  ASSERT_NE(folder, nullptr);
  const HANDLE named =
      FolderCreateFile(folder, "~zipclosed.tmp", FILE_ATTRIBUTE_READONLY, FolderNameAnsi);
  ASSERT_NE(named, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(named, "bytes", 5, &written, nullptr));
  CloseHandle(named);
  EXPECT_EQ(Exists(Base("~zipclosed.tmp")), !kFolderCreatedFilesVanish);
  if (!kFolderCreatedFilesVanish) {
    // Linux removes it through FolderRemoveFile; the unnamed file below
    // is what leaves nothing there.
    SetFileAttributesA(Base("~zipclosed.tmp").c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(Base("~zipclosed.tmp").c_str());
  }
  const HANDLE unnamed = FolderCreateUnnamedFile(folder, 0);
  EXPECT_EQ(unnamed == INVALID_HANDLE_VALUE, !kLinux);
  if (unnamed != INVALID_HANDLE_VALUE) {
    EXPECT_TRUE(WriteFile(unnamed, "bytes", 5, &written, nullptr));
    EXPECT_EQ(ListDirectory(Base("")), std::vector<std::string>()) << "seen before its name";
    CloseHandle(unnamed);
  }
  EXPECT_EQ(ListDirectory(Base("")), std::vector<std::string>());
  FolderClose(folder);
}

// While the file is open, its temporary name is made a hard link to a
// read-only file outside: removing the file acts on the handle's own file
// only, so the outside file keeps its bytes and attributes.
TEST_F(Replacement, HardLinkPlantedAtTheTemporaryNameIsLeftAlone) {
  m_dir.Track("outside.txt");
  m_dir.Track("top/base/link.txt");
  m_dir.Track("top/base/~zipplant.tmp");
  const std::string outside = m_dir.Path() + "outside.txt";
  Write(outside, "outside");
  const DWORD kept = FILE_ATTRIBUTE_READONLY | (kLinux ? 0 : FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(SetFileAttributesA(outside.c_str(), kept));
  const HFOLDER folder = FolderOpen(Base("").c_str());
  ASSERT_NE(folder, nullptr);
  const HANDLE file = FolderCreateFile(folder, "~zipplant.tmp", 0, FolderNameAnsi);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
#ifdef _WIN32
  ASSERT_TRUE(CreateHardLinkA(Base("link.txt").c_str(), outside.c_str(), nullptr));
  // Windows moves nothing over a file open without sharing.
  const bool planted = MoveFileExA(Base("link.txt").c_str(), Base("~zipplant.tmp").c_str(),
                                   MOVEFILE_REPLACE_EXISTING) != FALSE;
  EXPECT_FALSE(planted);
#else
  ASSERT_EQ(link(outside.c_str(), Base("link.txt").c_str()), 0);
  const bool planted = rename(Base("link.txt").c_str(), Base("~zipplant.tmp").c_str()) == 0;
  EXPECT_TRUE(planted);
#endif
  FolderRemoveFile(folder, file, "~zipplant.tmp", FolderNameAnsi);
  FolderClose(folder);
  EXPECT_EQ(Content(outside), "outside");
  EXPECT_EQ(GetFileAttributesA(outside.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
            kept);
  // The planted name, where the system let it be planted, is not ours to remove.
  EXPECT_EQ(Exists(Base("~zipplant.tmp")), planted);
  SetFileAttributesA(outside.c_str(), FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesA(Base("~zipplant.tmp").c_str(), FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesA(Base("link.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

#ifndef _WIN32
// An unnamed file takes a name only where nothing is, a link included,
// and is read-only once named when asked.
TEST_F(Replacement, UnnamedFileNeverTakesATakenName) {
  m_dir.Track("top/base/taken.txt");
  m_dir.Track("top/base/link");
  m_dir.Track("top/base/named.txt");
  Write(Base("taken.txt"), "taken");
  ASSERT_EQ(symlink("nowhere", Base("link").c_str()), 0);
  const HFOLDER folder = FolderOpen(Base("").c_str());
  ASSERT_NE(folder, nullptr);
  const HANDLE file = FolderCreateUnnamedFile(folder, FILE_ATTRIBUTE_READONLY);
  if (file == INVALID_HANDLE_VALUE) {
    FolderClose(folder);
    GTEST_SKIP() << "the file system here has no unnamed files";
  }
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "bytes", 5, &written, nullptr));
  EXPECT_FALSE(FolderLinkFile(folder, file, "taken.txt", FolderNameAnsi));
  EXPECT_FALSE(FolderLinkFile(folder, file, "link", FolderNameAnsi));
  EXPECT_TRUE(FolderLinkFile(folder, file, "named.txt", FolderNameAnsi));
  CloseHandle(file);
  EXPECT_EQ(Content(Base("taken.txt")), "taken");
  char target[16] = {};
  EXPECT_EQ(readlink(Base("link").c_str(), target, sizeof(target) - 1), 7);
  EXPECT_EQ(Content(Base("named.txt")), "bytes");
  EXPECT_NE(GetFileAttributesA(Base("named.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  FolderSetUnnamedFilesRefused(true);
  EXPECT_EQ(FolderCreateUnnamedFile(folder, 0), INVALID_HANDLE_VALUE);
  FolderClose(folder);
  SetFileAttributesA(Base("named.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif

#ifndef _WIN32
// What is under a name, not following a link.
std::string Describe(const std::string& full) {
  struct stat info;
  if (lstat(full.c_str(), &info) != 0) {
    return "<none>";
  }
  if (S_ISLNK(info.st_mode)) {
    char target[256] = {};
    const ssize_t length = readlink(full.c_str(), target, sizeof(target) - 1);
    return "link to " + std::string(target, length < 0 ? 0 : static_cast<size_t>(length));
  }
  if (S_ISDIR(info.st_mode)) {
    return "folder";
  }
  return S_ISFIFO(info.st_mode) ? "FIFO" : Content(full);
}

// What takes a new target's name while its unnamed file is written: a
// plain file is replaced, by one rename; a folder, a link, a FIFO or a
// file held open without sharing is left as it was and the file refused.
// Either way nothing is left behind: with the target looked at before the
// write (when nothing was there yet) or only when the link finds the name
// taken, and by both ways of linking.
TEST_F(Replacement, NameTakenBeforeTheLinkIsReplacedOnlyWhereItMay) {
  m_dir.Track("outside.txt");
  m_dir.Track("top/base/target.txt");
  const std::string outside = m_dir.Path() + "outside.txt";
  const std::string target = Base("target.txt");
  Write(outside, "outside");
  HANDLE holder = INVALID_HANDLE_VALUE;
  const struct {
    const char* what;
    std::function<void()> plant;
    bool replaced;
  } kCases[] = {
      {"nothing", [] {}, true},
      {"a plain file", [&] { Write(target, "planted"); }, true},
      {"a folder", [&] { ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr)); }, false},
      {"a link to a file outside", [&] { ASSERT_EQ(symlink(outside.c_str(), target.c_str()), 0); },
       false},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(target.c_str(), 0666), 0); }, false},
      {"a file held open",
       [&] {
         Write(target, "held");
         holder = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
         ASSERT_NE(holder, INVALID_HANDLE_VALUE);
       },
       false},
  };
  const HFOLDER folder = FolderOpen(Base("").c_str());
  ASSERT_NE(folder, nullptr);
  const ZipTargetPlace place = {folder, "target.txt", FolderNameAnsi, false};
  for (const bool checkLate : {true, false}) {
    for (const bool byProc : {false, true}) {
      FolderSetLinkByDescriptorRefused(byProc);
      for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.what << (checkLate ? ", checked late" : ", checked first")
                     << (byProc ? ", linked through /proc" : ""));
        ZipReplacement replacement;
        ASSERT_TRUE(BeginReplacement(&place, 0, checkLate, &replacement));
        if (replacement.temporary[0] != '\0') {
          DiscardReplacement(&replacement);
          GTEST_SKIP() << "the file system here has no unnamed files";
        }
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(replacement.handle, "new", 3, &written, nullptr));
        c.plant();
        const std::string planted = Describe(target);
        RenameWatch watch;
        FolderSetRenameFault(&RenameWatch::Fault, &watch);
        EXPECT_EQ(CommitReplacement(&replacement, nullptr, nullptr, nullptr), c.replaced);
        FolderSetRenameFault(nullptr, nullptr);
        if (holder != INVALID_HANDLE_VALUE) {
          CloseHandle(holder);
          holder = INVALID_HANDLE_VALUE;
        }
        EXPECT_EQ(Describe(target), c.replaced ? "new" : planted);
        EXPECT_EQ(watch.renames, c.replaced && planted != "<none>" ? 1 : 0);
        EXPECT_EQ(Content(outside), "outside");
        EXPECT_EQ(ListDirectory(Base("")), std::vector<std::string>{"target.txt"});
        rmdir(target.c_str());
        unlink(target.c_str());
      }
    }
  }
  FolderClose(folder);
}

// A file made without a name is held without sharing like any other made
// here: once named, while its handle or a copy of it is open (another such
// file open beside it), its name is neither opened, replaced nor deleted;
// once closed, nothing stands in the way.
TEST_F(Replacement, UnnamedFileIsHeldOnceNamed) {
  const std::vector<std::string> kNames = {"first.txt", "second.txt"};
  m_dir.Track("top/base/first.txt");
  m_dir.Track("top/base/second.txt");
  m_dir.Track("top/base/other.txt");
  const HFOLDER folder = FolderOpen(Base("").c_str());
  ASSERT_NE(folder, nullptr);
  HANDLE files[2] = {FolderCreateUnnamedFile(folder, 0), FolderCreateUnnamedFile(folder, 0)};
  if (files[0] == INVALID_HANDLE_VALUE || files[1] == INVALID_HANDLE_VALUE) {
    CloseHandle(files[0]);
    CloseHandle(files[1]);
    FolderClose(folder);
    GTEST_SKIP() << "the file system here has no unnamed files";
  }
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(FolderLinkFile(folder, files[i], kNames[i].c_str(), FolderNameAnsi));
  }
  const struct {
    const char* what;
    std::function<bool(const std::string&)> admitted;  // leaves the name as it was
  } kReaches[] = {
      {"open for reading, sharing all",
       [&](const std::string& name) {
         const HANDLE file = CreateFileA(Base(name).c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
         return file != INVALID_HANDLE_VALUE && CloseHandle(file);
       }},
      {"open in the folder for writing",
       [&](const std::string& name) {
         const HANDLE file = FolderOpenFile(folder, name.c_str(), GENERIC_WRITE, 0, FolderNameAnsi);
         return file != INVALID_HANDLE_VALUE && CloseHandle(file);
       }},
      {"replaced by a move",
       [&](const std::string& name) {
         Write(Base("other.txt"), "other");
         const bool moved = MoveFileExA(Base("other.txt").c_str(), Base(name).c_str(),
                                        MOVEFILE_REPLACE_EXISTING) != FALSE;
         DeleteFileA(Base("other.txt").c_str());
         return moved;
       }},
      {"deleted",
       [&](const std::string& name) { return DeleteFileA(Base(name).c_str()) != FALSE; }},
  };
  HANDLE copy = INVALID_HANDLE_VALUE;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), files[0], GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
  files[0] = copy;
  for (const auto& reach : kReaches) {
    for (const std::string& name : kNames) {
      EXPECT_FALSE(reach.admitted(name)) << reach.what << " " << name;
    }
  }
  CloseHandle(files[0]);
  CloseHandle(files[1]);
  for (const auto& reach : kReaches) {
    EXPECT_TRUE(reach.admitted(kNames[0])) << reach.what << " once closed";
    Write(Base(kNames[0]), "again");
  }
  FolderClose(folder);
}
#endif

#ifdef _WIN32
// A call of the held folders that fails leaves the system's reason for
// GetLastError, as the Win32 calls do.
TEST_F(Replacement, FailuresSayWhy) {
  m_dir.Track("top/base/taken.txt");
  Write(Base("taken.txt"), "taken");
  const HFOLDER folder = FolderOpen(Base("").c_str());
  ASSERT_NE(folder, nullptr);
  const struct {
    const char* what;
    std::function<bool()> fails;
    DWORD error;
  } kCases[] = {
      {"create over a taken name",
       [&] {
         return FolderCreateFile(folder, "taken.txt", 0, FolderNameAnsi) == INVALID_HANDLE_VALUE;
       },
       ERROR_ALREADY_EXISTS},
      {"open a missing file",
       [&] {
         return FolderOpenFile(folder, "missing.txt", GENERIC_READ, 0, FolderNameAnsi) ==
                INVALID_HANDLE_VALUE;
       },
       ERROR_FILE_NOT_FOUND},
      {"attributes of a missing file",
       [&] {
         return FolderGetAttributes(folder, "missing.txt", FolderNameAnsi) ==
                INVALID_FILE_ATTRIBUTES;
       },
       ERROR_FILE_NOT_FOUND},
      {"descend into a missing folder",
       [&] { return FolderDescend(folder, "missing", 7, FALSE, FolderNameAnsi) == nullptr; },
       ERROR_FILE_NOT_FOUND},
      {"move over a name held open",
       [&] {
         const HANDLE holder = CreateFileA(Base("taken.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                           nullptr, OPEN_EXISTING, 0, nullptr);
         const HANDLE file = FolderCreateFile(folder, "~zipmove.tmp", 0, FolderNameAnsi);
         const bool refused =
             FolderMoveFile(folder, file, "~zipmove.tmp", "taken.txt", FolderNameAnsi) == FALSE;
         const DWORD error = GetLastError();
         FolderRemoveFile(folder, file, "~zipmove.tmp", FolderNameAnsi);
         CloseHandle(holder);
         SetLastError(error);
         return refused;
       },
       ERROR_ACCESS_DENIED},
  };
  for (const auto& c : kCases) {
    SetLastError(0);
    EXPECT_TRUE(c.fails()) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  FolderClose(folder);
  EXPECT_EQ(Temporaries(m_dir.Path()), std::vector<std::string>());
}
#endif

// Whoever can write in a folder cannot take every temporary name first:
// the names come from the system's random source, not from a counter or
// the process number.
TEST(TemporaryNames, CannotBeGuessed) {
  std::set<unsigned long> numbers;
  unsigned long previous = 0;
  int close = 0;
  unsigned long high = 0;
  for (int i = 0; i < 256; ++i) {
    char name[32];
    ASSERT_TRUE(MakeTemporaryName(name, sizeof(name)));
    unsigned long number = 0;
    char tail[8] = {};
    ASSERT_EQ(std::sscanf(name, "~zip%8lx%7s", &number, tail), 2) << name;
    EXPECT_EQ(std::string(tail), ".tmp");
    EXPECT_EQ(std::string(name).size(), 16u) << name;
    numbers.insert(number);
    const unsigned long distance = number > previous ? number - previous : previous - number;
    close += i > 0 && distance < 0x10000 ? 1 : 0;
    high |= (number >> 16) ^ (previous >> 16);
    previous = number;
  }
  EXPECT_GE(numbers.size(), 250u);
  // A counter gives neighbours; of 255 pairs of random numbers, one lies
  // within 2^16 about once in 130 runs, three almost never.
  EXPECT_LE(close, 2);
  // The high half varies (a process number there would not).
  EXPECT_GT(high, 0xFFul);
}

}  // namespace
