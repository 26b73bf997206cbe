// The bytes of the large file: a xorshift sequence, so that a byte out of
// place anywhere shows.
#pragma once

#include <cstddef>
#include <cstdint>

inline void FillPattern(unsigned char* bytes, size_t count, size_t offset) {
  uint32_t state = 2463534242u;
  // The state restarts every 4 KiB, so that a byte depends on its position
  // alone; `offset` is a multiple of 4096.
  for (size_t i = 0; i < count; ++i) {
    const size_t at = offset + i;
    if (i == 0 || at % 4096 == 0) state = 2463534242u ^ uint32_t(at / 4096 * 2654435761u);
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    bytes[i] = static_cast<unsigned char>(state >> 24);
  }
}
