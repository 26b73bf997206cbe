// `extract --jobs`: any number of workers writes the tree that one writes,
// with the same failures in the same order, on sound and hostile archives.
#include "tests/pack/PackScratch.h"
#include "tools/fixtures/DemoArchive.h"
#include "tools/pack/PackArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ctime>
#include <map>

namespace fs = std::filesystem;

namespace {

ZipBytes Bytes(const std::string& text) { return ZipBytes(text.begin(), text.end()); }

// Every path below `root`: its kind, its bytes or link text, and its time
// (for a folder made now, not given a member's time, only "now").
std::map<std::string, std::string> Snapshot(const std::string& root) {
  const time_t recent = time(nullptr) - 3600;
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = entry.path().string();
    struct stat info;
    EXPECT_EQ(0, lstat(path.c_str(), &info)) << path;
    std::string what = std::to_string(info.st_mtime) + " ";
    if (S_ISLNK(info.st_mode)) {
      what += "link " + fs::read_symlink(entry.path()).string();
    } else if (S_ISDIR(info.st_mode)) {
      what = (info.st_mtime >= recent ? std::string("now ") : what) + "folder";
    } else {
      what += "file " + PackReadText(path);
    }
    tree[path.substr(root.size())] = what;
  }
  return tree;
}

// The first path where two snapshots differ, or "" when they are the same.
std::string FirstDifference(const std::map<std::string, std::string>& a,
                            const std::map<std::string, std::string>& b) {
  for (const auto& entry : a) {
    const auto other = b.find(entry.first);
    if (other == b.end() || other->second != entry.second) {
      return entry.first + ": " + entry.second.substr(0, 60) + " / " +
             (other == b.end() ? "missing" : other->second.substr(0, 60));
    }
  }
  return a.size() == b.size() ? "" : "more paths in the second";
}

// Many files in nested folders that no folder member names: the workers
// make the folders on their way side by side.
ZipBytes ManyFilesWithoutFolders() {
  CZipWriter writer;
  for (int i = 0; i < 240; ++i) {
    const std::string name = "f" + std::to_string(i % 6) + "/g" + std::to_string(i % 4) + "/m" +
                             std::to_string(i) + ".txt";
    writer.AddFile(name, Bytes(std::string(static_cast<size_t>(100 + i * 37), char('a' + i % 26))),
                   i % 3 == 0 ? 0 : 8);
  }
  return writer.Build();
}

// Sound members among members that fail in every way the data can: a
// CRC-32 that does not match, a deflate stream that is not one, stored
// data cut short, a deflate stream that ends before the declared size.
ZipBytes FailuresAmongSoundMembers() {
  CZipWriter writer;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "ok/" + std::to_string(i) + ".txt";
    ZipWriterMember& member = writer.AddFile(name, Bytes(std::string(5000, char('k' + i % 9))), 8);
    switch (i % 8) {
      case 1:
        member.crc = 0x12345678;
        break;
      case 2:
        member.method = 8;
        member.data = Bytes("this is no deflate stream at all");
        break;
      case 3:
        member.method = 0;
        member.data = Bytes("cut short");
        member.compressedSize = 5000;
        break;
      case 5:
        member.data = ZipWriterDeflate(Bytes(std::string(100, 'k')));
        break;
      default:
        break;
    }
  }
  return writer.Build();
}

// Names whose order decides the tree: one name twice, a file where a
// later member needs a folder, a folder member and a file of one name,
// and a member refused for a link in the way.
ZipBytes NamesThatCollide() {
  CZipWriter writer;
  writer.AddFile("same.txt", Bytes("first"));
  writer.AddFile("x", Bytes("a file named as a folder"));
  writer.AddFile("x/below.txt", Bytes("below a file"));
  writer.AddFile("SAME.txt", Bytes("second, other case"));
  writer.AddFile("same.txt", Bytes("third"), 8);
  writer.AddDirectory("d/");
  writer.AddFile("d", Bytes("a file where a folder is"));
  for (int i = 0; i < 20; ++i) {
    writer.AddFile("many/" + std::to_string(i), Bytes(std::to_string(i)));
  }
  return writer.Build();
}

// Names of 2,500 folders each, past what a path may hold: every one is
// refused, and sorting out their order must cost time in their length,
// not memory in its square.
ZipBytes DeepNames() {
  CZipWriter writer;
  writer.AddFile("sound.txt", Bytes("sound"));
  std::string deep;
  for (int i = 0; i < 2500; ++i) {
    deep += "d/";
  }
  for (int i = 0; i < 300; ++i) {
    writer.AddFile(deep + std::to_string(i), Bytes("deep"));
  }
  return writer.Build();
}

struct JobsCase {
  const char* name;
  ZipBytes (*build)();
  size_t failures;  // members that fail, whatever the workers
};

const JobsCase kCases[] = {
    {"demo", DemoArchiveBytes, 0},
    {"many files without folder members", ManyFilesWithoutFolders, 0},
    {"failures among sound members", FailuresAmongSoundMembers, 20},
    {"names that collide", NamesThatCollide, 2},
    {"deep names", DeepNames, 300},
};

class PackExtractJobs : public ::testing::Test {
 protected:
  // Extracts `archive` into out-<jobs>, giving its errors.
  std::vector<std::string> Extract(const ZipBytes& archive, unsigned jobs) {
    CPackArchive reader;
    std::string error;
    EXPECT_TRUE(reader.Open(archive, "in.zip", false, error)) << error;
    std::vector<std::string> errors;
    const bool ok = PackExtractAll(reader, Out(jobs), jobs, errors);
    EXPECT_EQ(ok, errors.empty());
    return errors;
  }
  std::string Out(unsigned jobs) const { return m_dir.At("out-" + std::to_string(jobs)); }
  CPackScratch m_dir;
};

TEST_F(PackExtractJobs, ThreadsWriteTheTreeAndTheErrorsOfOneWorker) {
  for (const JobsCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const ZipBytes archive = c.build();
    const std::vector<std::string> one = Extract(archive, 1);
    const std::map<std::string, std::string> tree = Snapshot(Out(1));
    EXPECT_EQ(c.failures, one.size());
    EXPECT_FALSE(tree.empty());
    for (unsigned jobs : {2u, 4u, 16u}) {
      EXPECT_EQ(one, Extract(archive, jobs)) << jobs << " workers";
      EXPECT_EQ("", FirstDifference(tree, Snapshot(Out(jobs)))) << jobs << " workers";
    }
    for (unsigned jobs : {1u, 2u, 4u, 16u}) {
      fs::remove_all(Out(jobs));
    }
  }
}

TEST_F(PackExtractJobs, FailedMembersAreReportedInMemberOrderAndTheRestWritten) {
  const std::vector<std::string> errors = Extract(FailuresAmongSoundMembers(), 4);
  ASSERT_EQ(20u, errors.size()) << (errors.empty() ? "" : errors[0]);
  EXPECT_NE(std::string::npos, errors[0].find("in.zip: ok/1.txt: cannot be unzipped")) << errors[0];
  EXPECT_NE(std::string::npos, errors[1].find("in.zip: ok/2.txt: cannot be unzipped")) << errors[1];
  EXPECT_NE(std::string::npos, errors[19].find("in.zip: ok/37.txt:")) << errors[19];
  EXPECT_EQ(std::string(5000, 'k'), PackReadText(Out(4) + "/ok/0.txt"));
  EXPECT_EQ(std::string(5000, char('k' + 39 % 9)), PackReadText(Out(4) + "/ok/39.txt"));
  // A failed member leaves nothing behind, not even its temporary file.
  struct stat info;
  EXPECT_NE(0, stat((Out(4) + "/ok/1.txt").c_str(), &info));
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(Out(4) + "/ok")) {
    files += entry.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(20u, files);
}

TEST_F(PackExtractJobs, CollidingNamesKeepTheLastMemberInOrder) {
  EXPECT_EQ(2u, Extract(NamesThatCollide(), 8).size());
  // On a file system that tells case apart the last same.txt stays.
  EXPECT_EQ("third", PackReadText(Out(8) + "/same.txt"));
  EXPECT_EQ("a file named as a folder", PackReadText(Out(8) + "/x"));
  EXPECT_TRUE(fs::is_directory(Out(8) + "/d"));
}

TEST_F(PackExtractJobs, AnArchiveThatCannotBeMappedIsReadByNameToTheSameTree) {
  for (const JobsCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const ZipBytes bytes = c.build();
    m_dir.Write("in.zip", std::string(bytes.begin(), bytes.end()), 0);
    std::map<std::string, std::string> trees[2];
    std::vector<std::string> errors[2];
    for (int named = 0; named < 2; ++named) {
      CPackInput input;
      std::string error;
      ASSERT_TRUE(input.Open(m_dir.At("in.zip"), error, named ? 0 : UINT64_MAX)) << error;
      ASSERT_EQ(named == 1, input.Data() == nullptr);
      ASSERT_EQ(named == 1, !input.FileName().empty());
      CPackArchive archive;
      ASSERT_TRUE(archive.Open(std::move(input), "in.zip", false, error)) << error;
      const std::string out = m_dir.At(named ? "named" : "mapped");
      PackExtractAll(archive, out, 4, errors[named]);
      trees[named] = Snapshot(out);
      fs::remove_all(out);
    }
    EXPECT_EQ(c.failures, errors[1].size());
    EXPECT_EQ(errors[0], errors[1]);
    EXPECT_FALSE(trees[1].empty());
    EXPECT_EQ("", FirstDifference(trees[0], trees[1]));
  }
}

}  // namespace
