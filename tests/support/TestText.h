// Text helpers for the tests of every layer.
#pragma once

#include <string>

// ASCII text as UTF-16LE bytes, without a byte-order mark.
inline std::string AsciiToUtf16(const std::string& ascii) {
  std::string utf16;
  for (char c : ascii) {
    utf16 += c;
    utf16 += '\0';
  }
  return utf16;
}
