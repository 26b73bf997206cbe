// `create` with its workers: the same bytes whatever their number and the
// window, smaller (or equal) with --best, every member read back through
// the engine as it was on disk, stored when deflating would not shrink it.
#include "tests/pack/PackScratch.h"
#include "tools/pack/PackArchive.h"
#include "tools/pack/PackCreate.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackParallel.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <map>
#include <vector>

namespace {

const time_t kModified = 1614834367;

class PackParallel : public ::testing::Test {
 protected:
  // Sizes from empty to a few hundred KiB, text and noise, in folders.
  void SetUp() override {
    for (uint32_t i = 0; i < 40; ++i) {
      const size_t size = i % 7 == 0 ? i : (i * i * 211) % 120000;
      const std::string name = "tree/" + std::to_string(i % 4) + "/file" + std::to_string(i);
      m_contents[name.substr(5)] = PackTestContent(i, size, i % 5 == 3);
      m_files.Write(name, m_contents[name.substr(5)], kModified + i);
    }
  }

  ZipBytes Pack(unsigned jobs, int level = 6, uint64_t windowBytes = 0) {
    PackCreateOptions options;
    options.base = m_files.At("tree");
    options.inputs = {m_files.At("tree")};
    options.jobs = jobs;
    options.level = level;
    options.windowBytes = windowBytes;
    ZipBytes bytes;
    std::string error;
    EXPECT_TRUE(PackCreateArchive(options, m_files.At("out.zip"), error)) << error;
    EXPECT_TRUE(PackReadFile(m_files.At("out.zip"), bytes, error)) << error;
    return bytes;
  }

  // Every file member through the engine, against the file it came from.
  void ExpectReadsBack(const ZipBytes& archive) {
    CPackArchive reader;
    std::vector<ZipMemberInfo> members;
    std::string error;
    ASSERT_TRUE(reader.Open(archive, "out.zip", false, error)) << error;
    ASSERT_TRUE(reader.Members(members, error)) << error;
    size_t files = 0;
    for (const ZipMemberInfo& info : members) {
      if (info.attributes & FILE_ATTRIBUTE_DIRECTORY) {
        continue;
      }
      ZipBytes content;
      ASSERT_TRUE(reader.Unzip(info, content, error)) << error;
      EXPECT_EQ(m_contents[info.name], std::string(content.begin(), content.end())) << info.name;
      ++files;
    }
    EXPECT_EQ(m_contents.size(), files);
  }

  CPackScratch m_files;
  std::map<std::string, std::string> m_contents;  // by member name
};

TEST_F(PackParallel, GivesTheSameBytesWhateverTheWorkersAndTheWindow) {
  const ZipBytes one = Pack(1);
  ASSERT_FALSE(one.empty());
  const struct {
    unsigned jobs;
    uint64_t windowBytes;
  } cases[] = {{2, 0}, {7, 0}, {7, 1}, {3, 100000}, {64, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(one, Pack(c.jobs, 6, c.windowBytes)) << c.jobs << " jobs, window " << c.windowBytes;
  }
  ExpectReadsBack(one);
}

TEST_F(PackParallel, BestIsNoLargerAndReadsBack) {
  const ZipBytes normal = Pack(4);
  const ZipBytes best = Pack(4, 12);
  EXPECT_LE(best.size(), normal.size());
  EXPECT_NE(normal, best);
  EXPECT_EQ(best, Pack(1, 12));
  ExpectReadsBack(best);
}

TEST_F(PackParallel, StoresWhatDeflatingWouldNotShrink) {
  const ZipBytes archive = Pack(3);
  CPackArchive reader;
  std::vector<ZipMemberInfo> members;
  std::string error;
  ASSERT_TRUE(reader.Open(archive, "out.zip", false, error)) << error;
  ASSERT_TRUE(reader.Members(members, error)) << error;
  size_t stored = 0, deflated = 0;
  for (const ZipMemberInfo& info : members) {
    const std::string name = info.name;
    if (m_contents.count(name) == 0 || info.uncompressedSize < 100) {
      continue;
    }
    const bool noise = name.find("file") != std::string::npos &&
                       std::stoul(name.substr(name.find("file") + 4)) % 5 == 3;
    if (noise) {
      EXPECT_EQ(info.uncompressedSize, info.compressedSize) << name;
      ++stored;
    } else {
      EXPECT_LT(info.compressedSize, info.uncompressedSize / 2) << name;
      ++deflated;
    }
  }
  EXPECT_GT(stored, 3u);
  EXPECT_GT(deflated, 10u);
}

// One worker per processor the thread may run on, not per processor of the
// machine: the test narrows its own set and gives it back.
TEST(PackDefaultJobs, FollowsTheProcessorsThisThreadMayUse) {
  cpu_set_t all;
  ASSERT_EQ(0, sched_getaffinity(0, sizeof(all), &all));
  EXPECT_EQ(static_cast<unsigned>(CPU_COUNT(&all)), PackDefaultJobs());
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(0, sched_setaffinity(0, sizeof(one), &one));
  EXPECT_EQ(1u, PackDefaultJobs());
  ASSERT_EQ(0, sched_setaffinity(0, sizeof(all), &all));
}

}  // namespace
