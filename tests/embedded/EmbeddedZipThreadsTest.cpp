// FindMember, and one zip view read from many threads at once: every read
// gives what it gives on one thread.  The cases named Threads also run
// under ThreadSanitizer.
#include "embedded/EmbeddedZip.h"

#include "tools/fixtures/DemoArchive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kThreads = 8;

// Names that differ only in case, a name past the 259 bytes a listing
// keeps, and one that shares those 259 bytes with it.
const std::string kLongName = std::string(300, 'd') + "/long.txt";
const std::string kLongTwin = std::string(300, 'd') + "/LONG.txt";

ZipBytes CaseArchive() {
  CZipWriter writer;
  writer.AddFile("Read.me", "upper");
  writer.AddFile("read.me", "lower");
  writer.AddFile("READ.ME", "shout");
  writer.AddFile("only.txt", "only", 8);
  writer.AddFile(kLongName, "long");
  writer.AddFile(kLongTwin, "twin");
  writer.AddFile("Read.me", "again");
  return writer.Build();
}

TEST(EmbeddedZipFindMember, ExactAndFoldedNames) {
  ZipBytes bytes = CaseArchive();
  CEmbeddedZip zip;
  EXPECT_EQ(zip.FindMember("only.txt"), -1);  // closed
  zip.AttachBuffer(bytes.data(), int(bytes.size()));
  const struct {
    std::string name;
    BOOL fold;
    int index;
  } cases[] = {
      {"Read.me", FALSE, 0},  // the first of two with the name
      {"read.me", FALSE, 1},
      {"READ.ME", FALSE, 2},
      {"rEAD.mE", FALSE, -1},
      {"rEAD.mE", TRUE, 0},
      {"READ.ME", TRUE, 0},
      {"only.txt", FALSE, 3},
      {"ONLY.TXT", TRUE, 3},
      {"only.tx", FALSE, -1},
      {"only.txt ", TRUE, -1},
      {kLongName, FALSE, 4},
      {kLongTwin, FALSE, 5},
      {kLongTwin, TRUE, 4},
      {kLongName.substr(0, 259), FALSE, -1},
      {"", FALSE, -1},
  };
  // Twice: the second round is answered by the table the first built.
  for (int round = 0; round < 2; ++round)
    for (const auto& c : cases)
      EXPECT_EQ(zip.FindMember(c.name.c_str(), c.fold), c.index) << c.name << " fold " << c.fold;
  EXPECT_EQ(zip.FindMember(nullptr), -1);

  // The index found is the member that holds the text.
  BYTE* lower = zip.UnzipMember(zip.FindMember("read.me"));
  ASSERT_NE(lower, nullptr);
  EXPECT_STREQ(reinterpret_cast<char*>(lower), "lower");
  free(lower);

  // A new archive brings its own names.
  ZipBytes demo = DemoArchiveBytes();
  zip.AttachBuffer(demo.data(), int(demo.size()));
  EXPECT_EQ(zip.FindMember("only.txt"), -1);
  ZipMemberInfo info;
  ASSERT_TRUE(zip.GetMemberInfo(2, &info));
  EXPECT_EQ(zip.FindMember(info.name), 2);
}

// What one thread reads of every member: its record and its bytes.
struct Expected {
  ZipMemberInfo info;
  std::string bytes;
  bool unzips;
};

std::vector<Expected> ReadAlone(CEmbeddedZip& zip) {
  std::vector<Expected> all(size_t(zip.GetMemberCount()));
  for (int i = 0; i < zip.GetMemberCount(); ++i) {
    Expected& e = all[size_t(i)];
    EXPECT_TRUE(zip.GetMemberInfo(i, &e.info));
    BYTE* bytes = zip.UnzipMember(i);
    e.unzips = bytes != nullptr;
    if (bytes != nullptr) e.bytes.assign(reinterpret_cast<char*>(bytes), e.info.uncompressedSize);
    free(bytes);
  }
  return all;
}

// Each thread reads every member, starting at a member of its own so that
// the threads' walks cross, and counts what differs from the lone reading.
void ReadTogether(CEmbeddedZip& zip, const std::vector<Expected>& expected, int rounds) {
  std::atomic<int> wrong{0};
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  const int count = int(expected.size());
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < count; ++k) {
          const int i = (t + k) % count;
          const Expected& e = expected[size_t(i)];
          ZipMemberInfo info;
          if (!zip.GetMemberInfo(i, &info) || memcmp(&info, &e.info, sizeof(info)) != 0) ++wrong;
          if (zip.FindMember(e.info.name) > i) ++wrong;
          BYTE* bytes = zip.UnzipMember(i);
          if ((bytes != nullptr) != e.unzips ||
              (bytes != nullptr &&
               std::string(reinterpret_cast<char*>(bytes), e.info.uncompressedSize) != e.bytes))
            ++wrong;
          free(bytes);
          ZipMemberInfo found;
          if (!zip.FindFirst(e.info.name, FindPrefix, &found)) ++wrong;
          zip.FindNext(&found);
          if (zip.GetMemberCount() != count) ++wrong;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(EmbeddedZipThreads, ManyThreadsReadOneInPlaceArchive) {
  CEmbeddedZip zip;
  ASSERT_TRUE(zip.OpenInPlace(nullptr, "DEMOZIP", "BINARY"));
  CEmbeddedZip alone;
  ASSERT_TRUE(alone.OpenInPlace(nullptr, "DEMOZIP", "BINARY"));
  const std::vector<Expected> expected = ReadAlone(alone);
  ASSERT_GT(expected.size(), 4u);
  ReadTogether(zip, expected, 3);
}

// The first FindMember of many threads at once builds the table once.
TEST(EmbeddedZipThreads, FirstLookupsRaceToOneTable) {
  ZipBytes bytes = CaseArchive();
  for (int attempt = 0; attempt < 4; ++attempt) {
    CEmbeddedZip zip;
    zip.AttachBuffer(bytes.data(), int(bytes.size()));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        const BOOL fold = t % 4 < 2;
        const int expected = t % 2 ? (fold ? 0 : 1) : (fold ? 4 : 5);
        if (zip.FindMember(t % 2 ? "read.me" : kLongTwin.c_str(), fold) != expected) ++wrong;
      });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
  }
}

// Engine handles opened from many threads at once, one each, over one
// block: each opening stands alone.
TEST(ZipOpenThreads, OpeningsFromManyThreadsStandAlone) {
  const ZipBytes demo = DemoArchiveBytes();
  const ZipBytes notArchive(100, 'x');
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        const bool good = (t + round) % 3 != 0;
        const ZipBytes& bytes = good ? demo : notArchive;
        ZipHandle* handle = ZipOpenArchive(bytes.data(), DWORD(bytes.size()), ZipIoMemory);
        if ((handle != nullptr) != good) ++wrong;
        if (handle == nullptr) continue;
        ZipMemberInfo count;
        if (ZipGetMember(handle, -1, &count) != ZipSuccess ||
            count.index != int(DemoMembers().size()))
          ++wrong;
        ZipCloseArchive(handle);
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
