// Little-endian fields and the end record of an archive held in memory, as
// the benchmark's own walks of the central directory read them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/zipwriter/ZipWriter.h"

namespace bench {

inline uint32_t Field32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint16_t Field16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct EndRecord {
  size_t position;   // where the record starts: the directory ends there
  int count;         // members
  size_t directory;  // where the first central header starts
};

// The last end record signature at least 22 bytes from the end; false
// when there is none.
inline bool FindEndRecord(const ZipBytes& archive, EndRecord* record) {
  const unsigned char* bytes = archive.data();
  if (archive.size() < 22) return false;
  size_t end = archive.size() - 22;
  while (end > 0 && Field32(bytes + end) != 0x06054B50u) --end;
  if (Field32(bytes + end) != 0x06054B50u) return false;
  *record = {end, Field16(bytes + end + 10), Field32(bytes + end + 16)};
  return true;
}

}  // namespace bench
