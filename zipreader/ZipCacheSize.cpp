// The shared cache's size, the number the C library's memcpy sizes its
// choice of stores by: glibc's own figure on Linux (its sysconf reports what
// its string functions use), the processor's report on Windows.
#include "zipreader/ZipCrc32Kernels.h"

#include "platform/Win32.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <vector>

size_t ZipSharedCacheSize() {
#ifdef _WIN32
  DWORD bytes = 0;
  GetLogicalProcessorInformation(nullptr, &bytes);
  std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> entries(
      bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) + 1);
  if (bytes == 0 || !GetLogicalProcessorInformation(entries.data(), &bytes)) {
    return 0;
  }
  size_t largest = 0;
  for (size_t i = 0; i < bytes / sizeof(entries[0]); ++i) {
    if (entries[i].Relationship == RelationCache && entries[i].Cache.Size > largest) {
      largest = entries[i].Cache.Size;
    }
  }
  return largest;
#elif defined(_SC_LEVEL3_CACHE_SIZE)
  const long size = sysconf(_SC_LEVEL3_CACHE_SIZE);
  return size > 0 ? static_cast<size_t>(size) : 0;
#else
  return 0;
#endif
}
