// (3) MD5 of 256 MiB, and of 17-byte messages (a pass phrase) with the
// digest's hexadecimal text: CMd5Digest against OpenSSL's MD5(), whose hex
// text is made with a lookup table as ours is.
#include <benchmark/benchmark.h>
#include <openssl/md5.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "bench/BenchMain.h"
#include "embedded/Md5Digest.h"

// MD5() is deprecated in OpenSSL 3 in favour of EVP, but it is the call a
// program would compare with and it stays in the library.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace bench {
namespace {

// The array takes 18 bytes with its terminating zero; the calls to MD5() pass 17, so the
// terminator is never part of OpenSSL's message.
const char kPassPhrase[] = "TwelveOtterSongs!";  // 17 bytes

// The first call joins four copies of the 64 MiB sample, 4 x 64 = 256 MiB; later calls find the
// vector filled and return it as it is. Both bulk benchmarks call this before their timed loops,
// so building the input is never measured.
const std::vector<unsigned char>& BulkBytes() {
  static std::vector<unsigned char> bytes;
  if (bytes.empty()) {
    const ZipBytes& sample = SampleBytes();
    for (int i = 0; i < 4; ++i) bytes.insert(bytes.end(), sample.begin(), sample.end());
  }
  return bytes;
}

// The high half of each byte comes first: 0xA3 at index 2 puts 'A' in text[4] and '3' in text[5].
// `text` needs 33 bytes, 32 digits and the terminator. The digits are upper case because
// OpensslHex's result is compared with GetHexDigest() character by character.
void HexText(const unsigned char* digest, char* text) {
  static const char digits[] = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    text[2 * i] = digits[digest[i] >> 4];
    text[2 * i + 1] = digits[digest[i] & 15];
  }
  text[32] = 0;
}

std::string OpensslHex(const unsigned char* data, size_t size) {
  unsigned char digest[16];
  char text[33];
  MD5(data, size, digest);
  HexText(digest, text);
  return text;
}

void OursBulk(benchmark::State& state) {
  const std::vector<unsigned char>& bytes = BulkBytes();
  CMd5Digest check;
  // 256 MiB is 268,435,456 bytes, which fits in the int the cast makes.
  check.Update(bytes.data(), static_cast<int>(bytes.size()));
  check.Final();
  if (OpensslHex(bytes.data(), bytes.size()) != check.GetHexDigest()) {
    state.SkipWithError("wrong digest");
    return;
  }
  for (auto _ : state) {
    // A new object for each run starts the hash from its initial state, so no run continues the
    // message of the one before.
    CMd5Digest digest;
    digest.Update(bytes.data(), static_cast<int>(bytes.size()));
    benchmark::DoNotOptimize(digest.Final());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}

void OpensslBulk(benchmark::State& state) {
  const std::vector<unsigned char>& bytes = BulkBytes();
  unsigned char digest[16];
  for (auto _ : state) benchmark::DoNotOptimize(MD5(bytes.data(), bytes.size(), digest));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}

void OursPhrase(benchmark::State& state) {
  CMd5Digest digest;
  digest.DigestString(kPassPhrase);
  if (OpensslHex(reinterpret_cast<const unsigned char*>(kPassPhrase), 17) !=
      digest.GetHexDigest()) {
    state.SkipWithError("wrong digest");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(digest.DigestString(kPassPhrase));
    // Reading the last of the 32 digits keeps the hex text in the measured work; OpensslPhrase
    // reads text[31] for the same reason.
    benchmark::DoNotOptimize(digest.GetHexDigest()[31]);
  }
}

void OpensslPhrase(benchmark::State& state) {
  unsigned char digest[16];
  char text[33];
  for (auto _ : state) {
    MD5(reinterpret_cast<const unsigned char*>(kPassPhrase), 17, digest);
    HexText(digest, text);
    benchmark::DoNotOptimize(text[31]);
  }
}

}  // namespace

// Each ratio names the benchmark above the line and then the one below it, so these strings must
// repeat the registered names exactly.
void RegisterDigest(std::vector<Ratio>& ratios) {
  benchmark::RegisterBenchmark("md5/256MiB/ours", OursBulk)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("md5/256MiB/openssl", OpensslBulk)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("md5/17B+hex/ours", OursPhrase);
  benchmark::RegisterBenchmark("md5/17B+hex/openssl", OpensslPhrase);
  ratios.push_back({"md5 256 MiB: openssl / ours (ours' share of openssl)", "md5/256MiB/openssl",
                    "md5/256MiB/ours", 0.9, false});
  ratios.push_back({"md5 17 bytes with hex text: openssl / ours", "md5/17B+hex/openssl",
                    "md5/17B+hex/ours", 0.9, false});
}

}  // namespace bench
