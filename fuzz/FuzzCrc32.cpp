// ZipCrc32 and both of its kernels, and the copying ZipCrc32Copy and its
// kernels, against zlib's crc32 on arbitrary bytes:
// the first four bytes are the starting value, the next one splits the rest
// into two pieces, and the rest is the data.  The data is copied to every
// offset 0 to 15 of an aligned block, so the folding kernel's loads meet
// each alignment, and the copying kernels write to offsets 0 to 15 as well.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zipreader/ZipCrc32.h"
#include "zipreader/ZipCrc32Kernels.h"

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

typedef uint32_t (*CopyFunction)(uint32_t, void*, const void*, size_t);

// The copy, to `at` bytes into its area, must give the same CRC and exactly
// the source's bytes, touching nothing around them.
void CheckCopy(CopyFunction copy, uint32_t start, const uint8_t* p, size_t length, size_t at,
               uint32_t expected) {
  std::vector<uint8_t> target(at + length + 1, 0xA5);
  Check(copy(start, target.data() + at, p, length) == expected);
  Check(memcmp(target.data() + at, p, length) == 0 && target[at + length] == 0xA5);
  for (size_t i = 0; i < at; ++i) Check(target[i] == 0xA5);
}

uint32_t InPieces(uint32_t (*kernel)(uint32_t, const void*, size_t), uint32_t start,
                  const uint8_t* p, size_t length, size_t split) {
  return kernel(kernel(start, p, split), p + split, length - split);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  uint32_t start = 0;
  memcpy(&start, data, 4);
  const size_t length = size - 5;
  const size_t split = length == 0 ? 0 : data[4] % (length + 1);
  std::vector<uint8_t> block(length + 16);
  for (size_t offset = 0; offset < 16; ++offset) {
    uint8_t* p = block.data() + offset;
    memcpy(p, data + 5, length);
    const uint32_t expected = static_cast<uint32_t>(crc32(start, p, static_cast<uInt>(length)));
    Check(ZipCrc32(start, p, length) == expected);
    Check(ZipCrc32Portable(start, p, length) == expected);
    Check(InPieces(ZipCrc32, start, p, length, split) == expected);
    CheckCopy(ZipCrc32Copy, start, p, length, 15 - offset, expected);
    CheckCopy(ZipCrc32CopyPortable, start, p, length, offset, expected);
    if (ZipCrc32FoldingSupported()) {
      Check(ZipCrc32Folding(start, p, length) == expected);
      Check(InPieces(ZipCrc32Folding, start, p, length, split) == expected);
      CheckCopy(ZipCrc32CopyFolding, start, p, length, (offset * 7) % 16, expected);
    }
  }
  return 0;
}
