#include "zipreader/ZipCrc32.h"

#include "zipreader/ZipCrc32Kernels.h"

namespace {

// Below these lengths the folding kernels would only add their set-up.
const size_t kFoldingFrom = 64;
const size_t kWideFrom = 256;

}  // namespace

uint32_t ZipCrc32(uint32_t crc, const void* data, size_t length) {
  if (length >= kWideFrom && ZipCrc32WideSupported()) {
    return ZipCrc32Wide(crc, data, length);
  }
  if (length >= kFoldingFrom && ZipCrc32FoldingSupported()) {
    return ZipCrc32Folding(crc, data, length);
  }
  return ZipCrc32Portable(crc, data, length);
}

uint32_t ZipCrc32Copy(uint32_t crc, void* destination, const void* source, size_t length) {
  if (length >= kWideFrom && ZipCrc32WideSupported()) {
    return ZipCrc32CopyWide(crc, destination, source, length);
  }
  if (length >= kFoldingFrom && ZipCrc32FoldingSupported()) {
    return ZipCrc32CopyFolding(crc, destination, source, length);
  }
  return ZipCrc32CopyPortable(crc, destination, source, length);
}
