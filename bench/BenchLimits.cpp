// The limits of what any reader has to do, each a system of its own:
// memcpy of the stored member's 64 MiB, the CRC-32 of them alone (ours,
// libdeflate's carry-less multiplication kernel, zlib's), our copy with the
// CRC in one pass, each at the offsets past a page boundary the stored
// extraction is measured at; and one bare inflate call over each deflated
// member, zlib's and libdeflate's, without any CRC.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "bench/BenchData.h"
#include "bench/BenchMain.h"
#include "zipreader/ZipCrc32.h"

namespace bench {
namespace {

// Source and output lie at the same offset past a page boundary. The copy made for the check also
// touches the output's pages, so the timed copies don't pay for their first use.
void Memcpy(benchmark::State& state, size_t offset) {
  const unsigned char* data = PlacedStoredData(offset);
  CPlaced out(kCorpusSize, offset);
  memcpy(out.data(), data, kCorpusSize);
  if (memcmp(out.data(), SampleBytes().data(), kCorpusSize) != 0) {
    state.SkipWithError("wrong bytes");
    return;
  }
  for (auto _ : state) {
    memcpy(out.data(), data, kCorpusSize);
    // Makes the compiler assume the copied bytes are read; without it, it could drop copies whose
    // result nothing uses.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t(kCorpusSize));
}

// One signature for the three CRC routines, so that CrcAlone can time each of them; the wrappers
// below supply the start value 0 where the routine takes one.
typedef uint32_t (*CrcFunction)(const unsigned char* data, size_t size);

uint32_t OursCrc(const unsigned char* data, size_t size) { return ZipCrc32(0, data, size); }
uint32_t LibdeflateCrc(const unsigned char* data, size_t size) {
  return libdeflate_crc32(0, data, size);
}
uint32_t ZlibCrc(const unsigned char* data, size_t size) { return Crc(data, size); }

// The expected value comes from Crc over the sample itself, not over the placed copy. A mismatch
// can therefore mean a wrong routine or wrongly placed data. For ZlibCrc, which is Crc too, the
// check bears on the data alone.
void CrcAlone(benchmark::State& state, CrcFunction crc, size_t offset) {
  const unsigned char* data = PlacedStoredData(offset);
  if (crc(data, kCorpusSize) != Crc(SampleBytes().data(), kCorpusSize)) {
    state.SkipWithError("wrong CRC-32");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(crc(data, kCorpusSize));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t(kCorpusSize));
}

// Both results of the single pass are checked before timing: the returned CRC and the copied
// bytes. Its time is set against Memcpy at the same offset, which shows what the CRC adds to a
// plain copy.
void CopyWithCrc(benchmark::State& state, size_t offset) {
  const unsigned char* data = PlacedStoredData(offset);
  CPlaced out(kCorpusSize, offset);
  if (ZipCrc32Copy(0, out.data(), data, kCorpusSize) != Crc(SampleBytes().data(), kCorpusSize) ||
      memcmp(out.data(), SampleBytes().data(), kCorpusSize) != 0) {
    state.SkipWithError("wrong bytes or CRC-32");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ZipCrc32Copy(0, out.data(), data, kCorpusSize));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t(kCorpusSize));
}

// One inflate call over the whole raw deflate stream into the whole output.
long BareInflate(const ZipBytes& archive, unsigned char* out, size_t room) {
  // Zeroing leaves the allocator fields null, which makes zlib use its own allocation functions,
  // and gives inflateInit2 an empty input to start with.
  z_stream stream{};
  // A negative window size means raw deflate: no zlib header and no Adler-32 trailer, as in a zip
  // member. The 15 allows the full window of 2^15 = 32,768 bytes.
  if (inflateInit2(&stream, -15) != Z_OK) return -1;
  // zlib declares next_in without const unless told otherwise; inflate only reads from it.
  stream.next_in = const_cast<Bytef*>(archive.data() + MemberDataOffset(archive));
  stream.avail_in = MemberDataSize(archive);
  stream.next_out = out;
  // avail_out is an unsigned int; the room passed here, 64 MiB + 4096 = 67,112,960 bytes, fits.
  stream.avail_out = static_cast<uInt>(room);
  // Z_FINISH asks for the whole stream in this one call. If the input ends early or the output is
  // too small, the result is not Z_STREAM_END and the function returns -1.
  const int result = inflate(&stream, Z_FINISH);
  const long total = static_cast<long>(stream.total_out);
  inflateEnd(&stream);
  return result == Z_STREAM_END ? total : -1;
}

// Each timed run includes setting up and ending the zlib stream, since BareInflate does both;
// Libdeflate below keeps one decompressor for all its runs.
void Inflate(benchmark::State& state, Corpus corpus) {
  const ZipBytes& archive = OneMemberArchive(corpus, true);
  const ZipBytes& expected = CorpusBytes(corpus);
  CPlaced out(expected.size() + 4096, 0);
  if (BareInflate(archive, out.data(), out.size()) != static_cast<long>(expected.size()) ||
      memcmp(out.data(), expected.data(), expected.size()) != 0) {
    state.SkipWithError("wrong bytes");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(BareInflate(archive, out.data(), out.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(expected.size()));
}

// One libdeflate call over the whole raw deflate stream into an output of
// exactly the member's size, without any CRC; the decompressor is made once.
void Libdeflate(benchmark::State& state, Corpus corpus) {
  const ZipBytes& archive = OneMemberArchive(corpus, true);
  const ZipBytes& expected = CorpusBytes(corpus);
  CPlaced out(expected.size() + 4096, 0);
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  const unsigned char* in = archive.data() + MemberDataOffset(archive);
  const size_t inSize = MemberDataSize(archive);
  // With a null pointer for the actual size, libdeflate reports success only if the stream fills
  // exactly expected.size() bytes; a shorter result is an error. So the return value alone checks
  // the length, and the memcmp below checks the content.
  const auto decompress = [&] {
    return libdeflate_deflate_decompress(decompressor, in, inSize, out.data(), expected.size(),
                                         nullptr) == LIBDEFLATE_SUCCESS;
  };
  // The null test must stand first: it keeps decompress() from running without a decompressor.
  if (decompressor == nullptr || !decompress() ||
      memcmp(out.data(), expected.data(), expected.size()) != 0) {
    state.SkipWithError("wrong bytes");
  } else {
    for (auto _ : state) benchmark::DoNotOptimize(decompress());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(expected.size()));
  }
  // Both branches come through here, which is why a failed check uses else and not an early
  // return. libdeflate ignores a null pointer.
  libdeflate_free_decompressor(decompressor);
}

}  // namespace

// RegisterExtract builds the names limit/memcpy, limit/crc-libdeflate, limit/inflate and
// limit/libdeflate again for its own ratios, so a name changed here has to be changed there too.
void RegisterLimits(std::vector<Ratio>& ratios) {
  for (size_t offset : kOffsets) {
    const std::string at = "o" + std::to_string(offset);
    benchmark::RegisterBenchmark(("limit/memcpy/" + at).c_str(), Memcpy, offset)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("limit/crc-ours/" + at).c_str(), CrcAlone, OursCrc, offset)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("limit/crc-libdeflate/" + at).c_str(), CrcAlone, LibdeflateCrc,
                                 offset)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("limit/copy-crc-ours/" + at).c_str(), CopyWithCrc, offset)
        ->Unit(benchmark::kMillisecond);
    ratios.push_back({"crc at offset " + std::to_string(offset) + ": libdeflate / ours",
                      "limit/crc-libdeflate/" + at, "limit/crc-ours/" + at, 0, false});
    ratios.push_back({"copy at offset " + std::to_string(offset) +
                          ": memcpy / ZipCrc32Copy (copy and CRC in one pass)",
                      "limit/memcpy/" + at, "limit/copy-crc-ours/" + at, 0, false});
  }
  // zlib's CRC is timed at offset 0 only, so its ratio uses our o0 result.
  benchmark::RegisterBenchmark("limit/crc-zlib/o0", CrcAlone, ZlibCrc, size_t(0))
      ->Unit(benchmark::kMillisecond);
  ratios.push_back({"crc: zlib / ours", "limit/crc-zlib/o0", "limit/crc-ours/o0", 0, false});
  // No ratios are added for these two: they serve as the upper figure in the ratios
  // RegisterExtract makes for the deflated members.
  for (Corpus corpus : kCorpora) {
    benchmark::RegisterBenchmark((std::string("limit/inflate/") + CorpusName(corpus)).c_str(),
                                 Inflate, corpus)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("limit/libdeflate/") + CorpusName(corpus)).c_str(),
                                 Libdeflate, corpus)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace bench
