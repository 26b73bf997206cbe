// seal_probe: seals a file with this platform's library, for the check that
// the build machine's packer opens what a Windows program sealed (and the
// reverse of the resources the packer seals for the tests).
//   seal_probe <in> <out> <name of the variable holding the pass phrase>
#include "embedded/Seal.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool ReadAll(const char* path, std::vector<BYTE>& bytes) {
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  BYTE block[4096];
  size_t count = 0;
  while ((count = std::fread(block, 1, sizeof(block), file)) > 0)
    bytes.insert(bytes.end(), block, block + count);
  const bool read = std::ferror(file) == 0;
  std::fclose(file);
  return read;
}

bool WriteAll(const char* path, const std::vector<BYTE>& bytes) {
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  const char* phrase = argc == 4 ? std::getenv(argv[3]) : nullptr;
  if (phrase == nullptr) {
    std::fprintf(stderr, "usage: seal_probe <in> <out> <pass phrase variable>\n");
    return 2;
  }
  std::vector<BYTE> plain;
  if (!ReadAll(argv[1], plain)) {
    std::fprintf(stderr, "seal_probe: cannot read %s\n", argv[1]);
    return 1;
  }
  CSealKey key;
  BYTE salt[kSealSaltSize];
  std::vector<BYTE> sealed(SealSealedSize(DWORD(plain.size())), 0);
  if (!key.SetPassPhraseText(phrase) || !SealRandom(salt, kSealSaltSize) ||
      !SealSeal(key, salt, kSealMinIterations, plain.data(), DWORD(plain.size()), sealed.data()) ||
      !WriteAll(argv[2], sealed)) {
    std::fprintf(stderr, "seal_probe: cannot seal %s into %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
