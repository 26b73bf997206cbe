// Member names beyond the record: the whole name, names in UTF-8 (bit 11,
// or an Info-ZIP Unicode Path field), extraction under the real name
// (natively the bytes; under Wine through the wide calls, which give the
// real name on the Unix side), and long paths (past MAX_PATH on both).
#include "zipreader/ZipArchive.h"

#include "tests/zipreader/TestFiles.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

namespace {

const uint16_t kUtf8Flag = 0x0800;

// An Info-ZIP Unicode Path field for `stored`, naming it `utf8`.
ZipBytes UnicodePathField(const std::string& stored, const std::string& utf8, uint32_t crcDelta) {
  const uint32_t crc =
      crc32(0, reinterpret_cast<const Bytef*>(stored.data()), uInt(stored.size())) + crcDelta;
  const size_t size = 5 + utf8.size();
  ZipBytes field = {0x75,      0x70,           BYTE(size),      BYTE(size >> 8), 1,
                    BYTE(crc), BYTE(crc >> 8), BYTE(crc >> 16), BYTE(crc >> 24)};
  for (const char c : utf8) {
    field.push_back(BYTE(c));
  }
  return field;
}

// Whether `utf8` names something on disk, read as UTF-8: through the wide
// calls on Windows, as bytes natively.
bool ExistsUtf8(const std::string& utf8) {
#ifdef _WIN32
  wchar_t wide[MAX_PATH];
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, wide, MAX_PATH) <= 0) {
    return false;
  }
  return GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
#else
  return GetFileAttributesA(utf8.c_str()) != INVALID_FILE_ATTRIBUTES;
#endif
}

const std::string kCafe = "caf\xC3\xA9/na\xC3\xAFve r\xC3\xA9sum\xC3\xA9.txt";
const std::string kJapanese =
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/\xE3\x83\x95\xE3\x82\xA1"
    "\xE3\x82\xA4\xE3\x83\xAB.txt";
const std::string kCp437Cafe = "caf\x82.txt";  // as Info-ZIP stores it beside the field

struct NameCase {
  const char* what;
  std::string stored;
  uint16_t flags;
  ZipBytes extra;
  std::string name;  // what ZipGetMemberName gives
  BOOL utf8;
};

std::vector<NameCase> NameCases() {
  return {
      {"plain ASCII", "notes/a.txt", 0, {}, "notes/a.txt", FALSE},
      {"bit 11", kCafe, kUtf8Flag, {}, kCafe, TRUE},
      {"bit 11, not UTF-8", "bad\xC3(.txt", kUtf8Flag, {}, "bad\xC3(.txt", FALSE},
      {"bit 11, surrogate", "s\xED\xA0\x80.txt", kUtf8Flag, {}, "s\xED\xA0\x80.txt", FALSE},
      {"bit 11, overlong", "o\xC0\xAF.txt", kUtf8Flag, {}, "o\xC0\xAF.txt", FALSE},
      {"Unicode Path field", kCp437Cafe, 0, UnicodePathField(kCp437Cafe, "caf\xC3\xA9.txt", 0),
       "caf\xC3\xA9.txt", TRUE},
      {"field of another name", kCp437Cafe, 0, UnicodePathField(kCp437Cafe, "caf\xC3\xA9.txt", 1),
       kCp437Cafe, FALSE},
      {"300 bytes",
       std::string(150, 'a') + "/" + std::string(149, 'b'),
       0,
       {},
       std::string(150, 'a') + "/" + std::string(149, 'b'),
       FALSE},
  };
}

ZipBytes NameArchive(const std::vector<NameCase>& cases) {
  CZipWriter writer;
  for (const NameCase& c : cases) {
    ZipWriterMember& member = writer.AddFile(c.stored, std::string(c.what), 8);
    member.flags = c.flags;
    member.centralExtra = c.extra;
  }
  return writer.Build();
}

TEST(MemberNames, WholeNameAndWhetherItIsUtf8) {
  const std::vector<NameCase> cases = NameCases();
  const ZipBytes bytes = NameArchive(cases);
  ZipHandle* handle = ZipOpenArchive(bytes.data(), DWORD(bytes.size()), ZipIoMemory);
  ASSERT_NE(handle, nullptr);
  for (size_t i = 0; i < cases.size(); ++i) {
    char name[65536];
    BOOL utf8 = 2;
    ASSERT_EQ(ZipGetMemberName(handle, int32_t(i), name, sizeof(name), &utf8), ZipSuccess)
        << cases[i].what;
    EXPECT_EQ(std::string(name), cases[i].name) << cases[i].what;
    EXPECT_EQ(utf8, cases[i].utf8) << cases[i].what;
    ZipMemberInfo info;
    ASSERT_EQ(ZipGetMember(handle, int32_t(i), &info), ZipSuccess);
    EXPECT_EQ(std::string(info.name), cases[i].stored.substr(0, MAX_PATH - 1)) << cases[i].what;
  }
  // Too small a buffer, or a bad argument, leaves the caller's as it was.
  char small[8] = "kept";
  BOOL utf8 = 7;
  EXPECT_EQ(ZipGetMemberName(handle, 1, small, sizeof(small), &utf8), ZipInvalidArgument);
  EXPECT_STREQ(small, "kept");
  EXPECT_EQ(utf8, 7);
  EXPECT_EQ(ZipGetMemberName(handle, int32_t(cases.size()), small, sizeof(small), &utf8),
            ZipInvalidArgument);
  EXPECT_EQ(ZipGetMemberName(handle, 0, nullptr, 8, &utf8), ZipInvalidArgument);
  EXPECT_EQ(ZipGetMemberName(nullptr, 0, small, sizeof(small), &utf8), ZipInvalidArgument);
  ZipCloseArchive(handle);
}

TEST(MemberNames, Utf8NamesAreMadeUnderTheirRealNames) {
  CScratchDirectory dir;
  CZipWriter writer;
  writer.AddDirectory("caf\xC3\xA9/").flags = kUtf8Flag;
  writer.AddFile(kCafe, std::string("accents"), 8).flags = kUtf8Flag;
  writer.AddFile(kJapanese, std::string("kana"), 8).flags = kUtf8Flag;
  ZipWriterMember& field = writer.AddFile(kCp437Cafe, std::string("field"), 8);
  field.centralExtra = UnicodePathField(kCp437Cafe, "caf\xC3\xA9.txt", 0);
  const ZipBytes bytes = writer.Build();
  ZipHandle* handle = ZipOpenArchive(bytes.data(), DWORD(bytes.size()), ZipIoMemory);
  ASSERT_NE(handle, nullptr);
  for (int32_t i = 0; i < 4; ++i) {
    ZipMemberInfo info;
    ASSERT_EQ(ZipGetMember(handle, i, &info), ZipSuccess);
    std::string target = info.name;
    EXPECT_EQ(ZipExtractMember(handle, i, &target[0], 0, ZipIoFileName), ZipSuccess) << i;
  }
  ZipCloseArchive(handle);
  EXPECT_TRUE(ExistsUtf8(dir.Path() + "caf\xC3\xA9"));
  EXPECT_TRUE(ExistsUtf8(dir.Path() + kCafe));
  EXPECT_TRUE(ExistsUtf8(dir.Path() + kJapanese));
  EXPECT_TRUE(ExistsUtf8(dir.Path() + "caf\xC3\xA9.txt"));
#ifdef _WIN32
  // Listed in the ANSI code page (1252) the real name is "caf\xE9"; the
  // UTF-8 bytes read as ANSI would have made "caf\xC3\xA9" ("cafÃ©").
  const std::vector<std::string> listed = ListDirectory(dir.Path());
  EXPECT_NE(std::find(listed.begin(), listed.end(), "caf\xE9"), listed.end());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), "caf\xC3\xA9"), listed.end());
#endif
}

// The archive bytes of a resource of the test program.
ZipBytes ResourceBytes(const char* name) {
  const HRSRC found = FindResourceA(nullptr, name, "BINARY");
  const HGLOBAL loaded = found == nullptr ? nullptr : LoadResource(nullptr, found);
  const BYTE* bytes = static_cast<const BYTE*>(loaded == nullptr ? nullptr : LockResource(loaded));
  return bytes == nullptr ? ZipBytes() : ZipBytes(bytes, bytes + SizeofResource(nullptr, found));
}

// Python's zipfile and jar mark UTF-8 names with bit 11; each archive is
// extracted under its members' own names, and the files must come out
// under their real names.
TEST(MemberNames, ArchivesOfPythonAndJarExtractUnderTheRealNames) {
  const std::string kResume = "caf\xC3\xA9/na\xC3\xAFve r\xC3\xA9sum\xC3\xA9.txt";
  for (const char* resource : {"NAMES_PYTHON", "NAMES_JAR"}) {
    SCOPED_TRACE(resource);
    const ZipBytes bytes = ResourceBytes(resource);
    ASSERT_FALSE(bytes.empty());
    CScratchDirectory dir;
    ZipHandle* handle = ZipOpenArchive(bytes.data(), DWORD(bytes.size()), ZipIoMemory);
    ASSERT_NE(handle, nullptr);
    ZipMemberInfo info;
    ASSERT_EQ(ZipGetMember(handle, -1, &info), ZipSuccess);
    ASSERT_EQ(info.index, 4);
    for (int32_t i = 0; i < info.index; ++i) {
      ZipMemberInfo member;
      ASSERT_EQ(ZipGetMember(handle, i, &member), ZipSuccess);
      char name[1024];
      BOOL utf8 = FALSE;
      ASSERT_EQ(ZipGetMemberName(handle, i, name, sizeof(name), &utf8), ZipSuccess);
      EXPECT_TRUE(utf8) << name;
      EXPECT_EQ(ZipExtractMember(handle, i, name, 0, ZipIoFileName), ZipSuccess) << name;
    }
    ZipCloseArchive(handle);
    EXPECT_TRUE(ExistsUtf8(dir.Path() + kResume));
    EXPECT_TRUE(ExistsUtf8(dir.Path() + kJapanese));
#ifndef _WIN32
    std::string content;
    EXPECT_TRUE(ReadWholeFile(dir.Path() + kResume, &content));
    EXPECT_EQ(content, "accents\r\n");
#endif
  }
}

// The archive pandrel_add_archive made at build time with our packer, of a
// folder holding "caf\xC3\xA9.txt" and the Japanese folder and file: the
// names come back as UTF-8 and the files under their real names.
TEST(MemberNames, PackedFolderOfUtf8NamesRoundTrips) {
  const std::string kFile = "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.txt";
  const std::string kFolder = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
  const ZipBytes bytes = ResourceBytes("NAMES_PACKED");
  ASSERT_FALSE(bytes.empty());
  CScratchDirectory dir;
  ZipHandle* handle = ZipOpenArchive(bytes.data(), DWORD(bytes.size()), ZipIoMemory);
  ASSERT_NE(handle, nullptr);
  std::vector<std::string> names;
  ZipMemberInfo info;
  ASSERT_EQ(ZipGetMember(handle, -1, &info), ZipSuccess);
  for (int32_t i = 0; i < info.index; ++i) {
    char name[1024];
    BOOL utf8 = FALSE;
    ASSERT_EQ(ZipGetMemberName(handle, i, name, sizeof(name), &utf8), ZipSuccess);
    EXPECT_TRUE(utf8) << name;
    names.push_back(name);
    EXPECT_EQ(ZipExtractMember(handle, i, name, 0, ZipIoFileName), ZipSuccess) << name;
  }
  std::string content;
  std::vector<char> buffer(256);
  for (int32_t i = 0; i < info.index; ++i) {
    ZipMemberInfo member;
    if (names[size_t(i)] == "caf\xC3\xA9.txt" && ZipGetMember(handle, i, &member) == ZipSuccess) {
      ASSERT_EQ(ZipExtractMember(handle, i, buffer.data(), DWORD(buffer.size()), ZipIoMemory),
                ZipDataPending);
      content.assign(buffer.data(), member.uncompressedSize);
    }
  }
  ZipCloseArchive(handle);
  EXPECT_EQ(names,
            (std::vector<std::string>{"caf\xC3\xA9.txt", kFolder + "/", kFolder + "/" + kFile}));
  EXPECT_EQ(content, "un caf\xC3\xA9.txt");
  EXPECT_TRUE(ExistsUtf8(dir.Path() + "caf\xC3\xA9.txt"));
  EXPECT_TRUE(ExistsUtf8(dir.Path() + kFolder + "/" + kFile));
}

// What a long name holds: on Windows through the "\\?\" form of its full
// name, which the wide calls take past MAX_PATH.
bool ReadLongFile(const std::string& name, std::string* bytes) {
#ifdef _WIN32
  std::string full = name;
  std::replace(full.begin(), full.end(), '/', '\\');
  std::wstring wide(full.begin(), full.end());  // ASCII only
  wide = L"\\\\?\\" + wide;
  const HANDLE file =
      CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  char buffer[256];
  DWORD read = 0;
  const bool ok = ReadFile(file, buffer, sizeof(buffer), &read, nullptr) != FALSE;
  CloseHandle(file);
  bytes->assign(buffer, read);
  return ok;
#else
  return ReadWholeFile(name, bytes);
#endif
}

// Long member paths below a base whose own name is long: every open below
// the base is relative to a held folder, so no MAX_PATH bounds the whole.
// A base of about 100 bytes with a member of 300, and one of 200 with a
// member of some 1,500 bytes in 15 folders.
TEST(MemberNames, LongPathsAsFarAsTheSystemTakesThem) {
  struct LongCase {
    size_t base;
    int folders;
  };
  for (const LongCase c : {LongCase{100, 3}, LongCase{200, 15}}) {
    CScratchDirectory dir;
    std::string base = dir.Path();
    for (int i = 0; base.size() < c.base; ++i) {
      base += "deep-folder-" + std::to_string(i) + "/";
      ASSERT_TRUE(CreateDirectoryA(base.c_str(), nullptr) || IsDirectory(base)) << base;
    }
    std::string member;
    for (int i = 0; i < c.folders; ++i) {
      member += std::string(99, char('a' + i)) + "/";
    }
    member += "file.txt";
    CZipWriter writer;
    writer.AddFile(member, std::string("far down"), 8);
    const ZipBytes bytes = writer.Build();
    ASSERT_TRUE(SetCurrentDirectoryA(base.c_str()));
    ZipHandle* handle = ZipOpenArchive(bytes.data(), DWORD(bytes.size()), ZipIoMemory);
    ASSERT_NE(handle, nullptr);
    std::vector<char> name(4096);
    BOOL utf8 = FALSE;
    ASSERT_EQ(ZipGetMemberName(handle, 0, name.data(), DWORD(name.size()), &utf8), ZipSuccess);
    ASSERT_EQ(std::string(name.data()), member);
    const ZipStatus status = ZipExtractMember(handle, 0, name.data(), 0, ZipIoFileName);
    ZipCloseArchive(handle);
    SetCurrentDirectoryA(dir.Path().c_str());
    ASSERT_EQ(status, ZipSuccess) << member.size() << " bytes below " << base.size();
    std::string content;
    ASSERT_TRUE(ReadLongFile(base + member, &content));
    EXPECT_EQ(content, "far down");
  }
}

}  // namespace
