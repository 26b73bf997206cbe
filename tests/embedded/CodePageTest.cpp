// MultiByteToWideChar and WideCharToMultiByte for the ANSI code page
// (Windows-1252), as the text view calls them.  On Windows these are the
// system's own; the same expectations hold for the Linux layer.
#include "platform/Win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<WCHAR> Wide;

// The first call has no buffer and only measures; the second must convert exactly that many units.
// A length of -1 includes the terminator, so "" gives one unit, the 0.
Wide ToWide(const std::string& ansi, int length) {
  const int units = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), length, nullptr, 0);
  Wide wide(size_t(units > 0 ? units : 0));
  if (units > 0) {
    EXPECT_EQ(units, MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), length, wide.data(), units));
  }
  return wide;
}

// Measures and converts like ToWide. The flag goes only to the converting call, so it stays
// untouched when there is nothing to convert.
std::string ToAnsi(const Wide& wide, int length, LPCSTR defaultChar = nullptr,
                   BOOL* used = nullptr) {
  const int bytes =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, defaultChar, nullptr);
  std::string ansi(size_t(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) {
    EXPECT_EQ(bytes, WideCharToMultiByte(CP_ACP, 0, wide.data(), length, &ansi[0], bytes,
                                         defaultChar, used));
  }
  return ansi;
}

// Windows-1252 departs from Latin-1 in 0x80 to 0x9F: 0x80 becomes 0x20AC, while 0xE9 keeps its
// value.
TEST(CodePage, AnsiToWideMapsWindows1252) {
  const struct {
    std::string ansi;
    Wide wide;
  } cases[] = {
      {"abc", {'a', 'b', 'c', 0}},
      {"\x80\x8A\x9F\xA0\xE9\xFF", {0x20AC, 0x0160, 0x0178, 0x00A0, 0x00E9, 0x00FF, 0}},
      // Bytes the code page leaves undefined become the controls of that value.
      {"\x81\x8D\x8F\x90\x9D", {0x81, 0x8D, 0x8F, 0x90, 0x9D, 0}},
      {"", {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ansi);
    EXPECT_EQ(c.wide, ToWide(c.ansi, -1));
  }
}

TEST(CodePage, WideToAnsiMapsWindows1252) {
  const struct {
    Wide wide;
    // Built with an explicit length, because the converted NUL is part of the result: "abc" comes
    // back as 4 bytes.
    std::string ansi;
  } cases[] = {
      {{'a', 'b', 'c', 0}, std::string("abc", 4)},
      {{0x20AC, 0x0160, 0x0178, 0x00E9, 0x0081, 0}, std::string("\x80\x8A\x9F\xE9\x81", 6)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.ansi, ToAnsi(c.wide, -1));
}

TEST(CodePage, CharactersTheCodePageLacksBecomeTheDefault) {
  const struct {
    const char* label;
    Wide wide;
    std::string question, star;
  } cases[] = {
      {"CJK", {0x4E2D, 'x', 0}, std::string("?x", 3), std::string("*x", 3)},
      {"lone surrogates", {0xD800, 'a', 0xDC00, 0}, std::string("?a?", 4), std::string("*a*", 4)},
      {"surrogate pair, one default per unit",
       {0xD83D, 0xDE00, 0},
       std::string("??", 3),
       std::string("**", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    BOOL used = FALSE;
    EXPECT_EQ(c.question, ToAnsi(c.wide, -1, nullptr, &used));
    EXPECT_TRUE(used);
    EXPECT_EQ(c.star, ToAnsi(c.wide, -1, "*", &used));
  }
  // Starts TRUE so that the call has to clear it; above it starts FALSE and has to be set.
  BOOL used = TRUE;
  ToAnsi({'o', 'k', 0}, -1, nullptr, &used);
  EXPECT_FALSE(used);
}

// With a length given, only those units are converted and no 0 is added.
TEST(CodePage, ExplicitLengthConvertsNoTerminator) {
  EXPECT_EQ((Wide{'a', 'b'}), ToWide("abc", 2));
  EXPECT_EQ("ab", ToAnsi({'a', 'b', 'c', 0}, 2));
}

TEST(CodePage, TooSmallCapacityOrBadArgumentsGiveZero) {
  WCHAR wide[2];
  char ansi[2];
  const WCHAR source[] = {'a', 'b', 'c', 0};
  // "abc" needs 4 units with its terminator, so room for 2 fails outright instead of reporting a
  // partial count.
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 2));
  EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, source, -1, ansi, 2, nullptr, nullptr));
  // A length of 0 is an error, not an empty text.
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "abc", 0, nullptr, 0));
  EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, source, 0, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, nullptr, -1, nullptr, 0));
  // A null destination asks for the size only together with capacity 0.
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 4));
}

}  // namespace
