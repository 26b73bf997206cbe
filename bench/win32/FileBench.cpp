// Extraction to files by name in the 32-bit Windows build: 1,000 small
// members in nested folders (the native benchmark's tree), each run into a
// folder of its own, so that every target is new, and each run over the
// files of the run before, so that every target is replaced.  The scratch
// folder is under the system's temporary folder and removed at the end.
#include "bench/win32/FileBench.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "tools/zipwriter/ZipWriter.h"
#include "zipreader/ZipArchive.h"

namespace {

using winbench::Time;
using winbench::Timed;

const int kRounds = 5;
const int kMembers = 1000;

// Members writable (a Unix mode with the owner's write bit), so that the
// next run may replace them.
ZipBytes NestedArchive() {
  CZipWriter writer;
  for (int i = 0; i < kMembers; ++i) {
    const std::string folder =
        "tree/d" + std::to_string(i % 10) + "/e" + std::to_string(i % 100) + "/";
    writer
        .AddFile(folder + "f" + std::to_string(i) + ".txt",
                 std::string(200 + i % 300, char('a' + i % 26)), 8)
        .externalAttributes = (0100644u << 16) | 0x20;
  }
  return writer.Build();
}

// Every member of `bytes` under its own name below `folder`, which becomes
// the current folder (the archive's base).
bool ExtractAll(const ZipBytes& bytes, const std::string& folder) {
  CreateDirectoryA(folder.c_str(), nullptr);
  if (!SetCurrentDirectoryA(folder.c_str())) return false;
  ZipHandle* handle = ZipOpenArchive(bytes.data(), DWORD(bytes.size()), ZipIoMemory);
  if (handle == nullptr) return false;
  bool ok = true;
  ZipMemberInfo info;
  for (int32_t i = 0; ok && i < kMembers; ++i) {
    ok = ZipGetMember(handle, i, &info) == ZipSuccess &&
         ZipExtractMember(handle, i, info.name, 0, ZipIoFileName) == ZipSuccess;
  }
  ZipCloseArchive(handle);
  return ok;
}

bool Holds(const std::string& folder, int i) {
  const std::string name = folder + "\\tree\\d" + std::to_string(i % 10) + "\\e" +
                           std::to_string(i % 100) + "\\f" + std::to_string(i) + ".txt";
  WIN32_FILE_ATTRIBUTE_DATA data;
  return GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data) &&
         data.nFileSizeLow == DWORD(200 + i % 300);
}

}  // namespace

void TimeFileReplacement(std::vector<Timed>& results) {
  char temp[MAX_PATH];
  char current[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  GetCurrentDirectoryA(MAX_PATH, current);
  const std::string scratch =
      std::string(temp) + "pandrel-bench-files-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(scratch.c_str(), nullptr);
  const ZipBytes nested = NestedArchive();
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
  SetCurrentDirectoryA(current);
  winbench::RemoveTree(scratch);
}
