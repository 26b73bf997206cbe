// Archives made by real tools, when they are installed: Info-ZIP's zip from
// a pipe and with -fz (Zip64 fields on every member), a plain zip -r, and
// jar (directory entries without attributes, data descriptors).  The
// engine must list and extract each as Python's zipfile and unzip read it.
// Under Wine the tools run as Unix programs started from the test.
#include "zipreader/ZipArchive.h"

#include "tests/zipreader/TestFiles.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>

namespace {

struct ToolCase {
  const char* name;
  const char* tool;     // must be installed for the case to run
  const char* command;  // makes out.zip from the folder src (run in the case's folder)
};

const ToolCase kTools[] = {
    {"zip from a pipe", "zip", "printf 'piped line\\r\\nand one more\\r\\n' | zip -q out.zip -"},
    {"zip -fz", "zip", "(cd src && zip -q -r -fz ../out.zip .)"},
    {"zip -r", "zip", "(cd src && zip -q -r ../out.zip .)"},
    {"jar", "jar", "(cd src && jar cf ../out.zip .)"},
};

// The script run for each case: the sources, the archive, what zipfile
// lists (name, size, directory, CRC-32, tab-separated) and what unzip
// extracts (under ref/), then the exit status, or "missing".
std::string Script(const std::string& folder, const ToolCase& c) {
  return "PATH=/usr/local/bin:/usr/bin:/bin; export PATH\n"
         "cd '" +
         folder +
         "' || exit 1\n"
         "finish() { echo \"$1\" > status.tmp; mv status.tmp status; exit 0; }\n"
         "for tool in " +
         c.tool +
         " unzip python3; do command -v $tool >/dev/null || finish missing; done\n"
         "mkdir -p src/sub src/empty-folder\n"
         "printf 'first line\\r\\nsecond line\\r\\n' > src/a.txt\n"
         "seq 1 3000 > src/sub/b.txt\n"
         ": > src/empty.txt\n" +
         c.command +
         " || finish $?\n"
         "python3 -c 'import sys, zipfile\n"
         "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
         "    print(i.filename, i.file_size, int(i.is_dir()), i.CRC, sep=\"\\t\")' out.zip "
         "> list.tmp || finish $?\n"
         "mv list.tmp list.txt\n"
         "mkdir ref && (cd ref && unzip -q ../out.zip) || finish $?\n"
         "finish 0\n";
}

struct Listed {
  std::string name;
  DWORD size;
  bool directory;
  uint32_t crc;
};

std::vector<Listed> ReadListing(const std::string& text) {
  std::vector<Listed> members;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    Listed m;
    int directory = 0;
    std::getline(fields, m.name, '\t');
    fields >> m.size >> directory >> m.crc;
    m.directory = directory != 0;
    members.push_back(m);
  }
  return members;
}

// The member's bytes through a buffer of `size` bytes, or the failure.
ZipStatus ReadMember(ZipHandle* handle, int32_t index, DWORD size, DWORD declared,
                     std::string* bytes) {
  std::vector<char> buffer(size);
  ZipStatus status;
  while ((status = ZipExtractMember(handle, index, buffer.data(), size, ZipIoMemory)) ==
         ZipDataPending) {
    const DWORD piece = declared - bytes->size() < size ? declared - bytes->size() : size;
    bytes->append(buffer.data(), piece);
  }
  return status;
}

void ExpectLikeTheTools(const std::string& folder, const std::string& archive,
                        const std::vector<Listed>& listed) {
  ASSERT_TRUE(SetCurrentDirectoryA((folder + "engine").c_str()));
  ZipHandle* handle = ZipOpenArchive(archive.c_str(), 0, ZipIoFileName);
  ASSERT_NE(handle, nullptr);
  ZipMemberInfo info;
  ASSERT_EQ(ZipGetMember(handle, -1, &info), ZipSuccess);
  ASSERT_EQ(info.index, static_cast<int32_t>(listed.size()));
  for (int32_t i = 0; i < info.index; ++i) {
    const Listed& m = listed[i];
    ZipMemberInfo member;
    ASSERT_EQ(ZipGetMember(handle, i, &member), ZipSuccess) << m.name;
    EXPECT_EQ(member.name, m.name);
    EXPECT_EQ(member.uncompressedSize, m.size) << m.name;
    EXPECT_EQ((member.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, m.directory) << m.name;
    for (DWORD size : {7u, 65536u}) {
      std::string bytes;
      EXPECT_EQ(ReadMember(handle, i, size, member.uncompressedSize, &bytes), ZipSuccess) << m.name;
      EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())), m.crc)
          << m.name;
    }
    // A target named after the member is checked before it is used.
    ASSERT_TRUE(ZipIsContainedPath(member.name)) << m.name;
    std::string target = member.name;
    EXPECT_EQ(ZipExtractMember(handle, i, &target[0], 0, ZipIoFileName), ZipSuccess) << m.name;
  }
  EXPECT_EQ(ZipCloseArchive(handle), ZipSuccess);
  // What the engine wrote is what unzip wrote.
  for (const Listed& m : listed) {
    const std::string ours = folder + "engine/" + m.name;
    const std::string theirs = folder + "ref/" + m.name;
    if (m.directory) {
      EXPECT_TRUE(IsDirectory(ours)) << m.name;
      EXPECT_TRUE(IsDirectory(theirs)) << m.name;
      continue;
    }
    std::string mine, reference;
    EXPECT_TRUE(ReadWholeFile(ours, &mine)) << m.name;
    EXPECT_TRUE(ReadWholeFile(theirs, &reference)) << m.name;
    EXPECT_EQ(mine, reference) << m.name;
  }
}

TEST(RealTools, ArchivesListAndExtractAsZipfileAndUnzipReadThem) {
  int ran = 0;
  for (const ToolCase& c : kTools) {
    SCOPED_TRACE(c.name);
    CScratchDirectory dir;
    const std::string host = HostPath(dir.Path());
    ASSERT_FALSE(host.empty()) << "no host path for " << dir.Path();
    ASSERT_TRUE(CreateDirectoryA((dir.Path() + "engine").c_str(), nullptr));
    const std::string script = Script(host, c);
    ASSERT_TRUE(WriteWholeText(dir.Path() + "make.sh", script));
    const std::string status = RunHostScript(host + "make.sh", dir.Path() + "status");
    if (status == "missing") {
      continue;
    }
    ASSERT_EQ(status, "0");
    std::string listing;
    ASSERT_TRUE(ReadWholeFile(dir.Path() + "list.txt", &listing));
    const std::vector<Listed> listed = ReadListing(listing);
    ASSERT_FALSE(listed.empty());
    ExpectLikeTheTools(dir.Path(), dir.Path() + "out.zip", listed);
    ++ran;
    SetCurrentDirectoryA(dir.Path().c_str());
    // Everything made here goes with the case (the tools' files included).
    const std::string remove = "rm -rf '" + host + "'/* ; echo 0 > '" + host + "/status'";
    ASSERT_TRUE(WriteWholeText(dir.Path() + "clean.sh", remove));
    DeleteFileA((dir.Path() + "status").c_str());
    RunHostScript(host + "clean.sh", dir.Path() + "status");
    DeleteFileA((dir.Path() + "status").c_str());
  }
  if (ran == 0) {
    GTEST_SKIP() << "neither zip nor jar, or no unzip or python3";
  }
}

}  // namespace
