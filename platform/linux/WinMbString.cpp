// The C run-time's multibyte string functions as they behave under code
// page 1252.  A single-byte code page has no lead bytes, and there the
// run-time compares case in the "C" locale: only the ASCII letters A to Z
// and a to z fold, to lower case.
#include "platform/linux/WinMbString.h"

#include <cstring>

namespace {

int LowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

}  // namespace

// Copies at most `count` bytes; a shorter source is padded with zeros up to
// `count`, a longer one is not terminated.
unsigned char* _mbsnbcpy(unsigned char* destination, const unsigned char* source, size_t count) {
  size_t i = 0;
  for (; i < count && source[i] != 0; ++i) destination[i] = source[i];
  for (; i < count; ++i) destination[i] = 0;
  return destination;
}

int _mbsnbicmp(const unsigned char* a, const unsigned char* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const int difference = LowerAscii(a[i]) - LowerAscii(b[i]);
    if (difference != 0) return difference;
    if (a[i] == 0) break;
  }
  return 0;
}

int _mbscmp(const unsigned char* a, const unsigned char* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (*a == 0) return 0;
  }
}

unsigned char* _mbsstr(const unsigned char* text, const unsigned char* pattern) {
  return reinterpret_cast<unsigned char*>(const_cast<char*>(
      strstr(reinterpret_cast<const char*>(text), reinterpret_cast<const char*>(pattern))));
}
