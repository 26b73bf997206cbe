// make_large <file> <bytes>: writes the pattern of Pattern.h.
#include "Pattern.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const size_t total = std::strtoull(argv[2], nullptr, 10);
  FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  std::vector<unsigned char> block(1 << 20);
  for (size_t done = 0; done < total;) {
    const size_t count = total - done < block.size() ? total - done : block.size();
    // A block boundary restarts the state: keep blocks on 4 KiB.
    FillPattern(block.data(), count, done);
    if (std::fwrite(block.data(), 1, count, out) != count) return 1;
    done += count;
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
