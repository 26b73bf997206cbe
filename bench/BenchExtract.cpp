// (2) Extract one 64 MiB member of an archive held in memory into a buffer
// that is already touched: deflated, for each of the three corpora, and
// stored, with the member's data and the output at offsets 0, 8, 16 and
// 2048 past a page boundary.  The engine, by its whole path (one call with
// a buffer that holds the member: libdeflate) and in pieces of 1 MiB
// (zlib), libzip and libarchive; every system checks the CRC-32 as it
// reads.  The limits they are held to are systems of their own
// (BenchLimits.cpp).  Extraction to a file (BenchFile.cpp) is set beside
// these.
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

// Each returns the number of bytes it put into `out`, or -1.
typedef long (*ExtractFunction)(const unsigned char* archive, size_t size, unsigned char* out,
                                size_t room);

long OursExtract(const unsigned char* archive, size_t size, unsigned char* out, size_t room) {
  ZipHandle* handle = ZipOpenArchive(archive, static_cast<DWORD>(size), ZipIoMemory);
  if (handle == nullptr) return -1;
  ZipMemberInfo info;
  long result = -1;
  // As CEmbeddedZip::UnzipMember does: one call delivers the member into a
  // block with room to spare, a second completes it and checks the CRC.
  if (ZipGetMember(handle, 0, &info) == ZipSuccess && info.uncompressedSize + 2 <= room &&
      ZipExtractMember(handle, 0, out, info.uncompressedSize + 2, ZipIoMemory) == ZipDataPending &&
      ZipExtractMember(handle, 0, out + info.uncompressedSize, 2, ZipIoMemory) == ZipSuccess)
    result = info.uncompressedSize;
  ZipCloseArchive(handle);
  return result;
}

// The piecewise path: the member delivered 1 MiB at a time, each piece
// where it belongs in the output, and the completing call.
long OursPiecesExtract(const unsigned char* archive, size_t size, unsigned char* out, size_t room) {
  ZipHandle* handle = ZipOpenArchive(archive, static_cast<DWORD>(size), ZipIoMemory);
  if (handle == nullptr) return -1;
  ZipMemberInfo info;
  long result = -1;
  if (ZipGetMember(handle, 0, &info) == ZipSuccess && info.uncompressedSize <= room) {
    const DWORD piece = 1u << 20;
    DWORD delivered = 0;
    ZipStatus status;
    do {
      const DWORD left = info.uncompressedSize - delivered;
      status =
          ZipExtractMember(handle, 0, out + delivered, left < piece ? left : piece, ZipIoMemory);
      delivered += left < piece ? left : piece;
    } while (status == ZipDataPending);
    if (status == ZipSuccess) result = info.uncompressedSize;
  }
  ZipCloseArchive(handle);
  return result;
}

long LibzipExtract(const unsigned char* archive, size_t size, unsigned char* out, size_t room) {
  zip_t* zip = LibzipOpenMemory(archive, size);
  if (zip == nullptr) return -1;
  long total = -1;
  if (zip_file_t* file = zip_fopen_index(zip, 0, 0)) {
    total = 0;
    zip_int64_t got;
    // Reading to the end makes libzip check the CRC-32.
    while ((got = zip_fread(file, out + total, room - total)) > 0) total += got;
    if (got < 0) total = -1;
    zip_fclose(file);
  }
  zip_discard(zip);
  return total;
}

long LibarchiveExtract(const unsigned char* archive, size_t size, unsigned char* out, size_t room) {
  struct archive* reader = archive_read_new();
  archive_read_support_format_zip(reader);
  long total = -1;
  struct archive_entry* entry;
  if (archive_read_open_memory(reader, archive, size) == ARCHIVE_OK &&
      archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
    total = 0;
    la_ssize_t got;
    while ((got = archive_read_data(reader, out + total, room - total)) > 0) total += got;
    if (got < 0) total = -1;
  }
  archive_read_free(reader);
  return total;
}

// Times `extract` on `archive`, after checking that it gives the corpus's
// bytes exactly, into an output at `offset` past a page boundary.
void Extract(benchmark::State& state, ExtractFunction extract, const unsigned char* archive,
             size_t size, Corpus corpus, size_t offset) {
  const ZipBytes& expected = CorpusBytes(corpus);
  // Room to spare behind the member, touched once so that no run pays for
  // the first use of its pages.
  CPlaced out(expected.size() + 4096, offset);
  if (extract(archive, size, out.data(), out.size()) != static_cast<long>(expected.size()) ||
      memcmp(out.data(), expected.data(), expected.size()) != 0) {
    state.SkipWithError("wrong bytes");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(extract(archive, size, out.data(), out.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(expected.size()));
}

void ExtractDeflated(benchmark::State& state, ExtractFunction extract, Corpus corpus) {
  const ZipBytes& archive = OneMemberArchive(corpus, true);
  Extract(state, extract, archive.data(), archive.size(), corpus, 0);
}

void ExtractStored(benchmark::State& state, ExtractFunction extract, size_t offset) {
  const CPlaced& archive = PlacedStoredArchive(offset);
  Extract(state, extract, archive.data(), archive.size(), CorpusSample, offset);
}

struct System {
  const char* name;
  ExtractFunction extract;
};
const System kSystems[] = {{"ours", OursExtract},
                           {"ours-pieces", OursPiecesExtract},
                           {"libzip", LibzipExtract},
                           {"libarchive", LibarchiveExtract}};

}  // namespace

void RegisterExtract(std::vector<Ratio>& ratios) {
  for (Corpus corpus : kCorpora) {
    const std::string base = std::string("extract/deflated/") + CorpusName(corpus) + "/";
    for (const System& system : kSystems)
      benchmark::RegisterBenchmark((base + system.name).c_str(), ExtractDeflated, system.extract,
                                   corpus)
          ->Unit(benchmark::kMillisecond);
    const std::string label = std::string("extract deflated ") + CorpusName(corpus) + ": ";
    const std::string limit = std::string("limit/libdeflate/") + CorpusName(corpus);
    const std::string zlib = std::string("limit/inflate/") + CorpusName(corpus);
    ratios.push_back({label + "bare libdeflate / ours (ours' share of the limit)", limit,
                      base + "ours", 0.90, false});
    // Twice zlib only where libdeflate itself leads zlib by enough to allow it.
    ratios.push_back({label + "bare zlib inflate / ours", zlib, base + "ours", 2.0, false, 1.0, "",
                      zlib, limit, kLeadForTwiceZlib});
    ratios.push_back(
        {label + "bare zlib inflate / ours in pieces", zlib, base + "ours-pieces", 0, false});
    ratios.push_back(
        {label + "ours in pieces / ours", base + "ours-pieces", base + "ours", 0, false});
    ratios.push_back({label + "libzip / ours", base + "libzip", base + "ours", 0, false});
    ratios.push_back({label + "libarchive / ours", base + "libarchive", base + "ours", 0, false});
  }
  for (size_t offset : kOffsets) {
    const std::string at = "o" + std::to_string(offset);
    const std::string base = "extract/stored/" + at + "/";
    for (const System& system : kSystems) {
      // The peers at offset 0 only: the offsets concern our copy.
      if (offset != 0 && system.extract != OursExtract) continue;
      // A stored member has one path.
      if (system.extract == OursPiecesExtract) continue;
      benchmark::RegisterBenchmark((base + system.name).c_str(), ExtractStored, system.extract,
                                   offset)
          ->Unit(benchmark::kMillisecond);
    }
    ratios.push_back({"extract stored at offset " + std::to_string(offset) +
                          ": (memcpy + libdeflate crc) / ours",
                      "limit/memcpy/" + at, base + "ours", 0.70, false, 1.0,
                      "limit/crc-libdeflate/" + at});
  }
  ratios.push_back({"extract stored 64 MiB: memcpy / ours (ours' share of memcpy)",
                    "limit/memcpy/o0", "extract/stored/o0/ours", 0.80, false});
  ratios.push_back({"extract stored: libzip / ours", "extract/stored/o0/libzip",
                    "extract/stored/o0/ours", 0, false});
  ratios.push_back({"extract stored: libarchive / ours", "extract/stored/o0/libarchive",
                    "extract/stored/o0/ours", 0, false});
}

}  // namespace bench
