// make_in_place_archive <out.zip>: the archive the in-place benchmarks
// embed, a little over 256 MiB: 64 deflated members of 1 MiB of words
// ("text/NN.txt", the threads' work), one small stored member ("small.txt")
// and 240 MiB of noise, stored ("noise.bin").
#include "tools/zipwriter/ZipWriter.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const size_t kMiB = 1u << 20;
const size_t kNoise = 240 * kMiB;

// A xorshift step: a state of zero would stay zero for good, so callers must start from a nonzero
// one.
uint32_t Next(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

ZipBytes Words(uint32_t seed, size_t size) {
  static const char* const kWords[] = {"otter",  "river", "stone", "twelve",  "song", "reed",
                                       "moss",   "heron", "bank",  "current", "eddy", "willow",
                                       "pebble", "mist",  "dusk",  "ripple"};
  ZipBytes text;
  text.reserve(size + 16);
  // With the low bit set, even a seed of 0 gives Next a state it can leave.
  uint32_t state = seed | 1;
  while (text.size() < size) {
    const uint32_t r = Next(state);
    const std::string word = kWords[r % 16];
    text.insert(text.end(), word.begin(), word.end());
    text.push_back((r >> 8) % 11 == 0 ? '\n' : ' ');
    // The digit follows the separator, so it runs into the next word, as in "otter 7river".
    if ((r >> 12) % 7 == 0) text.push_back(char('0' + (r >> 16) % 10));
  }
  // The last turn starts at size - 1 at the latest and adds at most 8 bytes (a six-letter word, a
  // separator, a digit), so up to 7 are cut here.
  text.resize(size);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  CZipWriter writer;
  for (int i = 0; i < 64; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "text/%02d.txt", i);
    writer.AddFile(name, Words(uint32_t(i + 1) * 2654435761u, kMiB), 8);
  }
  writer.AddFile("small.txt", std::string("A small member, read alone.\n"));
  ZipBytes noise(kNoise);
  uint32_t state = 88172645u;
  for (size_t i = 0; i + 4 <= noise.size(); i += 4) {
    const uint32_t r = Next(state);
    noise[i] = uint8_t(r);
    noise[i + 1] = uint8_t(r >> 8);
    noise[i + 2] = uint8_t(r >> 16);
    noise[i + 3] = uint8_t(r >> 24);
  }
  writer.AddFile("noise.bin", noise, 0);
  const ZipBytes archive = writer.Build();
  FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  const bool written = std::fwrite(archive.data(), 1, archive.size(), out) == archive.size();
  // fclose stands first so that the file is closed even after a short write; its result counts
  // because buffered bytes may fail only then.
  return std::fclose(out) == 0 && written ? 0 : 1;
}
