// The packer's UTF-8 and UTF-16 forms of a name: what the Windows packer
// turns the system's names into and back.
#include "tools/pack/PackPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PackPath, TurnsUtf16IntoUtf8AndBackAgain) {
  const struct {
    std::u16string wide;
    std::string utf8;
  } cases[] = {
      {u"plain.txt", "plain.txt"},
      {u"caf\u00E9.txt", "caf\xC3\xA9.txt"},
      {u"\u65E5\u672C\u8A9E/\u30D5\u30A1\u30A4\u30EB.txt",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.txt"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},  // a surrogate pair, one code point
      {u"\u07FF\u0800\uFFFF", "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      // Lone surrogates keep their three-byte forms, which are not UTF-8.
      {std::u16string(1, char16_t(0xD800)) + u"x", "\xED\xA0\x80x"},
      {u"x" + std::u16string(1, char16_t(0xDFFF)), "x\xED\xBF\xBF"},
      {std::u16string(1, char16_t(0xDC00)) + std::u16string(1, char16_t(0xD800)),
       "\xED\xB0\x80\xED\xA0\x80"},  // a pair in the wrong order is two lone halves
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.utf8, PackToUtf8(c.wide)) << c.utf8;
    EXPECT_EQ(c.wide, PackFromUtf8(c.utf8)) << c.utf8;
  }
}

TEST(PackPath, GivesAReplacementForBytesThatStartNoSequence) {
  const struct {
    std::string utf8;
    std::u16string wide;
  } cases[] = {
      {"caf\xE9", u"caf\uFFFD"},      // Latin-1
      {"\xC3", u"\uFFFD"},            // cut
      {"\xC0\xAF", u"\uFFFD\uFFFD"},  // overlong '/'
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\x80x", u"\uFFFDx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.wide, PackFromUtf8(c.utf8)) << testing::PrintToString(c.utf8);
  }
}

}  // namespace
