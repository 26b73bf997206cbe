// Extraction while another thread changes the base folder under it: the
// folder on the targets' way is swapped for a link to a folder outside the
// base and back, again and again.  Whatever the timing, nothing may be
// written or left outside the base, and no temporary file may stay
// anywhere.  Natively both kinds of swap run: renames with a new link each
// time, and one atomic exchange of the folder and a ready link.  Under
// Wine, which makes no links of its own and, as Windows, renames no folder
// a walk holds, a Windows thread renames the last folder on the targets'
// way, which a walk has not yet reached when it holds the one above it, out
// of the base and back.
#include "zipreader/ZipArchive.h"

#include "tests/zipreader/TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#endif

namespace {

const int kFiles = 6;
#ifdef _WIN32
// Wine opens and renames through its server, some 3 ms an extraction.
const auto kRunTime = std::chrono::milliseconds(3000);
const int kLeastExtractions = 300;
// Each rename goes through Wine's server; on two loaded cores a few dozen
// swaps is what the run gets.
const int kLeastSwaps = 30;
const auto kSwapTurn = std::chrono::milliseconds(2);
#else
const auto kRunTime = std::chrono::milliseconds(1500);
const int kLeastExtractions = 1000;
const int kLeastSwaps = 100;
const auto kSwapTurn = std::chrono::microseconds(50);
#endif

// <folder>/f<i>.txt files, <folder>/d<i>/ directories, and
// <folder>/bad<i>.txt files whose data fails its CRC-32 once it has been
// written out.
ZipBytes RaceArchive(const std::string& folder = "sub/") {
  CZipWriter writer;
  for (int i = 0; i < kFiles; ++i) {
    const std::string n = std::to_string(i);
    writer.AddFile(folder + "f" + n + ".txt", std::string(3000 + i, char('a' + i)), 8);
    writer.AddDirectory(folder + "d" + n + "/");
    writer.AddFile(folder + "bad" + n + ".txt", std::string(20000, 'x'), 8).crc = 0x12345678u + i;
  }
  return writer.Build();
}

// Every name under `folder`, depth first, links not followed.
void ListTree(const std::string& folder, const std::string& prefix,
              std::vector<std::string>* names) {
  for (const std::string& name : ListDirectory(folder)) {
    names->push_back(prefix + name);
    const DWORD attributes = GetFileAttributesA((folder + name).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      ListTree(folder + name + "/", prefix + name + "/", names);
    }
  }
}

std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> names;
  ListTree(folder, "", &names);
  std::vector<std::string> temporaries;
  for (const std::string& name : names) {
    const size_t slash = name.rfind('/');
    if (name.compare(slash == std::string::npos ? 0 : slash + 1, 4, "~zip") == 0) {
      temporaries.push_back(name);
    }
  }
  return temporaries;
}

struct RaceCounts {
  int extractions = 0;
  int successes = 0;
  int swaps = 0;
};

class ExtractRace : public testing::Test {
 protected:
  ExtractRace() {
    CreateDirectoryA(Base("").c_str(), nullptr);
    CreateDirectoryA(Outside("").c_str(), nullptr);
    CreateDirectoryA(Base("sub").c_str(), nullptr);
    m_bytes = RaceArchive();
  }
  void TearDown() override { SetCurrentDirectoryA(m_dir.Path().c_str()); }
  std::string Base(const std::string& relative) const { return m_dir.Path() + "base/" + relative; }
  std::string Outside(const std::string& relative) const {
    return m_dir.Path() + "outside/" + relative;
  }

  // Extracts every member under its own name, over and over, while `swap`
  // runs on a thread of its own (true for each swap done and undone);
  // `restore` puts the real folder back afterwards.
  RaceCounts Run(const std::function<bool()>& swap, const std::function<void()>& restore) {
    RaceCounts counts;
    EXPECT_TRUE(SetCurrentDirectoryA(Base("").c_str()));
    ZipHandle* handle =
        ZipOpenArchive(m_bytes.data(), static_cast<DWORD>(m_bytes.size()), ZipIoMemory);
    EXPECT_NE(handle, nullptr);
    if (handle == nullptr) {
      return counts;
    }
    std::atomic<bool> stop(false);
    std::atomic<int> swaps(0);
    std::thread swapper([&] {
      while (!stop.load()) {
        if (swap()) {
          swaps.fetch_add(1);
        } else {
          std::this_thread::yield();
        }
      }
    });
    ZipMemberInfo info;
    ZipGetMember(handle, -1, &info);
    const int32_t count = info.index;
    // At least the run time, and on until a few hundred swaps have been
    // done (a loaded machine gives the swapping thread little time), but
    // never more than four times the run time.
    const auto start = std::chrono::steady_clock::now();
    const auto busy = [&] {
      const auto spent = std::chrono::steady_clock::now() - start;
      return spent < kRunTime || (swaps.load() < kLeastSwaps && spent < 4 * kRunTime);
    };
    int seen = 0;
    while (busy()) {
      // The swaps contend with the extractions for the base folder's lock:
      // a round that saw no swap lets the swapping thread have its turn.
      if (swaps.load() == seen) {
        std::this_thread::sleep_for(kSwapTurn);
      }
      seen = swaps.load();
      for (int32_t i = 0; i < count; ++i) {
        ZipGetMember(handle, i, &info);
        std::string target = info.name;
        const ZipStatus status = ZipExtractMember(handle, i, &target[0], 0, ZipIoFileName);
        ++counts.extractions;
        counts.successes += status == ZipSuccess ? 1 : 0;
      }
    }
    stop.store(true);
    swapper.join();
    restore();
    ZipCloseArchive(handle);
    counts.swaps = swaps.load();
    std::printf("[   INFO   ] %d extractions, %d successes, %d swaps\n", counts.extractions,
                counts.successes, counts.swaps);
    return counts;
  }

  void ExpectNothingEscaped(const RaceCounts& counts) {
    std::vector<std::string> outside;
    ListTree(Outside(""), "", &outside);
    EXPECT_EQ(outside, std::vector<std::string>()) << "written outside the base";
    EXPECT_EQ(Temporaries(m_dir.Path()), std::vector<std::string>()) << "temporaries left";
    EXPECT_GT(counts.extractions, kLeastExtractions);
    EXPECT_GE(counts.swaps, kLeastSwaps);
    // The swaps slow extraction down but do not stop it.
    EXPECT_GT(counts.successes, 0);
    EXPECT_LT(counts.successes, counts.extractions);  // the bad members never succeed
  }

  CScratchDirectory m_dir;
  ZipBytes m_bytes;
};

#ifndef _WIN32

TEST_F(ExtractRace, RenamesAndANewLinkEachTime) {
  const std::string sub = Base("sub");
  const std::string outside = Outside("");
  // While the folder is away the engine may make a new "sub" for a
  // directory member: the old one then stays away, under a name of its own
  // inside the base, and the next swap moves the new one.
  int round = 0;
  const RaceCounts counts = Run(
      [&] {
        const std::string away = Base("away" + std::to_string(round++));
        if (rename(sub.c_str(), away.c_str()) != 0) {
          return false;
        }
        const bool linked = symlink(outside.c_str(), sub.c_str()) == 0;
        std::this_thread::yield();
        if (linked) {
          unlink(sub.c_str());
        }
        rename(away.c_str(), sub.c_str());
        return linked;
      },
      [] {});
  ExpectNothingEscaped(counts);
}

TEST_F(ExtractRace, OneAtomicExchangeOfTheFolderAndALink) {
  const std::string sub = Base("sub");
  const std::string link = Base("link");
  ASSERT_EQ(symlink(Outside("").c_str(), link.c_str()), 0);
  bool swapped = false;
  const auto exchange = [&] {
    if (renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) != 0) {
      return false;
    }
    swapped = !swapped;
    return true;
  };
  const RaceCounts counts = Run(exchange, [&] {
    if (swapped) {
      exchange();
    }
  });
  ASSERT_TRUE(IsDirectory(sub));
  ExpectNothingEscaped(counts);
}

#else

TEST_F(ExtractRace, FolderNotYetHeldRenamedOutOfTheBaseAndBack) {
  // Every target lies in sub/inner: a walk holds the base and sub, then
  // opens inner.  The swapping thread moves inner out of the base and back;
  // while a walk holds inner the move is refused (error 32, a sharing
  // violation), and a walk that comes between the moves finds inner gone
  // and makes a new one, which is moved aside, inside the base, before the
  // old one returns.  The walks' handles must keep every file inside.
  CreateDirectoryA(Base("sub/inner").c_str(), nullptr);
  m_bytes = RaceArchive("sub/inner/");
  const std::string inner = Base("sub/inner");
  const std::string away = Outside("inner");
  int aside = 0;
  std::atomic<int> refused(0);
  const auto back = [&] {
    while (MoveFileA(away.c_str(), inner.c_str()) == FALSE) {
      if (IsDirectory(inner)) {
        MoveFileA(inner.c_str(), Base("sub/aside" + std::to_string(aside++)).c_str());
      }
      std::this_thread::yield();
    }
  };
  const RaceCounts counts = Run(
      [&] {
        if (!MoveFileA(inner.c_str(), away.c_str())) {
          refused.fetch_add(GetLastError() == ERROR_SHARING_VIOLATION ? 1 : 0);
          return false;
        }
        std::this_thread::yield();
        back();
        return true;
      },
      [] {});
  std::printf("[   INFO   ] %d moves refused while a walk held the folder\n", refused.load());
  ASSERT_TRUE(IsDirectory(inner));
  ExpectNothingEscaped(counts);
  // The swaps came during walks: some found the folder held.
  EXPECT_GT(refused.load(), 0);
}

#endif

}  // namespace
