// Each round extracts every member under its own name below a scratch
// folder of the run's own; after the first round every file replaces the
// one there, as a program that unpacks its resources at each start does.
// The scratch folder is removed afterwards.
#include "bench/win32/WinBenchFiles.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/Corpora.h"
#include "tools/zipwriter/ZipWriter.h"
#include "zipreader/ZipArchive.h"

namespace {

const int kRounds = 5;

ZipBytes SmallFiles(bool grouped) {
  CZipWriter writer;
  for (int i = 0; i < 1000; ++i) {
    const std::string folder =
        grouped ? "tree/d" + std::to_string(i / 100) + "/e" + std::to_string(i / 10) + "/"
                : "tree/d" + std::to_string(i % 10) + "/e" + std::to_string(i % 100) + "/";
    writer.AddFile(folder + "f" + std::to_string(i) + ".txt",
                   std::string(200 + i % 300, char('a' + i % 26)), 8);
  }
  return writer.Build();
}

ZipBytes OneBigMember() {
  const std::vector<unsigned char> corpus = bench::MakeSampleCorpus(16u << 20);
  CZipWriter writer;
  writer.AddFile("big.bin", std::string(corpus.begin(), corpus.end()), 8);
  return writer.Build();
}

// Every member of `bytes` extracted by its name below the current folder.
bool ExtractAll(const ZipBytes& bytes) {
  ZipHandle* handle = ZipOpenArchive(bytes.data(), DWORD(bytes.size()), ZipIoMemory);
  if (handle == nullptr) return false;
  ZipMemberInfo info;
  ZipGetMember(handle, -1, &info);
  const int32_t count = info.index;
  bool ok = true;
  for (int32_t i = 0; i < count && ok; ++i) {
    ok = ZipGetMember(handle, i, &info) == ZipSuccess &&
         ZipExtractMember(handle, i, info.name, 0, ZipIoFileName) == ZipSuccess;
  }
  ZipCloseArchive(handle);
  return ok;
}

}  // namespace

void TimeFiles(std::vector<winbench::Timed>& results) {
  char temporary[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, temporary);
  if (length == 0 || length >= MAX_PATH) return;
  const std::string folder =
      std::string(temporary) + "pandrel-bench-files-" + std::to_string(GetCurrentProcessId());
  if (!CreateDirectoryA(folder.c_str(), nullptr) || !SetCurrentDirectoryA(folder.c_str())) {
    printf("files: no scratch folder, not timed\n");
    return;
  }
  const ZipBytes nested = SmallFiles(false);
  const ZipBytes grouped = SmallFiles(true);
  const ZipBytes big = OneBigMember();
  winbench::Time(
      "files/nested-1000", 0, [&] { return ExtractAll(nested); }, kRounds, results);
  winbench::Time(
      "files/grouped-1000", 0, [&] { return ExtractAll(grouped); }, kRounds, results);
  winbench::Time(
      "files/big-16MiB-by-name", double(16u << 20), [&] { return ExtractAll(big); }, kRounds,
      results);
  SetCurrentDirectoryA(temporary);
  winbench::RemoveTree(folder);
}
