// The in-place reads timed in the Windows build, where the loader maps the
// program's image: an archive of 16 text members, carried as a resource
// (bench/win32/CMakeLists.txt), opened in place and as a copy, and all its members unzipped by
// one thread and by eight threads at once from one in-place archive (the
// same work in both: eight passes over the members).
#include "bench/win32/WinInPlace.h"

#include <windows.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "embedded/EmbeddedZip.h"

namespace {

const char* const kName = "BENCHTESTS";
const char* const kType = "BINARY";
const int kPasses = 8;
const int kRounds = 5;

bool Opens(bool inPlace) {
  CEmbeddedZip zip;
  const BOOL opened =
      inPlace ? zip.OpenInPlace(nullptr, kName, kType) : zip.Open(nullptr, kName, kType);
  return opened && zip.GetMemberCount() > 0;
}

// One pass over every file member; false when one does not unzip.
bool UnzipAll(CEmbeddedZip& zip) {
  bool whole = true;
  ZipMemberInfo info;
  for (int i = 0; zip.GetMemberInfo(i, &info); ++i) {
    if (info.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    BYTE* bytes = zip.UnzipMember(i);
    whole = whole && bytes != nullptr;
    free(bytes);
  }
  return whole;
}

bool UnzipTogether(CEmbeddedZip& zip, int threads) {
  std::vector<std::thread> workers;
  std::vector<char> whole(size_t(threads), 1);
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (int pass = 0; pass < kPasses / threads; ++pass)
        if (!UnzipAll(zip)) whole[size_t(t)] = 0;
    });
  for (std::thread& worker : workers) worker.join();
  for (char w : whole)
    if (!w) return false;
  return true;
}

}  // namespace

void TimeInPlace(std::vector<winbench::Timed>& results) {
  CEmbeddedFile raw;
  const double size = raw.OpenInPlace(nullptr, kName, kType) ? raw.GetLength() : 0;
  winbench::Time(
      "in-place/open", 0, [] { return Opens(true); }, kRounds, results);
  winbench::Time(
      "in-place/open copy", size, [] { return Opens(false); }, kRounds, results);
  static CEmbeddedZip zip;
  zip.OpenInPlace(nullptr, kName, kType);
  // The rate of the unzipping is of the bytes it delivers.
  double delivered = 0;
  ZipMemberInfo info;
  for (int i = 0; zip.GetMemberInfo(i, &info); ++i) delivered += kPasses * info.uncompressedSize;
  winbench::Time(
      "in-place/unzip 1 thread", delivered, [] { return UnzipTogether(zip, 1); }, kRounds, results);
  winbench::Time(
      "in-place/unzip 8 threads", delivered, [] { return UnzipTogether(zip, 8); }, kRounds,
      results);
}
