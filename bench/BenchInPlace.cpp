// (7) Resources read where they lie, from the archive of about 256 MiB that
// this program embeds (MakeInPlaceArchive.cpp): opening it in place against
// opening a copy, the memory an in-place open and the unzipping of one
// small member add to the process, and one archive unzipped by one thread
// and by eight at once, each thread on members of its own.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchMain.h"
#include "embedded/EmbeddedZip.h"

namespace bench {
namespace {

const char* const kName = "INPLACEZIP";
const char* const kType = "BINARY";
const int kTextMembers = 64;

// The resident bytes of the process.
double ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
  std::fclose(statm);
  return read == 2 ? double(resident) * double(sysconf(_SC_PAGESIZE)) : 0;
}

// Lets go of the resource's pages, so that what a reading touches is
// counted again; they stay in the page cache.
void ForgetResourcePages() {
  HRSRC found = FindResourceA(nullptr, kName, kType);
  const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
  const size_t size = SizeofResource(nullptr, found);
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (reinterpret_cast<uintptr_t>(bytes) + page - 1) / page * page;
  const uintptr_t last = (reinterpret_cast<uintptr_t>(bytes) + size) / page * page;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

void OpenArchive(benchmark::State& state, bool inPlace) {
  for (auto _ : state) {
    CEmbeddedZip zip;
    const BOOL opened =
        inPlace ? zip.OpenInPlace(nullptr, kName, kType) : zip.Open(nullptr, kName, kType);
    if (!opened) state.SkipWithError("the archive does not open");
    benchmark::DoNotOptimize(zip.GetMemberCount());
  }
}

// How much one open and one small member's unzipping add to what is
// resident, the resource's pages forgotten first.
void MemoryGrowth(benchmark::State& state, bool inPlace) {
  double growth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetResourcePages();
    const double before = ResidentBytes();
    state.ResumeTiming();
    CEmbeddedZip zip;
    const BOOL opened =
        inPlace ? zip.OpenInPlace(nullptr, kName, kType) : zip.Open(nullptr, kName, kType);
    BYTE* member = opened ? zip.UnzipMember(zip.FindMember("small.txt")) : nullptr;
    if (member == nullptr) state.SkipWithError("the small member does not unzip");
    growth = ResidentBytes() - before;
    free(member);
  }
  state.counters["growth_KiB"] = growth / 1024;
}

CEmbeddedZip& SharedArchive() {
  static CEmbeddedZip zip;
  static const BOOL opened = zip.OpenInPlace(nullptr, kName, kType);
  (void)opened;
  return zip;
}

// Each iteration unzips one text member; the threads take members of their
// own, moving on together.
void UnzipMembers(benchmark::State& state) {
  CEmbeddedZip& zip = SharedArchive();
  const int first = zip.FindMember("text/00.txt");
  if (first < 0) state.SkipWithError("no text members");
  int step = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    const int index = first + (state.thread_index() + step * state.threads()) % kTextMembers;
    ++step;
    BYTE* member = zip.UnzipMember(index);
    if (member == nullptr) state.SkipWithError("a member does not unzip");
    bytes += 1u << 20;
    free(member);
  }
  state.SetBytesProcessed(int64_t(bytes));
}

}  // namespace

void RegisterInPlace(std::vector<Ratio>& ratios) {
  benchmark::RegisterBenchmark("InPlace/OpenInPlace", OpenArchive, true);
  benchmark::RegisterBenchmark("InPlace/OpenCopy", OpenArchive, false);
  benchmark::RegisterBenchmark("InPlace/MemoryInPlace", MemoryGrowth, true)->Iterations(1);
  benchmark::RegisterBenchmark("InPlace/MemoryCopy", MemoryGrowth, false)->Iterations(1);
  benchmark::RegisterBenchmark("InPlace/UnzipOneThread", UnzipMembers)->Threads(1)->UseRealTime();
  benchmark::RegisterBenchmark("InPlace/UnzipEightThreads", UnzipMembers)
      ->Threads(8)
      ->UseRealTime();
  ratios.push_back(
      {"open in place over a copy's open", "InPlace/OpenCopy", "InPlace/OpenInPlace", 0, false});
  // The time of an iteration is the run's real time over the iterations
  // of all its threads: the ratio is the rate's.
  ratios.push_back({"8 threads unzipping over 1 (rate)", "InPlace/UnzipOneThread",
                    "InPlace/UnzipEightThreads", 6, false});
}

}  // namespace bench
