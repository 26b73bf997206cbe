// Which member names the packer writes, and which it refuses to extract.
#include "tools/pack/PackNames.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One row of the tables below. Both fields are C strings, so a name with a NUL inside cannot be
// tested this way: it would be cut there.
struct NameCase {
  const char* name;
  const char* problem;  // null: accepted; else a part of the reason given
};
// Test names show the case, not its bytes.
std::ostream& operator<<(std::ostream& out, const NameCase& c) {
  // GoogleTest finds this operator through the namespace of NameCase and prints parameters with
  // it; moved elsewhere, it would be passed over and the struct dumped as raw bytes.
  return out << '"' << c.name << '"' << (c.problem == nullptr ? " accepted" : " refused");
}

// Empty because the tests need only GetParam. The suites made from it run as Paths/MemberNames and
// Characters/MemberNames, which keeps them apart from the plain MemberNames tests further down.
class MemberNames : public ::testing::TestWithParam<NameCase> {};

// PackNameProblem answers with an empty string for a good name and with the reason otherwise. A
// refused row must match its own reason, so a name turned down on other grounds still fails the
// test.
TEST_P(MemberNames, AreAcceptedOnlyWhenTheEngineReadsThemBackAsWritten) {
  const std::string problem = PackNameProblem(GetParam().name);
  if (GetParam().problem == nullptr) {
    EXPECT_EQ("", problem) << GetParam().name;
  } else {
    EXPECT_NE(std::string::npos, problem.find(GetParam().problem)) << problem;
  }
}

// A '/' at the end marks a folder and leaves no empty component, unlike the doubled one in `a//b`.
// Dots are judged by whole components, and '\\' and ':' are refused even inside a relative name.
INSTANTIATE_TEST_SUITE_P(Paths, MemberNames,
                         ::testing::Values(NameCase{"a.txt", nullptr}, NameCase{"docs/", nullptr},
                                           NameCase{"test files/temp1/test1.txt", nullptr},
                                           NameCase{"a/b/c/", nullptr}, NameCase{"", "is empty"},
                                           NameCase{"/etc/passwd", "is absolute"},
                                           NameCase{"a/../b", "has a '..' component"},
                                           NameCase{"../b", "has a '..' component"},
                                           NameCase{"a/./b", "has a '.' component"},
                                           NameCase{"a//b", "has an empty component"},
                                           NameCase{"a\\b", "holds '\\'"},
                                           NameCase{"c:x", "holds ':'"}));

// Names in any language, as UTF-8; control characters and bytes that are
// not UTF-8 refused.
INSTANTIATE_TEST_SUITE_P(
    Characters, MemberNames,
    ::testing::Values(NameCase{"caf\xC3\xA9.txt", nullptr},  // U+00E9, 2 bytes
                      NameCase{"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/",
                               nullptr},                          // U+65E5 U+672C U+8A9E, 3 bytes
                      NameCase{"\xF0\x9F\x98\x80.txt", nullptr},  // U+1F600, 4 bytes
                      NameCase{"\xC2\xA0\xDF\xBF\xE0\xA0\x80", nullptr},  // U+00A0 U+07FF U+0800
                      NameCase{"\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD",
                               nullptr},  // U+D7FF U+E000 U+FFFD
                      NameCase{"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", nullptr},  // U+10000 U+10FFFF
                      NameCase{"tab\there", "control character U+0009"},
                      NameCase{"\x01", "control character U+0001"},
                      NameCase{"line\nbreak", "control character U+000A"},
                      NameCase{"del\x7F", "control character U+007F"},
                      NameCase{"c1\xC2\x80", "control character U+0080"},
                      NameCase{"c1\xC2\x9F", "control character U+009F"},
                      NameCase{"caf\xE9.txt", "is not valid UTF-8 at byte 4"},  // U+00E9 in Latin-1
                      NameCase{"\x80", "is not valid UTF-8 at byte 1"},         // lone continuation
                      NameCase{"a\xC3", "is not valid UTF-8 at byte 2"},        // cut at the end
                      NameCase{"\xE6\x97/x", "is not valid UTF-8 at byte 1"},   // cut by a '/'
                      NameCase{"\xC0\xAF", "is not valid UTF-8"},               // overlong '/'
                      NameCase{"\xC1\xBF", "is not valid UTF-8"},               // overlong U+007F
                      NameCase{"\xE0\x9F\xBF", "is not valid UTF-8"},           // overlong U+07FF
                      NameCase{"\xF0\x8F\xBF\xBF", "is not valid UTF-8"},       // overlong U+FFFF
                      NameCase{"\xED\xA0\x80", "is not valid UTF-8"},           // surrogate U+D800
                      NameCase{"\xED\xBF\xBF", "is not valid UTF-8"},           // surrogate U+DFFF
                      NameCase{"\xF4\x90\x80\x80", "is not valid UTF-8"},       // U+110000
                      NameCase{"\xF5\x80\x80\x80", "is not valid UTF-8"},       // lead above F4
                      NameCase{"\xFF", "is not valid UTF-8"}));

// A refused name is shown in its message on one line, readable where it
// is UTF-8.
TEST(MemberNames, AreShownWithControlCharactersAndStrayBytesEscaped) {
  // Escaping works on bytes, as \x and two upper-case hex digits. U+0085 is valid UTF-8 but a
  // control character, so both its bytes are escaped, while the two bytes of U+00E9 pass
  // unchanged. In the cut sequence E6 97 the '/' after it is not swallowed: it ends the bad bytes
  // and is shown as itself.
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"plain/name.txt", "plain/name.txt"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"a\nb\tc\x7F", "a\\x0Ab\\x09c\\x7F"},
      {"c1\xC2\x85", "c1\\xC2\\x85"},
      {"caf\xE9", "caf\\xE9"},
      {"\xE6\x97/x", "\\xE6\\x97/x"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.shown, PackShownName(c.name));
  }
}

TEST(MemberNames, AreMarkedAsUtf8OnlyWhenTheyHoldMoreThanAscii) {
  CZipWriter writer;
  writer.AddFile("plain.txt", "x");
  writer.AddDirectory("caf\xC3\xA9/");
  // AddFile gives back the member it added, so a flag can be set beforehand to show that marking
  // adds its bit and does not overwrite: 0x0008 | 0x0800 = 0x0808.
  writer.AddFile("caf\xC3\xA9/x.txt", "x").flags = 0x0008;
  PackMarkUtf8Names(writer);
  EXPECT_EQ(0, writer.Members()[0].flags);
  // 0x0800 is bit 11 of the zip flags, which declares the name to be UTF-8. Folders need it as
  // much as files do.
  EXPECT_EQ(0x0800, writer.Members()[1].flags);
  EXPECT_EQ(0x0808, writer.Members()[2].flags);  // the other bits kept
}

// Both sides of the limit are tried with a name that has no other problem, so length alone
// decides: 259 passes and 260 does not.
TEST(MemberNames, AreRefusedAboveTheEngines259Bytes) {
  EXPECT_TRUE(PackNameProblem(std::string(259, 'a')).empty());
  EXPECT_FALSE(PackNameProblem(std::string(260, 'a')).empty());
}

// Here the answer is a plain yes or no, with no reason to compare.
struct LeaveCase {
  const char* name;
  bool leaves;
};
std::ostream& operator<<(std::ostream& out, const LeaveCase& c) {
  return out << '"' << c.name << '"' << (c.leaves ? " leaves" : " stays");
}

class ExtractedNames : public ::testing::TestWithParam<LeaveCase> {};

// This is the check for extraction, separate from PackNameProblem, which judges names to be
// written.
TEST_P(ExtractedNames, LeaveTheFolderThroughRootsDrivesOrParents) {
  EXPECT_EQ(GetParam().leaves, PackNameLeaves(GetParam().name)) << GetParam().name;
}

// Only a whole `..` component counts, so `a..b` and `..a/b` stay. Any such component is enough,
// without working out where the path ends: `a/..` comes back to the folder itself and is still
// refused. Both slashes separate components, a drive letter counts as a root, and the empty name
// is treated as leaving.
INSTANTIATE_TEST_SUITE_P(Table, ExtractedNames,
                         ::testing::Values(LeaveCase{"a/b.txt", false}, LeaveCase{"a..b", false},
                                           LeaveCase{"..a/b", false}, LeaveCase{"", true},
                                           LeaveCase{"/abs", true}, LeaveCase{"\\abs", true},
                                           LeaveCase{"C:abs", true}, LeaveCase{"..", true},
                                           LeaveCase{"a/../../b", true},
                                           LeaveCase{"a\\..\\b", true}, LeaveCase{"a/..", true}));

}  // namespace
