// The deflaters `create` could make a big file's pieces with, one 1 MiB
// piece at a time on one thread: libdeflate deflating the piece whole (as
// for a file of one piece; it cannot be primed or end a block short of the
// stream's end, so its pieces cannot be joined), zlib primed with the 32 KiB
// before the piece and ended with a sync flush (what the packer joins), and
// for noise the stored blocks the packer writes instead.  Each reports the
// deflated share of the piece; rates are of the piece's bytes.
//
//   taskset -c 13 build/bench/bench/pandrel_bench_pieces
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/Corpora.h"
#include "tools/pack/PackDeflate.h"

namespace {

const size_t kPiece = 1 << 20;

// The piece and the 32 KiB before it.
const std::vector<unsigned char>& Input(bool noise) {
  static const std::vector<unsigned char> text =
      bench::MakeTextCorpus(kPiece + kPackDictionaryBytes);
  static const std::vector<unsigned char> random = [] {
    std::vector<unsigned char> bytes(kPiece + kPackDictionaryBytes);
    std::mt19937 generator(26);
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(generator() >> 24);
    }
    return bytes;
  }();
  return noise ? random : text;
}

enum Way { kWhole, kPrimed, kNoiseStored, kNoiseTest };

void Deflate(benchmark::State& state, Way way, int level, bool noise) {
  const unsigned char* piece = Input(noise).data() + kPackDictionaryBytes;
  CPackDeflater deflater(level);
  ZipBytes out;
  size_t length = 0;
  for (auto _ : state) {
    bool ok = true;
    switch (way) {
      case kWhole:
        ok = deflater.Whole(piece, kPiece, out, length);
        length = length == 0 ? kPiece : length;  // stored
        break;
      case kPrimed:
      case kNoiseStored:
        ok = deflater.Piece(piece, kPackDictionaryBytes, kPiece, false, way == kNoiseStored, out,
                            length);
        break;
      case kNoiseTest:
        length = PackLooksLikeNoise(piece, kPiece) ? 1 : 0;
        break;
    }
    if (!ok) {
      state.SkipWithError("the deflater failed");
      return;
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t(kPiece));
  if (way != kNoiseTest) {
    state.counters["share"] = double(length) / double(kPiece);
  }
}

void Register(const char* name, Way way, int level, bool noise) {
  benchmark::RegisterBenchmark(name, Deflate, way, level, noise)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
  Register("pieces/text/libdeflate-7-whole", kWhole, kPackDefaultLevel, false);
  Register("pieces/text/zlib-6-primed", kPrimed, kPackDefaultLevel, false);
  Register("pieces/text/zlib-6-primed-noise-test", kNoiseStored, kPackDefaultLevel, false);
  Register("pieces/text/libdeflate-12-whole", kWhole, kPackBestLevel, false);
  Register("pieces/text/zlib-9-primed", kPrimed, kPackBestLevel, false);
  Register("pieces/text/noise-test", kNoiseTest, kPackDefaultLevel, false);
  Register("pieces/noise/libdeflate-7-whole", kWhole, kPackDefaultLevel, true);
  Register("pieces/noise/zlib-6-primed", kPrimed, kPackDefaultLevel, true);
  Register("pieces/noise/stored-blocks", kNoiseStored, kPackDefaultLevel, true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
