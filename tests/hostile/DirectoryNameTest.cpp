// Directory members whose names climb out of the base path, are absolute or
// hold a drive letter: extracting them into files creates nothing outside
// the base path (the current directory when the archive was opened), and
// nothing at all for such a name, while a plain name is created under it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tools/zipwriter/ZipWriter.h"
#include "zipreader/ZipArchive.h"

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

class DirectoryNames : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "hostile-dirs-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    m_root = pattern;
    m_base = m_root + "/base";
    ASSERT_EQ(mkdir(m_base.c_str(), 0777), 0);
    ASSERT_NE(getcwd(m_previous, sizeof m_previous), nullptr);
    ASSERT_EQ(chdir(m_base.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(m_previous), 0);
    const std::string command = "rm -rf '" + m_root + "'";
    ASSERT_EQ(system(command.c_str()), 0);
  }

  std::string m_root;
  std::string m_base;
  char m_previous[4096];
};

TEST_F(DirectoryNames, NothingIsCreatedOutsideTheBasePath) {
  const std::vector<std::string> hostile = {
      "../up/",               // climbs with a slash
      "..\\back\\",           // climbs with a backslash
      "sub/../../deep/",      // climbs from inside
      m_root + "/absolute/",  // absolute with a slash
      "\\\\server\\share\\",  // absolute with backslashes
      "C:/drive/",            // drive letter
      "C:relative/",          // drive letter without a separator
  };
  CZipWriter writer;
  for (const std::string& name : hostile) writer.AddDirectory(name);
  writer.AddDirectory("plain/inner/");
  const ZipBytes archive = writer.Build();

  ZipHandle* handle =
      ZipOpenArchive(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory);
  ASSERT_NE(handle, nullptr);
  for (int i = 0; i <= static_cast<int>(hostile.size()); ++i)
    EXPECT_EQ(ZipExtractMember(handle, i, const_cast<char*>("ignored"), 0, ZipIoFileName),
              ZipSuccess)
        << "member " << i;
  EXPECT_EQ(ZipCloseArchive(handle), ZipSuccess);

  EXPECT_TRUE(Exists(m_base + "/plain/inner"));
  for (const char* outside : {"up", "back", "deep", "absolute", "drive", "relative", "base\\back"})
    EXPECT_FALSE(Exists(m_root + "/" + outside)) << outside;
  for (const char* inside : {"sub", "C:", "C:relative", "drive", "\\\\server", "..\\back\\"})
    EXPECT_FALSE(Exists(m_base + "/" + inside)) << inside;
}

}  // namespace
