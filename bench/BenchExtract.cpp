// (2) Extract one 64 MiB member of an archive held in memory, deflated and
// stored: the engine, libzip, libarchive, and the limit of any reader (one
// inflate call plus crc32 over the output; memcpy plus crc32 when stored).
// Every system checks the CRC-32 as it reads.
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <zip.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "bench/BenchMain.h"
#include "bench/Libzip.h"
#include "zipreader/ZipArchive.h"

namespace bench {
namespace {

// Each returns the number of bytes it put into `out`, or -1.
typedef long (*ExtractFunction)(const ZipBytes& archive, std::vector<unsigned char>& out);

long OursExtract(const ZipBytes& archive, std::vector<unsigned char>& out) {
  ZipHandle* handle =
      ZipOpenArchive(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory);
  if (handle == nullptr) return -1;
  ZipMemberInfo info;
  long result = -1;
  // As CEmbeddedZip::UnzipMember does: one call delivers the member into a
  // block with room to spare, a second completes it and checks the CRC.
  if (ZipGetMember(handle, 0, &info) == ZipSuccess &&
      ZipExtractMember(handle, 0, out.data(), info.uncompressedSize + 2, ZipIoMemory) ==
          ZipDataPending &&
      ZipExtractMember(handle, 0, out.data() + info.uncompressedSize, 2, ZipIoMemory) == ZipSuccess)
    result = info.uncompressedSize;
  ZipCloseArchive(handle);
  return result;
}

long LibzipExtract(const ZipBytes& archive, std::vector<unsigned char>& out) {
  zip_t* zip = LibzipOpenMemory(archive);
  if (zip == nullptr) return -1;
  long total = -1;
  if (zip_file_t* file = zip_fopen_index(zip, 0, 0)) {
    total = 0;
    zip_int64_t got;
    // Reading to the end makes libzip check the CRC-32.
    while ((got = zip_fread(file, out.data() + total, out.size() - total)) > 0) total += got;
    if (got < 0) total = -1;
    zip_fclose(file);
  }
  zip_discard(zip);
  return total;
}

long LibarchiveExtract(const ZipBytes& archive, std::vector<unsigned char>& out) {
  struct archive* reader = archive_read_new();
  archive_read_support_format_zip(reader);
  long total = -1;
  struct archive_entry* entry;
  if (archive_read_open_memory(reader, archive.data(), archive.size()) == ARCHIVE_OK &&
      archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
    total = 0;
    la_ssize_t got;
    while ((got = archive_read_data(reader, out.data() + total, out.size() - total)) > 0)
      total += got;
    if (got < 0) total = -1;
  }
  archive_read_free(reader);
  return total;
}

// The limits: what any reader must do at the least.
long LimitDeflated(const ZipBytes& archive, std::vector<unsigned char>& out) {
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) return -1;
  stream.next_in = const_cast<Bytef*>(archive.data() + MemberDataOffset(archive));
  stream.avail_in = MemberDataSize(archive);
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  const long total = static_cast<long>(stream.total_out);
  inflateEnd(&stream);
  if (result != Z_STREAM_END) return -1;
  benchmark::DoNotOptimize(Crc(out.data(), static_cast<size_t>(total)));
  return total;
}

long LimitStored(const ZipBytes& archive, std::vector<unsigned char>& out) {
  const size_t size = MemberDataSize(archive);
  memcpy(out.data(), archive.data() + MemberDataOffset(archive), size);
  benchmark::DoNotOptimize(Crc(out.data(), size));
  return static_cast<long>(size);
}

void Extract(benchmark::State& state, ExtractFunction extract, bool deflated) {
  const ZipBytes& archive = OneMemberArchive(deflated);
  const ZipBytes& sample = SampleBytes();
  // Room to spare behind the member, touched once so that no run pays for
  // the first use of its pages.
  std::vector<unsigned char> out(sample.size() + 4096, 0);
  if (extract(archive, out) != static_cast<long>(sample.size()) ||
      memcmp(out.data(), sample.data(), sample.size()) != 0) {
    state.SkipWithError("wrong bytes");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(extract(archive, out));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(sample.size()));
}

}  // namespace

void RegisterExtract(std::vector<Ratio>& ratios) {
  for (bool deflated : {true, false}) {
    const std::string base = std::string("extract/") + (deflated ? "deflated" : "stored") + "/";
    benchmark::RegisterBenchmark((base + "ours").c_str(), Extract, OursExtract, deflated)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((base + "limit").c_str(), Extract,
                                 deflated ? LimitDeflated : LimitStored, deflated)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((base + "libzip").c_str(), Extract, LibzipExtract, deflated)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((base + "libarchive").c_str(), Extract, LibarchiveExtract,
                                 deflated)
        ->Unit(benchmark::kMillisecond);
    const char* kind = deflated ? "deflated" : "stored";
    ratios.push_back({std::string("extract ") + kind + ": limit / ours (ours' share of the limit)",
                      base + "limit", base + "ours", deflated ? 0.9 : 0.95, false});
    ratios.push_back({std::string("extract ") + kind + ": libzip / ours", base + "libzip",
                      base + "ours", 0, false});
    ratios.push_back({std::string("extract ") + kind + ": libarchive / ours", base + "libarchive",
                      base + "ours", 0, false});
  }
}

}  // namespace bench
