// What `create` leaves out: the glob rules of --exclude and --include, a
// pattern's faults, the folders --include keeps, and the archive itself.
#include "tests/pack/PackScratch.h"
#include "tools/pack/PackSelect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PackPattern, MatchesMemberNamesAsTarExcludeDoes) {
  const struct {
    const char* pattern;
    const char* name;
    bool directory;
    bool matches;
  } cases[] = {
      // No '/': the last component of the name or of a folder above it.
      {"*.o", "main.o", false, true},
      {"*.o", "src/deep/main.o", false, true},
      {"*.o", "main.c", false, false},
      {"*.o", "main.o.txt", false, false},
      {".git", ".git", true, true},
      {".git", "src/.git/config", false, true},  // inside a folder that matches
      {".git", "src/.gitignore", false, false},
      {"build", "src/build/x/y.txt", false, true},
      // '*' and '?' stay within one component; '**' crosses '/'.
      {"docs/*", "docs/a.txt", false, true},
      {"docs/*.txt", "docs/sub/a.txt", false, false},
      {"docs/**.txt", "docs/sub/a.txt", false, true},
      {"docs/**", "docs/sub/a.txt", false, true},
      {"**/a.txt", "x/y/a.txt", false, true},
      {"d?cs/a.txt", "docs/a.txt", false, true},
      {"docs?a.txt", "docs/a.txt", false, false},
      {"a?c", "a\u00E9c", false, true},  // one character, two bytes
      {"a??c", "a\u00E9c", false, false},
      // A '/' in the pattern anchors it at the start of the name.
      {"docs/a.txt", "site/docs/a.txt", false, false},
      {"site/docs", "site/docs/a.txt", false, true},
      // Sets, ranges, negation, a ']' first, escapes.
      {"[ab].txt", "b.txt", false, true},
      {"[ab].txt", "c.txt", false, false},
      {"[a-c]x", "bx", false, true},
      {"[!a-c]x", "bx", false, false},
      {"[^a-c]x", "dx", false, true},
      {"[]]x", "]x", false, true},
      {"[\xC3\xA0-\xC3\xBF]", "\xC3\xA9", false, true},  // a range of code points
      {"docs[/]a", "docs/a", false, false},
      {"\\*.txt", "*.txt", false, true},
      {"\\*.txt", "a.txt", false, false},
      // A trailing '/' matches folders only.
      {"cache/", "cache", true, true},
      {"cache/", "cache", false, false},
      {"cache/", "cache/data.bin", false, true},
      // Case counts; the whole name must match.
      {"*.TXT", "a.txt", false, false},
      {"a", "ab", false, false},
      {"*", "anything/at/all", false, true},
      // Faulty patterns match nothing.
      {"[ab", "[ab", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.matches, PackPatternMatches(c.pattern, c.name, c.directory))
        << "\"" << c.pattern << "\" against \"" << c.name << "\"";
  }
}

TEST(PackPattern, SaysWhatIsWrongWithAPattern) {
  const struct {
    const char* pattern;
    const char* problem;
  } cases[] = {
      {"", "is empty"},
      {"/", "is empty"},
      {"[ab", "opens a '[' set that it never closes"},
      {"x[!]", "opens a '[' set that it never closes"},
      {"ends\\", "ends in a lone '\\'"},
      {"*.o", ""},
      {"[]]", ""},
      {"\\[", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.problem, PackPatternProblem(c.pattern)) << "\"" << c.pattern << "\"";
  }
}

std::vector<std::string> KeptNames(const CPackSelection& selection,
                                   const std::vector<std::string>& names) {
  const std::vector<bool> kept = selection.Kept(names);
  std::vector<std::string> out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (kept[i]) {
      out.push_back(names[i]);
    }
  }
  return out;
}

// The names in the archive's order: a folder right before what it holds.
const std::vector<std::string> kTree = {
    "docs-old.txt",   "docs/",  "docs/a.txt", "docs/b.md", "docs/sub/",
    "docs/sub/c.txt", "empty/", "src/",       "src/m.c",
};

TEST(PackSelection, IncludeKeepsTheFilesItNamesAndTheFoldersThatHoldThem) {
  const struct {
    std::vector<std::string> includes;
    std::vector<std::string> kept;
  } cases[] = {
      {{}, kTree},
      {{"*.txt"}, {"docs-old.txt", "docs/", "docs/a.txt", "docs/sub/", "docs/sub/c.txt"}},
      {{"*.c"}, {"src/", "src/m.c"}},
      {{"docs/sub"}, {"docs/", "docs/sub/", "docs/sub/c.txt"}},
      {{"empty"}, {"empty/"}},
      {{"*.md", "m.c"}, {"docs/", "docs/b.md", "src/", "src/m.c"}},
      {{"*.none"}, {}},
  };
  for (const auto& c : cases) {
    const CPackSelection selection({}, c.includes, ".", "out.zip");
    EXPECT_EQ(c.kept, KeptNames(selection, kTree)) << testing::PrintToString(c.includes);
  }
}

TEST(PackSelection, LeavesOutTheArchiveAndItsTemporaryFileOnly) {
  CPackScratch files;
  files.Write("site/out.zip", "old", 0);
  files.Write("site/out.zip.partial-4242", "part", 0);
  files.Write("site/deeper/out.zip", "another", 0);
  files.Write("site/out.zip.txt", "text", 0);
  files.Link("site/same", ".");
  const CPackSelection selection({}, {}, files.At(""), files.At("site/out.zip"));
  const struct {
    const char* path;
    bool leftOut;
  } cases[] = {
      {"site/out.zip", true},
      {"site/out.zip.partial-4242", true},
      {"site/same/out.zip", true},  // the same file through a link to its folder
      {"site/./deeper/../out.zip", true},
      {"site/deeper/out.zip", false},
      {"site/out.zip.txt", false},
      {"site", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.leftOut, selection.LeavesOut(files.At(c.path), false)) << c.path;
  }
}

TEST(PackSelection, ExcludesByTheMemberNameUnderTheBase) {
  CPackScratch files;
  const CPackSelection selection({"docs", "*.tmp"}, {}, files.At("site"), files.At("out.zip"));
  EXPECT_TRUE(selection.LeavesOut(files.At("site/docs"), true));
  EXPECT_TRUE(selection.LeavesOut(files.At("site/docs/a.txt"), false));
  EXPECT_TRUE(selection.LeavesOut(files.At("site/x/y.tmp"), false));
  EXPECT_FALSE(selection.LeavesOut(files.At("site/x/y.txt"), false));
  // The base itself has no member name, so no pattern leaves it out.
  EXPECT_FALSE(selection.LeavesOut(files.At("site"), true));
}

TEST(PackSelection, ReportsEveryRefusedNameAndHowToLeaveThemOut) {
  CPackSelection selection({}, {}, ".", "out.zip");
  std::string error;
  EXPECT_TRUE(selection.Report(error));
  selection.Refuse("a: first");
  EXPECT_FALSE(selection.Report(error));
  EXPECT_EQ("a: first (leave it out with --exclude PATTERN)", error);
  selection.Refuse("b: second");
  selection.Refuse("c: third");
  EXPECT_FALSE(selection.Report(error));
  EXPECT_EQ(
      "3 names cannot be member names (leave them out with --exclude PATTERN):\n"
      "  a: first\n  b: second\n  c: third",
      error);
}

}  // namespace
