// (4) DecryptBuffer of 64 MiB against libtomcrypt's XTEA deciphering the
// same bytes block by block (speed only: its word order differs from ours).
// The blocks as we decipher them must equal XteaDecipherBlock's, one at a
// time, before anything is timed.
#include <benchmark/benchmark.h>
#include <tomcrypt.h>

#include <cstring>
#include <vector>

#include "bench/BenchData.h"
#include "bench/BenchMain.h"
#include "embedded/EncryptedEmbeddedFile.h"

namespace bench {
namespace {

const BYTE kKey[16] = {0x7D, 0x41, 0x19, 0xC2, 0x05, 0xE8, 0x33, 0x9A,
                       0x6B, 0x10, 0xF4, 0x27, 0x88, 0x5C, 0xD1, 0x0E};

// Reads back the deciphered bytes of the object.
class CProbe : public CEncryptedEmbeddedFile {
 public:
  const BYTE* Buffer() const { return m_pBuffer; }
};

// The sample corpus serves as ciphertext although nothing enciphered it: XTEA deciphers any 8-byte
// block, and the check only asks that two ways of deciphering agree. A failed check returns before
// the timing loop, so no time is reported for wrong output.
void OursDecrypt(benchmark::State& state) {
  const ZipBytes& cipher = SampleBytes();
  const int length = static_cast<int>(cipher.size());
  // Declared before file, so the attached byte still exists when file is destroyed.
  BYTE holder[1] = {0};
  CProbe file;
  file.AttachBuffer(holder, 1);
  if (!file.DecryptBuffer(cipher.data(), length, kKey)) {
    state.SkipWithError("DecryptBuffer failed");
    return;
  }
  BYTE block[8];
  // Steps in whole blocks, which needs a length divisible by 8.
  for (int off = 0; off < length; off += 8) {
    XteaDecipherBlock(kKey, cipher.data() + off, block);
    if (memcmp(block, file.Buffer() + off, 8) != 0) {
      state.SkipWithError("blocks differ from XteaDecipherBlock");
      return;
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(file.DecryptBuffer(cipher.data(), length, kKey));
  // Counted in 64 bits: 32 passes over 64 MiB already make 2^31 bytes, one more than a 32-bit int
  // holds.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}

// The cipher alone, without DecryptBuffer's two blocks of memory.
void OursBlocks(benchmark::State& state) {
  const ZipBytes& cipher = SampleBytes();
  // Allocated and zeroed before the timing loop, so neither cost is counted.
  std::vector<BYTE> plain(cipher.size());
  for (auto _ : state) {
    // The last argument counts blocks, not bytes: 67108864 / 8 = 8388608.
    XteaDecipherBlocks(kKey, cipher.data(), plain.data(), static_cast<DWORD>(cipher.size() / 8));
    benchmark::DoNotOptimize(plain[0]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(cipher.size()));
}

void TomcryptDecrypt(benchmark::State& state) {
  const ZipBytes& cipher = SampleBytes();
  std::vector<unsigned char> plain(cipher.size());
  symmetric_key key;
  // The key schedule is made once, outside the timing. 16 is the key length in bytes, 32 the
  // number of rounds.
  if (xtea_setup(kKey, 16, 32, &key) != CRYPT_OK) {
    state.SkipWithError("xtea_setup failed");
    return;
  }
  for (auto _ : state) {
    for (size_t off = 0; off < cipher.size(); off += 8)
      xtea_ecb_decrypt(cipher.data() + off, plain.data() + off, &key);
    benchmark::DoNotOptimize(plain[0]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(cipher.size()));
}

}  // namespace

void RegisterDecrypt(std::vector<Ratio>& ratios) {
  benchmark::RegisterBenchmark("xtea/64MiB/ours", OursDecrypt)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("xtea/64MiB/tomcrypt", TomcryptDecrypt)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("xtea/64MiB/ours-blocks", OursBlocks)->Unit(benchmark::kMillisecond);
  // A ratio refers to its two benchmarks by the names registered above, so renaming one means
  // changing it here too. The 3.0 is a target; the 0 in the next entry leaves that ratio without
  // one.
  ratios.push_back({"xtea 64 MiB: tomcrypt / ours DecryptBuffer", "xtea/64MiB/tomcrypt",
                    "xtea/64MiB/ours", 3.0, false});
  ratios.push_back({"xtea 64 MiB: tomcrypt / ours cipher alone", "xtea/64MiB/tomcrypt",
                    "xtea/64MiB/ours-blocks", 0, false});
}

}  // namespace bench
