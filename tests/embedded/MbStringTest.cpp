// The C run-time's multibyte string functions under code page 1252.  On
// Windows these are the run-time's own; the same expectations hold for the
// Linux layer.
#include "platform/Win32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const unsigned char* U(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

TEST(MbString, BoundedCopyPadsShortSourcesAndLeavesLongOnesUnterminated) {
  const struct {
    const char* source;
    size_t count;
    const char* expected;  // 8 bytes of the destination, which starts as "########"
  } cases[] = {
      {"ab", 5, "ab\0\0\0###"}, {"abcdef", 3, "abc#####"}, {"abc", 3, "abc#####"},
      {"abc", 0, "########"},   {"", 2, "\0\0######"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " " << c.count);
    unsigned char destination[8];
    memset(destination, '#', sizeof(destination));
    EXPECT_EQ(destination, _mbsnbcpy(destination, U(c.source), c.count));
    EXPECT_EQ(0, memcmp(destination, c.expected, 8));
  }
}

TEST(MbString, CaseBlindComparisonFoldsAsciiLettersOnly) {
  const struct {
    const char* a;
    const char* b;
    size_t count;
    int sign;
  } cases[] = {
      {"ABC", "abd", 2, 0},   {"ABC", "abd", 3, -1},    {"abd", "ABC", 3, 1},
      {"ab", "AB", 10, 0},    {"ab\0x", "AB\0y", 4, 0}, {"a", "ab", 2, -1},
      {"xyz", "abc", 0, 0},   {"_", "a", 1, -1},        {"[", "A", 1, -1},
      {"\xE9", "\xC9", 1, 1}, {"\xE9", "\xE9", 1, 0},   {"\xE9", "\xE9x", 2, -1},
  };
  // The order of a byte above 0x7F against an ASCII one is left out: the
  // run-time gives it by unsigned bytes, Wine's by signed ones, and callers
  // here test only for equality.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b << " over " << c.count);
    EXPECT_EQ(c.sign, Sign(_mbsnbicmp(U(c.a), U(c.b), c.count)));
  }
}

TEST(MbString, ComparisonIsByUnsignedBytes) {
  EXPECT_EQ(0, _mbscmp(U("abc"), U("abc")));
  EXPECT_EQ(-1, Sign(_mbscmp(U("abc"), U("abd"))));
  EXPECT_EQ(1, Sign(_mbscmp(U("\xE9"), U("a"))));
  EXPECT_EQ(-1, Sign(_mbscmp(U("ab"), U("abc"))));
  EXPECT_EQ(1, Sign(_mbscmp(U("a"), U("A"))));
}

TEST(MbString, SubstringSearch) {
  const unsigned char* text = U("hello, hello");
  EXPECT_EQ(text + 2, _mbsstr(text, U("ll")));
  EXPECT_EQ(text, _mbsstr(text, U("")));
  EXPECT_EQ(nullptr, _mbsstr(text, U("Hello")));
  EXPECT_EQ(nullptr, _mbsstr(U(""), U("a")));
}

}  // namespace
