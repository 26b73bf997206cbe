// (1) Open an archive held in memory and describe every member: the engine
// in index, reverse, scattered and random order; libzip (zip_stat_index)
// and libarchive (its seekable zip reader over memory) in index order; the
// limit, a bare walk of the central directory that reads each header's
// fields and copies its name; and the floor of the engine's contract, the
// same records as the engine's made by one plain loop
// (bench/DescribeFloor.h).  Before anything is timed, every field the
// engine gives for every member, in every order, is compared with what
// libzip reads from the same archive.
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "bench/BenchMain.h"
#include "bench/DescribeFloor.h"
#include "bench/EndRecord.h"
#include "bench/Libzip.h"
#include "zipreader/ZipArchive.h"

namespace bench {
namespace {

enum Order { IndexOrder, ReverseOrder, ScatteredOrder, RandomOrder };
const char* const kOrderNames[] = {"", "-reverse", "-scattered", "-random"};

// The indexes in the order they are asked for.  The scattered stride is
// prime and no factor of the member counts used, so it visits every member
// once; the random order is a shuffle with a fixed seed.
std::vector<int> Indexes(Order order, int count) {
  std::vector<int> indexes(count);
  for (int k = 0; k < count; ++k) {
    indexes[k] = order == ReverseOrder     ? count - 1 - k
                 : order == ScatteredOrder ? static_cast<int>((7919LL * k) % count)
                                           : k;
  }
  if (order == RandomOrder) std::shuffle(indexes.begin(), indexes.end(), std::mt19937(20261222));
  return indexes;
}

// Describes the members in the given order; the number described, or -1.
// With `infos`, each member's record is kept at its index.
int OursList(const ZipBytes& archive, const std::vector<int>& indexes,
             std::vector<ZipMemberInfo>* infos) {
  ZipHandle* handle =
      ZipOpenArchive(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory);
  if (handle == nullptr) return -1;
  ZipMemberInfo info;
  ZipGetMember(handle, -1, &info);
  int seen = 0;
  if (info.index == static_cast<int>(indexes.size())) {
    if (infos != nullptr) infos->assign(indexes.size(), ZipMemberInfo());
    for (int i : indexes) {
      seen += ZipGetMember(handle, i, &info) == ZipSuccess;
      if (infos != nullptr) (*infos)[i] = info;
    }
  }
  benchmark::DoNotOptimize(info);
  ZipCloseArchive(handle);
  return seen;
}

int64_t UnixTime(const FILETIME& time) {
  const uint64_t ticks = uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
  return static_cast<int64_t>(ticks / 10000000u) - 11644473600ll;
}

// The member's times in seconds since 1970 as libzip reads them: the DOS
// time (converted in UTC, as the program sets TZ), replaced by each time the
// local extended timestamp block holds.
void ExpectedTimes(zip_t* zip, zip_uint64_t index, time_t dosTime, int64_t times[3]) {
  times[0] = times[1] = times[2] = dosTime;  // modification, access, creation
  zip_uint16_t length = 0;
  const zip_uint8_t* block =
      zip_file_extra_field_get_by_id(zip, index, 0x5455, 0, &length, ZIP_FL_LOCAL);
  if (block == nullptr || length < 1) return;
  size_t at = 1;
  for (int bit = 0; bit < 3; ++bit) {
    if (!(block[0] & (1 << bit)) || at + 4 > length) continue;
    times[bit] = static_cast<int32_t>(block[at] | block[at + 1] << 8 | block[at + 2] << 16 |
                                      uint32_t(block[at + 3]) << 24);
    at += 4;
  }
}

// Compares every field of every record with libzip's reading of the
// archive; an empty text when all agree, else the first difference.
std::string CompareWithLibzip(const ZipBytes& archive, const std::vector<ZipMemberInfo>& infos) {
  zip_t* zip = LibzipOpenMemory(archive);
  if (zip == nullptr) return "libzip cannot open the archive";
  std::string difference;
  if (zip_get_num_entries(zip, 0) != static_cast<zip_int64_t>(infos.size()))
    difference = "member count";
  for (size_t i = 0; i < infos.size() && difference.empty(); ++i) {
    const ZipMemberInfo& ours = infos[i];
    zip_stat_t stat;
    zip_uint8_t system = 0;
    zip_uint32_t external = 0;
    int64_t times[3];
    if (zip_stat_index(zip, i, 0, &stat) != 0 ||
        zip_file_get_external_attributes(zip, i, 0, &system, &external) != 0) {
      difference = "libzip cannot describe it";
      break;
    }
    ExpectedTimes(zip, i, stat.mtime, times);
    if (ours.index != static_cast<int32_t>(i)) difference = "index";
    if (strcmp(ours.name, stat.name) != 0) difference = "name";
    if (ours.uncompressedSize != stat.size) difference = "uncompressed size";
    if (ours.compressedSize != stat.comp_size) difference = "compressed size";
    if (ours.attributes != ExpectedAttributes(external)) difference = "attributes";
    if (UnixTime(ours.modificationTime) != times[0]) difference = "modification time";
    if (UnixTime(ours.accessTime) != times[1]) difference = "access time";
    if (UnixTime(ours.creationTime) != times[2]) difference = "creation time";
    if (!difference.empty()) difference += " of member " + std::to_string(i);
  }
  zip_discard(zip);
  return difference;
}

void OursDescribe(benchmark::State& state, Order order, int members) {
  const ZipBytes& archive = ManyMemberArchive(members);
  const std::vector<int> indexes = Indexes(order, members);
  std::vector<ZipMemberInfo> infos;
  if (OursList(archive, indexes, &infos) != members) {
    state.SkipWithError("wrong listing");
    return;
  }
  const std::string difference = CompareWithLibzip(archive, infos);
  if (!difference.empty()) {
    state.SkipWithError(("differs from libzip: " + difference).c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(OursList(archive, indexes, nullptr));
  state.counters["per_member"] = benchmark::Counter(
      members, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The peers' listings: the number of members they saw and the last name.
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

// The limit: find the end record, then walk the central headers, reading
// the fields a description needs and copying each name; no local header,
// no extra field, no time conversion.
int BareScan(const ZipBytes& archive, std::string* last) {
  EndRecord record;
  if (!FindEndRecord(archive, &record)) return -1;
  const unsigned char* bytes = archive.data();
  const size_t end = record.position;
  size_t at = record.directory;
  int seen = 0;
  ZipMemberInfo info;
  for (int i = 0; i < record.count; ++i) {
    const unsigned char* h = bytes + at;
    if (at + 46 > end || Field32(h) != 0x02014B50u) break;
    const size_t name = Field16(h + 28), extra = Field16(h + 30), comment = Field16(h + 32);
    if (at + 46 + name > end) break;
    const size_t kept = std::min(name, sizeof info.name - 1);
    memcpy(info.name, h + 46, kept);
    info.name[kept] = 0;
    info.compressedSize = Field32(h + 20);
    info.uncompressedSize = Field32(h + 24);
    info.attributes = Field32(h + 38);
    info.modificationTime.dwLowDateTime = Field32(h + 12);
    benchmark::DoNotOptimize(info);
    at += 46 + name + extra + comment;
    ++seen;
  }
  if (last != nullptr) *last = info.name;
  return seen;
}

// The floor of the contract's work: its records must be the engine's, byte
// for byte, before it is timed.
void Floor(benchmark::State& state, int members) {
  const ZipBytes& archive = ManyMemberArchive(members);
  std::vector<ZipMemberInfo> ours, floor;
  if (OursList(archive, Indexes(IndexOrder, members), &ours) != members ||
      DescribeFloor(archive, &floor) != members) {
    state.SkipWithError("wrong listing");
    return;
  }
  for (int i = 0; i < members; ++i) {
    if (memcmp(&ours[i], &floor[i], sizeof(ZipMemberInfo)) != 0) {
      state.SkipWithError(("differs from the engine at member " + std::to_string(i)).c_str());
      return;
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(DescribeFloor(archive, nullptr));
  state.counters["per_member"] = benchmark::Counter(
      members, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
    for (Order order : {IndexOrder, ReverseOrder, ScatteredOrder, RandomOrder}) {
      // Other orders at 10,000 members only: index order shows how the cost grows.
      if (order != IndexOrder && members != 10000) continue;
      benchmark::RegisterBenchmark((base + "ours" + kOrderNames[order]).c_str(), OursDescribe,
                                   order, members)
          ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark((base + "libzip").c_str(), Describe, LibzipList, members)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((base + "libarchive").c_str(), Describe, LibarchiveList, members)
        ->Unit(benchmark::kMicrosecond);
    ratios.push_back({"describe " + std::to_string(members) + ": ours / libzip per member",
                      base + "ours", base + "libzip", 0.4, true});
    ratios.push_back({"describe " + std::to_string(members) + ": ours / libarchive per member",
                      base + "ours", base + "libarchive", 0, true});
  }
  benchmark::RegisterBenchmark("limit/cd-scan/10000", Describe, BareScan, 10000)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("limit/describe-floor/10000", Floor, 10000)
      ->Unit(benchmark::kMicrosecond);
  // The bare scan is shown without a target: the work the contract
  // prescribes already costs several times the scan.  The engine is held to
  // that work's floor instead.
  ratios.push_back({"describe 10000: ours in index order / bare central-directory scan",
                    "describe/10000/ours", "limit/cd-scan/10000", 0, true});
  ratios.push_back({"describe 10000: floor of the contract's work / bare central-directory scan",
                    "limit/describe-floor/10000", "limit/cd-scan/10000", 0, true});
  ratios.push_back({"describe 10000: ours in index order / floor of the contract's work",
                    "describe/10000/ours", "limit/describe-floor/10000", 2.5, true});
  // Reverse order reads the directory backwards, as near to sequential as
  // index order; random order pays a cache miss for each central and local
  // header.  Scattered order (a fixed stride) is shown without a target.
  for (const char* order : {"reverse", "random"})
    ratios.push_back({std::string("describe 10000: ours in ") + order + " / in index order",
                      std::string("describe/10000/ours-") + order, "describe/10000/ours", 2.0,
                      true});
  ratios.push_back({"describe 10000: ours in scattered / in index order",
                    "describe/10000/ours-scattered", "describe/10000/ours", 0, true});
  ratios.push_back({"describe: ours per member at 65535 / at 1000 (flat)", "describe/65535/ours",
                    "describe/1000/ours", 1.25, true, 1000.0 / 65535.0});
}

}  // namespace bench
