// The name checks of held folders, on tables of real values (the reparse
// tags of OneDrive, deduplication or junctions, volume roots and 8.3
// aliases cannot be made under Wine or natively), then what the walk does
// with them where the system can show it: reserved names refused, a
// volume root as the base, short aliases refused, and the folder of one
// file extraction reused by the next in it.
#include "platform/Folder.h"
#include "zipreader/ZipArchive.h"
#include "zipreader/ZipTargetName.h"

#include "tests/zipreader/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::u16string U(const char* ascii) { return std::u16string(ascii, ascii + std::strlen(ascii)); }

TEST(FolderNames, ReparseTagsByKind) {
  const struct {
    DWORD tag;
    BOOL walked;
    const char* what;
  } cases[] = {
      {0xA0000003, FALSE, "mount point: a junction or a volume in a folder"},
      {0xA000000C, FALSE, "symbolic link"},
      {0xA000001D, FALSE, "WSL symbolic link"},
      {0xA0000019, FALSE, "global reparse point (a name surrogate)"},
      {0x9000001A, TRUE, "cloud files placeholder"},
      {0x9000101A, TRUE, "cloud files, sync engine 1"},
      {0x9000F01A, TRUE, "cloud files, sync engine F"},
      {0x80000021, TRUE, "OneDrive"},
      {0x80000013, TRUE, "deduplication"},
      {0x80000017, TRUE, "Windows Overlay Filter"},
      {0x8000001B, FALSE, "app execution alias: a link to a program"},
      {0x80000023, FALSE, "AF_UNIX socket"},
      {0xC0000004, FALSE, "HSM: not known to be harmless"},
      {0x80000018, FALSE, "container isolation"},
      {0x00000000, FALSE, "no tag"},
      {0xB000001A, FALSE, "the cloud files number with the surrogate bit"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderWalksReparseTag(c.tag), c.walked) << std::hex << c.tag << " " << c.what;
  }
}

TEST(FolderNames, ReservedNamesAsWindowsHasThem) {
  const struct {
    std::u16string name;
    BOOL reserved;
  } cases[] = {
      {U("CON"), TRUE},        {U("con"), TRUE},         {U("CON .txt"), TRUE},
      {U("nul.tar.gz"), TRUE}, {U("Aux"), TRUE},         {U("prn.x"), TRUE},
      {U("conin$"), TRUE},     {U("CONOUT$.log"), TRUE}, {U("COM0"), TRUE},
      {U("com9.txt"), TRUE},   {U("LPT0"), TRUE},        {U("lpt5 .c"), TRUE},
      {u"COM\u00B9", TRUE},    {u"com\u00B2.txt", TRUE}, {u"LPT\u00B3.txt", TRUE},
      {U("CONSOLE"), FALSE},   {U("CON_"), FALSE},       {U(" CON"), FALSE},
      {U("COM10"), FALSE},     {U("COM"), FALSE},        {U("LPTX"), FALSE},
      {u"COM\u2074", FALSE},   {U("NULL.txt"), FALSE},   {U("a.con"), FALSE},
      {U("conin"), FALSE},     {U(".con"), FALSE},       {U("x"), FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderIsReservedName(reinterpret_cast<const WCHAR*>(c.name.data()), c.name.size()),
              c.reserved)
        << std::string(c.name.begin(), c.name.end());
  }
}

TEST(FolderNames, EntriesOfFoldersAndRoots) {
  const struct {
    std::u16string parent;
    std::u16string child;
    std::u16string name;
    BOOL entry;
  } cases[] = {
      {U("\\base"), U("\\base\\sub"), U("sub"), TRUE},
      {U("\\base"), U("\\base\\Sub"), U("sUB"), TRUE},
      {U("\\"), U("\\sub"), U("sub"), TRUE},  // a volume root, as FileNameInfo gives it
      {U("\\Device\\HarddiskVolume3\\"), U("\\Device\\HarddiskVolume3\\sub"), U("sub"), TRUE},
      {U("\\\\?\\C:\\"), U("\\\\?\\C:\\Users"), U("users"), TRUE},
      {U("\\base"), U("\\base\\.git"), U("GIT~1"), FALSE},  // an 8.3 alias
      {U("\\base"), U("\\base\\PROGRA~1"), U("Program Files"), FALSE},
      {U("\\base"), U("\\base\\sub\\deeper"), U("deeper"), FALSE},
      {U("\\base"), U("\\basement\\sub"), U("sub"), FALSE},
      {U("\\base"), U("\\elsewhere\\sub"), U("sub"), FALSE},
      {U("\\base"), U("\\basesub"), U("sub"), FALSE},
      {U("\\base"), U("\\base"), U("base"), FALSE},
      {U("\\"), U("\\\\sub"), U("sub"), FALSE},
      {U(""), U("\\sub"), U("sub"), FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderIsEntryOf(reinterpret_cast<const WCHAR*>(c.parent.data()), c.parent.size(),
                              reinterpret_cast<const WCHAR*>(c.child.data()), c.child.size(),
                              reinterpret_cast<const WCHAR*>(c.name.data()), c.name.size()),
              c.entry)
        << std::string(c.child.begin(), c.child.end()) << " as "
        << std::string(c.name.begin(), c.name.end());
  }
}

// Members extracted in this order, into folders left and come back to,
// each under its own name and with its own bytes.
TEST(FolderNames, MembersInAndOutOfTheHeldFolderLandWhereTheyBelong) {
  const char* const members[] = {"a/1.txt", "a/2.txt", "a/b/3.txt", "a/4.txt", "c/5.txt",
                                 "6.txt",   "a/7.txt", "a/b/8.txt", "A/9.txt", "a/b/c/10.txt"};
  CZipWriter writer;
  for (const char* member : members) {
    writer.AddFile(member, std::string("bytes of ") + member, 8);
  }
  writer.AddFile("a/bad.txt", std::string(5000, 'x'), 8).crc = 1;
  writer.AddFile("a/11.txt", std::string("bytes of a/11.txt"), 8);
  const ZipBytes bytes = writer.Build();
  CScratchDirectory dir;
  ZipHandle* handle = ZipOpenArchive(bytes.data(), DWORD(bytes.size()), ZipIoMemory);
  ASSERT_NE(handle, nullptr);
  const int count = int(sizeof(members) / sizeof(members[0]));
  for (int i = 0; i < count + 2; ++i) {
    ZipMemberInfo info;
    ASSERT_EQ(ZipGetMember(handle, i, &info), ZipSuccess);
    const ZipStatus expected = i == count ? ZipWriteError : ZipSuccess;
    EXPECT_EQ(ZipExtractMember(handle, i, info.name, 0, ZipIoFileName), expected) << info.name;
  }
  ZipCloseArchive(handle);
  for (const char* member : members) {
    std::string content;
#ifdef _WIN32
    const std::string name = std::string(member) == "A/9.txt" ? "a/9.txt" : member;
#else
    const std::string name = member;
#endif
    ASSERT_TRUE(ReadWholeFile(dir.Path() + name, &content)) << name;
    EXPECT_EQ(content, std::string("bytes of ") + member);
  }
  std::string content;
  EXPECT_FALSE(Exists(dir.Path() + "a/bad.txt"));
  ASSERT_TRUE(ReadWholeFile(dir.Path() + "a/11.txt", &content));
  EXPECT_EQ(content, "bytes of a/11.txt");
}

#ifdef _WIN32

// Whether `folder` can be renamed now (and is put back when it could).
bool CanRename(const std::string& folder) {
  const std::string aside = folder + "-aside";
  if (!MoveFileA(folder.c_str(), aside.c_str())) {
    return false;
  }
  EXPECT_TRUE(MoveFileA(aside.c_str(), folder.c_str()));
  return true;
}

// The folder of a file extraction stays held for the next member in it,
// and is let go by a member elsewhere, a failed member or the close.
TEST(FolderNames, HeldFolderIsLetGoWhenTheRunInItEnds) {
  CZipWriter writer;
  writer.AddFile("run/1.txt", std::string("one"), 8);
  writer.AddFile("run/2.txt", std::string("two"), 8);
  writer.AddFile("other/3.txt", std::string("three"), 8);
  writer.AddFile("run/4.txt", std::string("four"), 8);
  writer.AddFile("run/bad.txt", std::string(5000, 'x'), 8).crc = 1;
  writer.AddFile("run/5.txt", std::string("five"), 8);
  const ZipBytes bytes = writer.Build();
  CScratchDirectory dir;
  ZipHandle* handle = ZipOpenArchive(bytes.data(), DWORD(bytes.size()), ZipIoMemory);
  ASSERT_NE(handle, nullptr);
  const auto extract = [&](int32_t index) {
    ZipMemberInfo info;
    EXPECT_EQ(ZipGetMember(handle, index, &info), ZipSuccess);
    return ZipExtractMember(handle, index, info.name, 0, ZipIoFileName);
  };
  const std::string run = dir.Path() + "run";
  ASSERT_EQ(extract(0), ZipSuccess);
  EXPECT_FALSE(CanRename(run));
  ASSERT_EQ(extract(1), ZipSuccess);
  EXPECT_FALSE(CanRename(run));
  ASSERT_EQ(extract(2), ZipSuccess);
  EXPECT_TRUE(CanRename(run));
  EXPECT_FALSE(CanRename(dir.Path() + "other"));
  ASSERT_EQ(extract(3), ZipSuccess);
  ASSERT_EQ(extract(4), ZipWriteError);
  EXPECT_TRUE(CanRename(run));
  ASSERT_EQ(extract(5), ZipSuccess);
  EXPECT_FALSE(CanRename(run));
  ZipCloseArchive(handle);
  EXPECT_TRUE(CanRename(run));
}

// Reserved names are refused in every form, a folder or a file; what only
// looks like one is made.
TEST(FolderNames, ReservedNamesAreNeverMade) {
  CScratchDirectory dir;
  const struct {
    const char* utf8;
    bool made;
  } cases[] = {
      {"CON .txt", false},   {"COM\xC2\xB9", false}, {"LPT\xC2\xB3.txt", false},
      {"nul.tar.gz", false}, {"conin$", false},      {"COM0.log", false},
      {"CONSOLE.txt", true}, {"COM10", true},        {"com\xE2\x81\xB4", true},
  };
  for (const auto& c : cases) {
    const HFOLDER base = FolderOpen(dir.Path().c_str());
    ASSERT_NE(base, nullptr);
    const HFOLDER child = FolderDescend(base, c.utf8, std::strlen(c.utf8), TRUE, FolderNameUtf8);
    EXPECT_EQ(child != nullptr, c.made) << c.utf8;
    FolderClose(child != nullptr ? child : base);
    const std::string member = std::string("f/") + c.utf8;
    CZipWriter writer;
    writer.AddFile(member, std::string("device?"), 8).flags = 0x0800;
    const ZipBytes bytes = writer.Build();
    ZipHandle* handle = ZipOpenArchive(bytes.data(), DWORD(bytes.size()), ZipIoMemory);
    ASSERT_NE(handle, nullptr);
    std::string target = member;
    EXPECT_EQ(ZipExtractMember(handle, 0, &target[0], 0, ZipIoFileName) == ZipSuccess, c.made)
        << member;
    ZipCloseArchive(handle);
  }
}

// A volume root as the base: its final name ends in a backslash.
TEST(FolderNames, VolumeRootIsABase) {
  const std::string name = "pandrel-root-" + std::to_string(GetCurrentProcessId());
  const HFOLDER root = FolderOpen("C:\\");
  ASSERT_NE(root, nullptr);
  const HFOLDER child = FolderDescend(root, name.c_str(), name.size(), TRUE, FolderNameAnsi);
  ASSERT_NE(child, nullptr) << "a folder right below the root";
  const HFOLDER deeper = FolderDescend(child, "deeper", 6, TRUE, FolderNameAnsi);
  EXPECT_NE(deeper, nullptr);
  FolderClose(deeper != nullptr ? deeper : child);
  EXPECT_TRUE(IsDirectory("C:\\" + name + "\\deeper"));
  RemoveDirectoryA(("C:\\" + name + "\\deeper").c_str());
  EXPECT_TRUE(RemoveDirectoryA(("C:\\" + name).c_str()));
}

// Extracts member 0 of `bytes` under `target` with the current folder as
// the base.
ZipStatus ExtractFirst(const ZipBytes& bytes, const std::string& target) {
  ZipHandle* handle = ZipOpenArchive(bytes.data(), DWORD(bytes.size()), ZipIoMemory);
  if (handle == nullptr) {
    return ZipInvalidArgument;
  }
  std::string name = target;
  const ZipStatus status = ZipExtractMember(handle, 0, &name[0], 0, ZipIoFileName);
  ZipCloseArchive(handle);
  return status;
}

ZipBytes OneMember(const std::string& name) {
  CZipWriter writer;
  writer.AddFile(name, std::string("here"), 8);
  return writer.Build();
}

// The current folder as the base, when it is a volume root.
TEST(FolderNames, VolumeRootAsTheCurrentFolderIsABase) {
  CScratchDirectory dir;
  const std::string name = "pandrel-root-cwd-" + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  const ZipStatus status =
      ExtractFirst(OneMember(name + "/inner/file.txt"), name + "/inner/file.txt");
  SetCurrentDirectoryA(dir.Path().c_str());
  EXPECT_EQ(status, ZipSuccess);
  std::string content;
  EXPECT_TRUE(ReadWholeFile("C:\\" + name + "\\inner\\file.txt", &content));
  EXPECT_EQ(content, "here");
  DeleteFileA(("C:\\" + name + "\\inner\\file.txt").c_str());
  RemoveDirectoryA(("C:\\" + name + "\\inner").c_str());
  RemoveDirectoryA(("C:\\" + name).c_str());
}

// A current folder named with full-width full stops (U+FF0E), which the
// ANSI calls give back as "..": the member is made inside it, not two
// levels up.
TEST(FolderNames, BaseIsTakenUnderItsRealName) {
  CScratchDirectory dir;
  std::wstring wide(dir.Path().begin(), dir.Path().end());  // ASCII
  wide += L"inner\\";
  ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr));
  wide += L"\xFF0E\xFF0E";
  ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr));
  ASSERT_TRUE(SetCurrentDirectoryW(wide.c_str()));
  const ZipStatus status = ExtractFirst(OneMember("m.txt"), "m.txt");
  SetCurrentDirectoryA(dir.Path().c_str());
  EXPECT_EQ(status, ZipSuccess);
  EXPECT_NE(GetFileAttributesW((wide + L"\\m.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(Exists(dir.Path() + "m.txt"));
  EXPECT_FALSE(Exists(dir.Path() + "inner/m.txt"));
  DeleteFileW((wide + L"\\m.txt").c_str());
  RemoveDirectoryW(wide.c_str());
}

// A named target whose folder's full name is past MAX_PATH: the folder is
// opened through the long form of its name.
TEST(FolderNames, NamedTargetInALongFolder) {
  CScratchDirectory dir;
  std::string relative;
  for (int i = 0; i < 4; ++i) {
    relative += std::string(90, char('p' + i)) + "/";
  }
  ASSERT_EQ(ExtractFirst(OneMember(relative + "first.txt"), relative + "first.txt"), ZipSuccess);
  std::string full = dir.Path() + relative + "second.txt";
  ASSERT_GT(full.size(), size_t(MAX_PATH));
  for (char& c : full) {
    c = c == '/' ? '\\' : c;
  }
  EXPECT_EQ(ExtractFirst(OneMember("second.txt"), full), ZipSuccess) << full.size();
  const std::wstring wide = L"\\\\?\\" + std::wstring(full.begin(), full.end());
  EXPECT_NE(GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A folder reached through its short 8.3 alias is refused.  The alias is
// the one the system gives; where it makes none, the table above stands
// for this.
TEST(FolderNames, ShortAliasOfAFolderIsRefused) {
  CScratchDirectory dir;
  const std::string git = dir.Path() + ".git-folder-with-a-long-name";
  ASSERT_TRUE(CreateDirectoryA(git.c_str(), nullptr));
  char shortName[MAX_PATH] = {};
  const DWORD length = GetShortPathNameA(git.c_str(), shortName, MAX_PATH);
  std::string alias = length > 0 && length < MAX_PATH ? std::string(shortName, length) : git;
  alias = alias.substr(alias.find_last_of("\\/") + 1);
  const HFOLDER base = FolderOpen(dir.Path().c_str());
  ASSERT_NE(base, nullptr);
  const HFOLDER real =
      FolderDescend(base, ".git-folder-with-a-long-name", 28, FALSE, FolderNameAnsi);
  ASSERT_NE(real, nullptr);
  FolderClose(real);
  if (alias == ".git-folder-with-a-long-name") {
    std::printf("[   INFO   ] the system gives no short name here\n");
    return;
  }
  std::printf("[   INFO   ] short name %s\n", alias.c_str());
  const HFOLDER again = FolderOpen(dir.Path().c_str());
  const HFOLDER viaAlias = FolderDescend(again, alias.c_str(), alias.size(), TRUE, FolderNameAnsi);
  EXPECT_EQ(viaAlias, nullptr);
  FolderClose(viaAlias != nullptr ? viaAlias : again);
}

// ANSI names are taken whole to UTF-8 before they are split: a trail
// byte 0x5C of a double-byte character is no separator, and bytes that do
// not come back as themselves are refused.
TEST(FolderNames, AnsiNamesAreConvertedWholeBeforeTheyAreSplit) {
  const struct {
    UINT codePage;
    const char* ansi;
    const char* utf8;  // null: refused
  } cases[] = {
      {932, "\x95\x5C/a.txt", "\xE8\xA1\xA8/a.txt"},  // U+8868, trail byte 0x5C
      {932, "\x83\x5C\\x", "\xE3\x82\xBD\\x"},        // U+30BD katakana SO
      {932, "\xED\x40.txt", nullptr},  // U+7E8A, which comes back as its other code, FA 5C
      {950, "\xA5\x5C.txt", "\xE5\x8A\x9F.txt"},  // U+529F
      {932, "\x81", nullptr},                     // a lead byte alone
      {1252, "caf\xE9/x", "caf\xC3\xA9/x"},
      {1252, "plain/name", "plain/name"},
  };
  for (const auto& c : cases) {
    char utf8[64];
    const bool done = ZipAnsiToUtf8(c.codePage, c.ansi, utf8, sizeof(utf8));
    EXPECT_EQ(done, c.utf8 != nullptr) << c.codePage << " " << testing::PrintToString(c.ansi);
    if (done && c.utf8 != nullptr) {
      EXPECT_STREQ(utf8, c.utf8);
    }
  }
  char small[4];
  EXPECT_FALSE(ZipAnsiToUtf8(1252, "caf\xE9", small, sizeof(small)));
}

#endif

}  // namespace
