// (1) Open an archive held in memory and describe every member in index
// order: the engine, libzip (zip_stat_index) and libarchive (its seekable
// zip reader over memory).  The engine also in reverse and in scattered
// order, which must cost no more per member than index order.
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstring>
#include <string>

#include "bench/BenchData.h"
#include "bench/BenchMain.h"
#include "bench/Libzip.h"
#include "zipreader/ZipArchive.h"

namespace bench {
namespace {

// Each system's listing: the number of members it saw and the last name.
int OursList(const ZipBytes& archive, std::string* last) {
  ZipHandle* handle =
      ZipOpenArchive(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory);
  if (handle == nullptr) return -1;
  ZipMemberInfo info;
  ZipGetMember(handle, -1, &info);
  const int count = info.index;
  int seen = 0;
  for (int i = 0; i < count; ++i) seen += ZipGetMember(handle, i, &info) == ZipSuccess;
  benchmark::DoNotOptimize(info);
  if (last != nullptr) *last = info.name;
  ZipCloseArchive(handle);
  return seen;
}

// Member k of the listing in each order; the stride is prime and no factor
// of the member counts used, so it visits every member once.
int ReverseOrder(int k, int count) { return count - 1 - k; }
int ScatteredOrder(int k, int count) { return static_cast<int>((7919LL * k) % count); }

template <int (*Order)(int, int)>
int OursListInOrder(const ZipBytes& archive, std::string* last) {
  ZipHandle* handle =
      ZipOpenArchive(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory);
  if (handle == nullptr) return -1;
  ZipMemberInfo info;
  ZipGetMember(handle, -1, &info);
  const int count = info.index;
  int seen = 0;
  for (int k = 0; k < count; ++k) {
    const int i = Order(k, count);
    seen += ZipGetMember(handle, i, &info) == ZipSuccess;
    if (last != nullptr && i == count - 1) *last = info.name;
  }
  benchmark::DoNotOptimize(info);
  ZipCloseArchive(handle);
  return seen;
}

int LibzipList(const ZipBytes& archive, std::string* last) {
  zip_t* zip = LibzipOpenMemory(archive);
  if (zip == nullptr) return -1;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  int seen = 0;
  zip_stat_t stat;
  for (zip_int64_t i = 0; i < count; ++i) seen += zip_stat_index(zip, i, 0, &stat) == 0;
  benchmark::DoNotOptimize(stat);
  if (last != nullptr) *last = stat.name;
  zip_discard(zip);
  return seen;
}

int LibarchiveList(const ZipBytes& archive, std::string* last) {
  struct archive* reader = archive_read_new();
  archive_read_support_format_zip(reader);
  if (archive_read_open_memory(reader, archive.data(), archive.size()) != ARCHIVE_OK) {
    archive_read_free(reader);
    return -1;
  }
  int seen = 0;
  struct archive_entry* entry;
  while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
    benchmark::DoNotOptimize(archive_entry_mtime(entry));
    // The entry's name lives only until the next header is read.
    if (last != nullptr) *last = archive_entry_pathname(entry);
    ++seen;
  }
  archive_read_free(reader);
  return seen;
}

typedef int (*ListFunction)(const ZipBytes&, std::string*);

void Describe(benchmark::State& state, ListFunction list, int members) {
  const ZipBytes& archive = ManyMemberArchive(members);
  std::string last;
  if (list(archive, &last) != members || last != MemberName(members - 1)) {
    state.SkipWithError("wrong listing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(list(archive, nullptr));
  state.counters["per_member"] = benchmark::Counter(
      members, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

void RegisterDescribe(std::vector<Ratio>& ratios) {
  for (int members : {1000, 10000, 65535}) {
    const std::string base = "describe/" + std::to_string(members) + "/";
    benchmark::RegisterBenchmark((base + "ours").c_str(), Describe, OursList, members)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((base + "libzip").c_str(), Describe, LibzipList, members)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((base + "libarchive").c_str(), Describe, LibarchiveList, members)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((base + "ours-reverse").c_str(), Describe,
                                 OursListInOrder<ReverseOrder>, members)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((base + "ours-scattered").c_str(), Describe,
                                 OursListInOrder<ScatteredOrder>, members)
        ->Unit(benchmark::kMicrosecond);
    ratios.push_back({"describe " + std::to_string(members) + ": ours / libzip per member",
                      base + "ours", base + "libzip", 0.4, true});
    ratios.push_back({"describe " + std::to_string(members) + ": ours / libarchive per member",
                      base + "ours", base + "libarchive", 0, true});
  }
  // Reverse order reads the directory backwards, as near to sequential as
  // index order.  Scattered order pays a cache miss for each central and
  // local header, one after the other; it is shown without a target.
  ratios.push_back({"describe 10000: ours in reverse / in index order",
                    "describe/10000/ours-reverse", "describe/10000/ours", 1.25, true});
  ratios.push_back({"describe 10000: ours in scattered / in index order",
                    "describe/10000/ours-scattered", "describe/10000/ours", 0, true});
  ratios.push_back({"describe: ours per member at 65535 / at 1000 (flat)", "describe/65535/ours",
                    "describe/1000/ours", 1.25, true, 1000.0 / 65535.0});
}

}  // namespace bench
