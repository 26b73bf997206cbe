// Extraction to files by name in the 32-bit Windows build: 1,000 small
// members in nested folders (the native benchmark's tree), each run into a
// folder of its own, so that every target is new, and each run over the
// files of the run before, so that every target is replaced, as a program
// that unpacks its resources at each start does; the same members ten
// after ten in one folder; and one deflated member of 16 MiB.  The scratch
// folder is under the system's temporary folder and removed at the end.
#include "bench/win32/WinBenchFiles.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/Corpora.h"
#include "tools/zipwriter/ZipWriter.h"
#include "zipreader/ZipArchive.h"

namespace {

using winbench::Time;
using winbench::Timed;

const int kRounds = 5;
const int kMembers = 1000;

std::string NestedFolder(int i) {
  return "tree/d" + std::to_string(i % 10) + "/e" + std::to_string(i % 100) + "/";
}

// Members writable (a Unix mode with the owner's write bit), so that the
// next run may replace them.
ZipBytes SmallFiles(bool grouped) {
  CZipWriter writer;
  for (int i = 0; i < kMembers; ++i) {
    const std::string folder =
        grouped ? "tree/d" + std::to_string(i / 100) + "/e" + std::to_string(i / 10) + "/"
                : NestedFolder(i);
    writer
        .AddFile(folder + "f" + std::to_string(i) + ".txt",
                 std::string(200 + i % 300, char('a' + i % 26)), 8)
        .externalAttributes = (0100644u << 16) | 0x20;
  }
  return writer.Build();
}

ZipBytes OneBigMember() {
  const std::vector<unsigned char> corpus = bench::MakeSampleCorpus(16u << 20);
  CZipWriter writer;
  writer.AddFile("big.bin", std::string(corpus.begin(), corpus.end()), 8);
  return writer.Build();
}

// Every member of `bytes` under its own name below `folder`, which becomes
// the current folder (the archive's base).
bool ExtractAll(const ZipBytes& bytes, const std::string& folder) {
  CreateDirectoryA(folder.c_str(), nullptr);
  if (!SetCurrentDirectoryA(folder.c_str())) return false;
  ZipHandle* handle = ZipOpenArchive(bytes.data(), DWORD(bytes.size()), ZipIoMemory);
  if (handle == nullptr) return false;
  ZipMemberInfo info;
  ZipGetMember(handle, -1, &info);
  const int32_t count = info.index;
  bool ok = true;
  for (int32_t i = 0; ok && i < count; ++i) {
    ok = ZipGetMember(handle, i, &info) == ZipSuccess &&
         ZipExtractMember(handle, i, info.name, 0, ZipIoFileName) == ZipSuccess;
  }
  ZipCloseArchive(handle);
  return ok;
}

// Whether member `i` of the nested tree lies below `folder` whole.
bool Holds(const std::string& folder, int i) {
  std::string name = folder + "\\" + NestedFolder(i) + "f" + std::to_string(i) + ".txt";
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  return GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data) &&
         data.nFileSizeLow == DWORD(200 + i % 300);
}

}  // namespace

void TimeFiles(std::vector<Timed>& results) {
  char temporary[MAX_PATH];
  char current[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, temporary);
  if (length == 0 || length >= MAX_PATH || GetCurrentDirectoryA(MAX_PATH, current) == 0) return;
  const std::string scratch =
      std::string(temporary) + "pandrel-bench-files-" + std::to_string(GetCurrentProcessId());
  if (!CreateDirectoryA(scratch.c_str(), nullptr)) {
    printf("files: no scratch folder, not timed\n");
    return;
  }
  const ZipBytes nested = SmallFiles(false);
  const ZipBytes grouped = SmallFiles(true);
  const ZipBytes big = OneBigMember();
  int run = 0;
  const auto fresh = [&] { return ExtractAll(nested, scratch + "\\new" + std::to_string(run++)); };
  Time(
      "files/nested-1000/new names", 0,
      [&] { return fresh() && Holds(scratch + "\\new0", 0) && Holds(scratch + "\\new0", 999); },
      fresh, kRounds, results);
  const std::string again = scratch + "\\again";
  const auto replace = [&] { return ExtractAll(nested, again); };
  Time(
      "files/nested-1000/replacing", 0,
      [&] { return replace() && replace() && Holds(again, 0) && Holds(again, 999); }, replace,
      kRounds, results);
  Time(
      "files/grouped-1000/replacing", 0, [&] { return ExtractAll(grouped, scratch + "\\grouped"); },
      kRounds, results);
  Time(
      "files/big-16MiB-by-name", double(16u << 20),
      [&] { return ExtractAll(big, scratch + "\\big"); }, kRounds, results);
  SetCurrentDirectoryA(current);
  winbench::RemoveTree(scratch);
}
