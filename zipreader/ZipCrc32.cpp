#include "zipreader/ZipCrc32.h"

#include "zipreader/ZipCrc32Kernels.h"

namespace {

// Below this length the folding kernels would only add their set-up.  The
// wide kernels hand inputs too short for them to the 128-bit ones.
const size_t kFoldingFrom = 64;

}  // namespace

uint32_t ZipCrc32(uint32_t crc, const void* data, size_t length) {
  if (length < kFoldingFrom || !ZipCrc32FoldingSupported()) {
    return ZipCrc32Portable(crc, data, length);
  }
  return ZipCrc32WideSupported() ? ZipCrc32Wide(crc, data, length)
                                 : ZipCrc32Folding(crc, data, length);
}

uint32_t ZipCrc32Copy(uint32_t crc, void* destination, const void* source, size_t length) {
  if (length < kFoldingFrom || !ZipCrc32FoldingSupported()) {
    return ZipCrc32CopyPortable(crc, destination, source, length);
  }
  return ZipCrc32WideSupported() ? ZipCrc32CopyWide(crc, destination, source, length)
                                 : ZipCrc32CopyFolding(crc, destination, source, length);
}
