/*
 * Makes the folder skeleton first, then cuts every file's bytes from an in-memory corpus or from
 * generated noise and writes them to a folder drawn at random. One generator with a fixed seed
 * decides size, kind, content and place in turn, so the order of the draws is part of the result:
 * a draw added or moved changes the files that follow. Any failed system call ends the work with
 * false and leaves on disk what was written so far.
 */
#include "bench/PackTree.h"

#include <sys/stat.h>
#include <utime.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Corpora.h"

namespace bench {
namespace {

const int kFiles = 5400;
const int kTop = 40, kSub = 4;
const size_t kSmallest = 512, kLargest = 96 << 10;
const size_t kSource = 32u << 20;  // bytes of each corpus the files are cut from
const time_t kTime = 1700000000;   // 2023-11-14

// A 64-bit linear congruential generator, wrapping modulo 2^64. The upper half of the state is
// returned because the low bits of such a generator repeat after short periods.
class CRandom {
 public:
  explicit CRandom(uint64_t seed) : m_state(seed) {}
  uint32_t Next() {
    m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(m_state >> 32);
  }
  // In [0, 1): the largest draw gives (2^32 - 1) / 2^32, which keeps file sizes below kLargest and
  // so inside the noise buffer.
  double Unit() { return Next() / 4294967296.0; }

 private:
  uint64_t m_state;
};

bool WriteFile(const std::string& path, const unsigned char* bytes, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes, 1, size, file) == size;
  const struct utimbuf times = {kTime, kTime};
  // Closing comes first so that the file is closed even after a short write, and so that the final
  // flush cannot move the time that utime sets.
  return std::fclose(file) == 0 && ok && utime(path.c_str(), &times) == 0;
}

std::string TopFolder(const std::string& root, int top) {
  char name[16];
  std::snprintf(name, sizeof name, "/part%02d", top);
  return root + name;
}

std::string Folder(const std::string& root, int top, int sub) {
  return TopFolder(root, top) + "/set" + std::to_string(sub);
}

// Folders take their time last, once their files are written.
bool StampFolders(const std::string& root) {
  const struct utimbuf times = {kTime, kTime};
  for (int top = 0; top < kTop; ++top) {
    for (int sub = 0; sub < kSub; ++sub) {
      if (utime(Folder(root, top, sub).c_str(), &times) != 0) return false;
    }
    if (utime(TopFolder(root, top).c_str(), &times) != 0) return false;
  }
  return utime(root.c_str(), &times) == 0;
}

}  // namespace

bool MakePackTree(const std::string& root, PackTreeFacts& facts) {
  const std::vector<unsigned char> text = MakeTextCorpus(kSource);
  const std::vector<unsigned char> binary = MakeBinaryCorpus(kSource);
  if (mkdir(root.c_str(), 0755) != 0) return false;
  for (int top = 0; top < kTop; ++top) {
    if (mkdir(TopFolder(root, top).c_str(), 0755) != 0) return false;
    for (int sub = 0; sub < kSub; ++sub) {
      if (mkdir(Folder(root, top, sub).c_str(), 0755) != 0) return false;
    }
  }
  // 40 * (4 + 1) = 200: the top folders count as well as the 160 that hold files; the root does
  // not. The file and byte counts below are added to what the struct holds, so it must come in
  // zeroed.
  facts.folders = kTop * (kSub + 1);
  CRandom random(19);
  std::vector<unsigned char> noise(kLargest);
  for (int i = 0; i < kFiles; ++i) {
    // Log-uniform sizes: as many files of 1 to 2 KiB as of 32 to 64 KiB.
    const double spread = std::log(double(kLargest) / kSmallest);
    // A draw of 0.5 gives 512 * sqrt(192), about 7,094 bytes.
    const size_t size = static_cast<size_t>(kSmallest * std::exp(random.Unit() * spread));
    const bool isText = random.Next() % 10 < 7;
    // A text file skips the second draw, so the sequence advances differently for each kind.
    const bool isNoise = !isText && random.Next() % 12 == 0;
    const unsigned char* bytes;
    if (isNoise) {
      for (size_t k = 0; k < size; ++k) noise[k] = static_cast<unsigned char>(random.Next() >> 7);
      bytes = noise.data();
      facts.noiseBytes += size;
    } else {
      const std::vector<unsigned char>& source = isText ? text : binary;
      // The corpus must be longer than the file, or the modulus would be zero or wrap.
      bytes = source.data() + random.Next() % (source.size() - size);
      if (isText) facts.textBytes += size;
    }
    char name[32];
    std::snprintf(name, sizeof name, "/file%05d.%s", i, isText ? "txt" : "bin");
    const int top = static_cast<int>(random.Next() % kTop),
              sub = static_cast<int>(random.Next() % kSub);
    if (!WriteFile(Folder(root, top, sub) + name, bytes, size)) return false;
    ++facts.files;
    facts.bytes += size;
  }
  return StampFolders(root);
}

}  // namespace bench
