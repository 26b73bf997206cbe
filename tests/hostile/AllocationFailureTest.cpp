// Allocation failure: the allocation after N successes fails, for N walked
// upward from 0 until a run needs no more than N.  Every failure path of the
// engine must return its failure value: no exception, no crash (the
// sanitizer build), no block left allocated, and every answer that still
// reports success must be the answer of a run without failures.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "embedded/EmbeddedTextFile.h"
#include "embedded/EmbeddedZip.h"
#include "embedded/EncryptedEmbeddedFile.h"
#include "tests/hostile/CountingAllocator.h"
#include "tools/fixtures/DemoArchive.h"
#include "tools/fixtures/ManyMembers.h"
#include "zipreader/ZipArchive.h"

namespace {

const int kMembers = 11;
const int kDeflatedMember = 5;

// What one run of the engine answered, kept in fixed storage so that the run
// itself allocates nothing but what the engine does.
struct EngineRun {
  bool opened = false;
  bool openedByName = false;
  const char* threwIn = nullptr;  // the call an exception came out of
  ZipStatus count = ZipInvalidArgument;
  std::array<ZipStatus, kMembers> describe{};
  std::array<ZipMemberInfo, kMembers> info{};
  std::array<ZipStatus, kMembers> extract{};
  std::array<uint32_t, kMembers> crc{};
  ZipStatus toFile = ZipInvalidArgument;
  ZipStatus describeByName = ZipInvalidArgument;
};

// Calls `call`; an exception is recorded and turns into `failed`, so that
// the run goes on and closes what it opened.
template <typename Result, typename Call>
Result Guard(EngineRun& run, const char* name, Result failed, Call call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    if (run.threwIn == nullptr) run.threwIn = name;
    return failed;
  }
}

void ExtractAll(ZipHandle* handle, EngineRun& run) {
  BYTE buffer[5];
  for (int i = 0; i < kMembers; ++i) {
    uint32_t crc = 0;
    size_t delivered = 0;
    ZipStatus status;
    auto extract = [&] { return ZipExtractMember(handle, i, buffer, sizeof buffer, ZipIoMemory); };
    while ((status = Guard(run, "ZipExtractMember into memory", ZipInflateError, extract)) ==
           ZipDataPending) {
      const size_t left = run.info[i].uncompressedSize - delivered;
      const size_t piece = left < sizeof buffer ? left : sizeof buffer;
      crc = crc32(crc, buffer, static_cast<uInt>(piece));
      delivered += piece;
    }
    run.extract[i] = status;
    run.crc[i] = crc;
  }
}

void RunEngine(const ZipBytes& archive, const std::string& archivePath,
               const std::string& outputPath, EngineRun& run) {
  ZipHandle* handle =
      Guard(run, "ZipOpenArchive from memory", static_cast<ZipHandle*>(nullptr), [&] {
        return ZipOpenArchive(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory);
      });
  run.opened = handle != nullptr;
  if (handle != nullptr) {
    ZipMemberInfo countInfo;
    run.count = Guard(run, "ZipGetMember -1", ZipInvalidArgument,
                      [&] { return ZipGetMember(handle, -1, &countInfo); });
    for (int i = 0; i < kMembers; ++i)
      run.describe[i] = Guard(run, "ZipGetMember", ZipMemberDamaged,
                              [&] { return ZipGetMember(handle, i, &run.info[i]); });
    ExtractAll(handle, run);
    run.toFile = Guard(run, "ZipExtractMember into a file", ZipWriteError, [&] {
      return ZipExtractMember(handle, kDeflatedMember, const_cast<char*>(outputPath.c_str()), 0,
                              ZipIoFileName);
    });
    Guard(run, "ZipCloseArchive", ZipSuccess, [&] { return ZipCloseArchive(handle); });
  }
  ZipHandle* named = Guard(run, "ZipOpenArchive by name", static_cast<ZipHandle*>(nullptr),
                           [&] { return ZipOpenArchive(archivePath.c_str(), 0, ZipIoFileName); });
  run.openedByName = named != nullptr;
  if (named != nullptr) {
    ZipMemberInfo info;
    run.describeByName = Guard(run, "ZipGetMember by name", ZipMemberDamaged,
                               [&] { return ZipGetMember(named, kDeflatedMember, &info); });
    Guard(run, "ZipCloseArchive by name", ZipSuccess, [&] { return ZipCloseArchive(named); });
  }
}

class AllocationFailure : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "hostile-alloc-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    m_dir = pattern;
    m_archivePath = m_dir + "/demo.zip";
    m_outputPath = m_dir + "/member.txt";
    m_archive = DemoArchiveBytes();
    FILE* file = fopen(m_archivePath.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(fwrite(m_archive.data(), 1, m_archive.size(), file), m_archive.size());
    ASSERT_EQ(fclose(file), 0);
  }
  void TearDown() override {
    remove(m_outputPath.c_str());
    remove(m_archivePath.c_str());
    rmdir(m_dir.c_str());
  }

  ZipBytes m_archive;
  std::string m_dir, m_archivePath, m_outputPath;
};

// Runs `body` with the allocation after `successes` made to fail; returns
// whether any allocation was made to fail.
template <typename Body>
bool WithFailureAfter(long successes, Body body, size_t& leaked) {
  counting::Arm(successes);
  body();
  counting::Disarm();
  leaked = counting::LiveBlocks();
  return counting::FailureInjected();
}

void ExpectSameAnswer(const EngineRun& run, const EngineRun& reference, long n) {
  for (int i = 0; i < kMembers && run.opened; ++i) {
    if (run.describe[i] == ZipSuccess) {
      EXPECT_STREQ(run.info[i].name, reference.info[i].name) << "N " << n;
      EXPECT_EQ(run.info[i].uncompressedSize, reference.info[i].uncompressedSize) << "N " << n;
      EXPECT_EQ(run.info[i].modificationTime.dwLowDateTime,
                reference.info[i].modificationTime.dwLowDateTime)
          << "N " << n;
    } else {
      EXPECT_NE(run.describe[i], ZipDataPending) << "N " << n;
    }
    if (run.extract[i] == ZipSuccess) {
      EXPECT_EQ(run.crc[i], reference.crc[i]) << "N " << n << " member " << i;
    } else {
      EXPECT_EQ(run.extract[i], ZipInflateError) << "N " << n << " member " << i;
    }
  }
  EXPECT_NE(run.toFile, ZipDataPending) << "N " << n;
}

TEST_F(AllocationFailure, EngineReturnsItsFailureValueOnEveryPath) {
  EngineRun reference;
  size_t leaked = 0;
  ASSERT_FALSE(WithFailureAfter(
      -1, [&] { RunEngine(m_archive, m_archivePath, m_outputPath, reference); }, leaked));
  ASSERT_TRUE(reference.opened);
  ASSERT_TRUE(reference.openedByName);
  for (int i = 0; i < kMembers; ++i) ASSERT_EQ(reference.extract[i], ZipSuccess) << i;
  ASSERT_EQ(reference.toFile, ZipSuccess);
  ASSERT_EQ(leaked, 0u);
  const long allocations = counting::Allocations();
  ASSERT_GT(allocations, 10);
  RecordProperty("allocations", static_cast<int>(allocations));

  // Calls that let the allocator's exception out, with the first N at which
  // each did.
  std::map<std::string, long> threw;
  long n = 0;
  for (;; ++n) {
    ASSERT_LT(n, 100000) << "the walk does not end";
    EngineRun run;
    const bool injected = WithFailureAfter(
        n, [&] { RunEngine(m_archive, m_archivePath, m_outputPath, run); }, leaked);
    EXPECT_EQ(leaked, 0u) << "blocks left after failing allocation " << n;
    if (run.threwIn != nullptr) threw.emplace(run.threwIn, n);
    ExpectSameAnswer(run, reference, n);
    if (!injected) break;
  }
  for (const auto& call : threw)
    ADD_FAILURE() << "an exception left " << call.first << " when allocation " << call.second
                  << " failed";
  // The walk made each allocation of the run fail once, and the run is the
  // same without failures.
  EXPECT_EQ(n, allocations);
}

// The views over the engine: a failed allocation surfaces either as their
// failure value or as the allocator's exception, and leaves nothing behind.
TEST_F(AllocationFailure, ViewsLeaveNothingBehind) {
  BYTE key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const std::string longer(300, 'x');
  auto body = [&](bool& unzipped, bool& decrypted, bool& unreadable) {
    try {
      CEmbeddedZip zip;
      zip.AttachBuffer(m_archive.data(), static_cast<int>(m_archive.size()));
      BYTE* block = zip.UnzipMember(kDeflatedMember);
      unzipped = block != nullptr;
      free(block);
    } catch (const std::bad_alloc&) {
    }
    try {
      CEncryptedEmbeddedFile file;
      file.AttachBuffer(m_archive.data(), static_cast<int>(m_archive.size()));
      decrypted = file.DecryptBuffer(m_archive.data(), static_cast<int>(m_archive.size()), key);
    } catch (const std::bad_alloc&) {
    }
    // A text replaced under allocation failure must stay readable within
    // its buffer, whatever came through.
    for (int conversion : {ConvertNone, ConvertAnsiToUtf16, ConvertUtf16ToAnsi}) {
      CEmbeddedTextFile text;
      CEmbeddedTextFile copy;
      try {
        text.SetText(longer.data(), static_cast<int>(longer.size()), ConvertNone, BomKeep);
        copy.SetText(longer.data(), static_cast<int>(longer.size()), ConvertNone, BomKeep);
        text.SetText("t\0w\0o\0\r\0\n\0", 10, conversion, BomAdd);
        copy = text;
      } catch (const std::bad_alloc&) {
      }
      for (CEmbeddedTextFile* view : {&text, &copy}) {
        char line[400];
        for (int guard = 0; guard < 10 && view->GetPosition() < view->GetLength(); ++guard)
          view->ReadLine(line, sizeof line);
        if (view->GetPosition() < view->GetLength()) unreadable = true;
      }
    }
  };
  for (long n = 0;; ++n) {
    ASSERT_LT(n, 100000);
    bool unzipped = false, decrypted = false, unreadable = false;
    size_t leaked = 0;
    const bool injected = WithFailureAfter(
        n, [&] { body(unzipped, decrypted, unreadable); }, leaked);
    EXPECT_EQ(leaked, 0u) << "blocks left after failing allocation " << n;
    EXPECT_FALSE(unreadable) << "a text left open past its bytes after failing allocation " << n;
    if (!injected) {
      EXPECT_TRUE(unzipped);
      EXPECT_TRUE(decrypted);
      break;
    }
  }
}

// The table of central header positions grows as the walk goes.  When it
// cannot grow, members are still reached, by walking, with the records of
// a run without failures, in any order.
TEST(AllocationFailureOrder, HeaderTableThatCannotGrowFallsBackToWalking) {
  const int kCount = 1000;
  const ZipBytes archive = ManyMemberWriter(kCount).Build();
  std::vector<ZipMemberInfo> reference(kCount);
  {
    ZipHandle* handle =
        ZipOpenArchive(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory);
    ASSERT_NE(handle, nullptr);
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(ZipGetMember(handle, i, &reference[i]), ZipSuccess);
    ZipCloseArchive(handle);
  }
  // Storage for the runs, allocated before the allocator is armed.
  std::vector<ZipMemberInfo> info(kCount);
  std::vector<ZipStatus> status(kCount);
  int openedWithFailure = 0;
  long n = 0;
  for (;; ++n) {
    ASSERT_LT(n, 1000) << "the walk does not end";
    counting::Arm(n);
    ZipHandle* handle =
        ZipOpenArchive(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory);
    for (int k = 0; k < kCount && handle != nullptr; ++k) {
      const int i = static_cast<int>((7919LL * (kCount - 1 - k)) % kCount);
      status[i] = ZipGetMember(handle, i, &info[i]);
    }
    if (handle != nullptr) ZipCloseArchive(handle);
    counting::Disarm();
    const bool injected = counting::FailureInjected();
    EXPECT_EQ(counting::LiveBlocks(), 0u) << "N " << n;
    if (handle != nullptr) {
      openedWithFailure += injected;
      for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(status[i], ZipSuccess) << "N " << n << " member " << i;
        ASSERT_EQ(std::memcmp(&info[i], &reference[i], sizeof(info[i])), 0)
            << "N " << n << " member " << i;
      }
    }
    if (!injected) break;
  }
  // Opened archives saw the table fail at each of its growths (64 entries
  // to 128, 256, 512 and 1000).
  EXPECT_GE(openedWithFailure, 4);
}

}  // namespace
