// (5) Sealed resources: opening one at the default 600,000 iterations (the
// key derived afresh each time, as a program's first open does), and the
// bulk rate of opening 64 MiB under a key object that has derived already,
// set beside XTEA's DecryptBuffer of the same bytes.  The plain text that
// comes out must be the sample's before anything is timed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/BenchData.h"
#include "bench/BenchMain.h"
#include "embedded/SealedEmbeddedFile.h"

namespace bench {
namespace {

const char kPhrase[] = "benchmark pass phrase";
const BYTE kSalt[kSealSaltSize] = {0xB7, 0x01, 0x22, 0x93, 0x44, 0xA5, 0x16, 0x07,
                                   0xC8, 0x59, 0x3A, 0xEB, 0x0C, 0x9D, 0x6E, 0xFF};

std::vector<BYTE> Sealed(const BYTE* plain, DWORD length, DWORD iterations) {
  CSealKey key;
  std::vector<BYTE> sealed(SealSealedSize(length));
  if (!key.SetPassPhraseText(kPhrase) ||
      !SealSeal(key, kSalt, iterations, plain, length, sealed.data()))
    sealed.clear();
  return sealed;
}

// Opens and compares with the plain bytes; false when they differ.
bool OpensTo(const std::vector<BYTE>& sealed, CSealKey& key, const BYTE* plain, DWORD length) {
  CSealedEmbeddedFile file;
  if (!file.OpenSealedBytes(sealed.data(), DWORD(sealed.size()), key) ||
      DWORD(file.GetLength()) != length)
    return false;
  std::vector<BYTE> out(length);
  file.Read(out.data(), int(length));
  return memcmp(out.data(), plain, length) == 0;
}

// One small resource at the default count: the derivation is the cost.
void OpenAtDefaultIterations(benchmark::State& state) {
  const ZipBytes& sample = SampleBytes();
  const DWORD length = 4096;
  const std::vector<BYTE> sealed = Sealed(sample.data(), length, kSealDefaultIterations);
  CSealKey check;
  if (sealed.empty() || !check.SetPassPhraseText(kPhrase) ||
      !OpensTo(sealed, check, sample.data(), length)) {
    state.SkipWithError("the sealed sample does not open to the sample");
    return;
  }
  for (auto _ : state) {
    CSealKey key;
    key.SetPassPhraseText(kPhrase);
    CSealedEmbeddedFile file;
    benchmark::DoNotOptimize(file.OpenSealedBytes(sealed.data(), DWORD(sealed.size()), key));
  }
}

// 64 MiB under a key derived once before timing: AES-GCM's own rate.
void OpenBulk(benchmark::State& state) {
  const ZipBytes& sample = SampleBytes();
  const DWORD length = DWORD(sample.size());
  const std::vector<BYTE> sealed = Sealed(sample.data(), length, kSealMinIterations);
  CSealKey key;
  if (sealed.empty() || !key.SetPassPhraseText(kPhrase) ||
      !OpensTo(sealed, key, sample.data(), length)) {
    state.SkipWithError("the sealed sample does not open to the sample");
    return;
  }
  for (auto _ : state) {
    CSealedEmbeddedFile file;
    benchmark::DoNotOptimize(file.OpenSealedBytes(sealed.data(), DWORD(sealed.size()), key));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}

}  // namespace

void RegisterSeal(std::vector<Ratio>& ratios) {
  benchmark::RegisterBenchmark("seal/open-600000-iterations/ours", OpenAtDefaultIterations)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("seal/64MiB/ours", OpenBulk)->Unit(benchmark::kMillisecond);
  ratios.push_back({"64 MiB: sealed open (key already derived) / xtea DecryptBuffer",
                    "seal/64MiB/ours", "xtea/64MiB/ours", 0, false});
}

}  // namespace bench
