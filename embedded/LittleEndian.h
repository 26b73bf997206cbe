// 32-bit little-endian words in byte buffers, as MD5 and XTEA read and
// write them whatever the host's byte order.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

inline uint32_t LoadWord(const BYTE* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void StoreWord(BYTE* p, uint32_t w) {
  p[0] = BYTE(w);
  p[1] = BYTE(w >> 8);
  p[2] = BYTE(w >> 16);
  p[3] = BYTE(w >> 24);
}
