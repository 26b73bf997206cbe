// Which member names the packer writes, and which it refuses to extract.
#include "tools/pack/PackNames.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct NameCase {
  const char* name;
  bool accepted;
};
// Test names show the case, not its bytes.
std::ostream& operator<<(std::ostream& out, const NameCase& c) {
  return out << '"' << c.name << '"' << (c.accepted ? " accepted" : " refused");
}

class MemberNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(MemberNames, AreAcceptedOnlyWhenTheEngineReadsThemBackAsWritten) {
  EXPECT_EQ(GetParam().accepted, PackNameProblem(GetParam().name).empty()) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MemberNames,
    ::testing::Values(NameCase{"a.txt", true}, NameCase{"docs/", true},
                      NameCase{"test files/temp1/test1.txt", true}, NameCase{"a/b/c/", true},
                      NameCase{"", false}, NameCase{"/etc/passwd", false},
                      NameCase{"a/../b", false}, NameCase{"../b", false}, NameCase{"a/./b", false},
                      NameCase{"a//b", false}, NameCase{"a\\b", false}, NameCase{"c:x", false},
                      NameCase{"caf\xC3\xA9.txt", false}, NameCase{"tab\there", false},
                      NameCase{"del\x7F", false}));

TEST(MemberNames, AreRefusedAboveTheEngines259Bytes) {
  EXPECT_TRUE(PackNameProblem(std::string(259, 'a')).empty());
  EXPECT_FALSE(PackNameProblem(std::string(260, 'a')).empty());
}

struct LeaveCase {
  const char* name;
  bool leaves;
};
std::ostream& operator<<(std::ostream& out, const LeaveCase& c) {
  return out << '"' << c.name << '"' << (c.leaves ? " leaves" : " stays");
}

class ExtractedNames : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(ExtractedNames, LeaveTheFolderThroughRootsDrivesOrParents) {
  EXPECT_EQ(GetParam().leaves, PackNameLeaves(GetParam().name)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, ExtractedNames,
                         ::testing::Values(LeaveCase{"a/b.txt", false}, LeaveCase{"a..b", false},
                                           LeaveCase{"..a/b", false}, LeaveCase{"", true},
                                           LeaveCase{"/abs", true}, LeaveCase{"\\abs", true},
                                           LeaveCase{"C:abs", true}, LeaveCase{"..", true},
                                           LeaveCase{"a/../../b", true},
                                           LeaveCase{"a\\..\\b", true}, LeaveCase{"a/..", true}));

}  // namespace
