// CString: the operations whose edges callers rely on.
#include "tests/framework/FrameworkTestIds.h"
#include "framework/Framework.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins down how CString behaves at its edges: results of great length, missing resources, direct
// buffer access, positions outside the text, and sources that lie inside the string itself. Each
// test works on strings of its own, often changing one step by step, so within a test a later
// expectation depends on the calls before it.
TEST(StringTest, FormatWritesResultsOfAnyLength) {
  CString str;
  str.Format("%d:%s:%4d", 12, "ab", 7);
  EXPECT_EQ(str, "12:ab:   7");
  std::string strLong(5000, 'x');
  str.Format("<%s>", strLong.c_str());
  EXPECT_EQ(str.GetLength(), 5002);
  EXPECT_EQ(str.Right(3), "xx>");
  str.Format("%s", "");
  EXPECT_TRUE(str.IsEmpty());
}

TEST(StringTest, LoadStringGivesTheEntryOrFalseAndAnEmptyString) {
  CString str("old");
  EXPECT_TRUE(str.LoadString(IDS_GREETING));
  EXPECT_EQ(str, "Hello from the string table");
  EXPECT_TRUE(str.LoadString(IDS_LONG));  // longer than the first buffer tried
  EXPECT_EQ(str.GetLength(), 602);
  EXPECT_EQ(str.Right(2), "9!");
  // The string still holds the long text here, so finding it empty shows that a failed load clears
  // it.
  EXPECT_FALSE(str.LoadString(IDS_MISSING));
  EXPECT_TRUE(str.IsEmpty());
  EXPECT_EQ(CString(MAKEINTRESOURCE(IDS_GREETING)), "Hello from the string table");
}

TEST(StringTest, BufferAccessSetsTheLength) {
  CString str("abc");
  // Room for 10 characters and the closing NUL, which strcpy writes too. ReleaseBuffer() then
  // takes the length from that NUL.
  char* p = str.GetBuffer(10);
  strcpy(p, "0123456789");
  str.ReleaseBuffer();
  EXPECT_EQ(str, "0123456789");
  // The pointer is fetched again because it is not to be used after ReleaseBuffer. Reading "0123"
  // through it shows that a NUL now stands at index 4.
  p = str.GetBufferSetLength(4);
  EXPECT_EQ(std::string(p), "0123");
  str.ReleaseBuffer(2);
  EXPECT_EQ(str, "01");
  // A text shorter than the room asked for: ReleaseBuffer() finds its end.
  p = str.GetBufferSetLength(8);
  p[0] = 'z';
  p[1] = '\0';
  str.ReleaseBuffer();
  EXPECT_EQ(str, "z");
  EXPECT_EQ(str.GetLength(), 1);
}

TEST(StringTest, SearchingAndChangingInPlace) {
  CString str("one\r\ntwo\rthree\n");
  // Each search begins at the front again and still comes to an end, because every hit is
  // overwritten. "\r\n" turns into two blanks, one for each character.
  for (int i = str.FindOneOf("\r\n"); i >= 0; i = str.FindOneOf("\r\n")) str.SetAt(i, ' ');
  EXPECT_EQ(str, "one  two three ");
  EXPECT_EQ(str.Find('t'), 5);
  EXPECT_EQ(str.Find('t', 6), 9);
  EXPECT_EQ(str.Find("three"), 9);
  EXPECT_EQ(str.Find("four"), -1);
  EXPECT_EQ(str.Find('x', 100), -1);
  EXPECT_EQ(str.ReverseFind('e'), 13);
  EXPECT_EQ(str.Replace(' ', '_'), 4);
  EXPECT_EQ(str, "one__two_three_");
  // The result counts replacements, not characters: the two underscores are one match. The next
  // call finds three, the e in "one" and both in "three".
  EXPECT_EQ(str.Replace("__", "--"), 1);
  EXPECT_EQ(str.Replace("e", "EE"), 3);
  EXPECT_EQ(str, "onEE--two_thrEEEE_");
  str.SetAt(100, 'x');  // outside: nothing happens
  EXPECT_EQ(str.GetAt(100), '\0');
}

TEST(StringTest, SubstringsAreClampedToTheString) {
  // A negative start counts as 0 and leaves the count alone, so Mid(-3, 2) gives "ab". A count
  // that runs past the end is cut, so Mid(4, 10) gives "ef".
  const CString str("abcdef");
  struct Case {
    CString actual;
    const char* pszExpected;
  } const cases[] = {
      {str.Mid(2), "cdef"},      {str.Mid(2, 2), "cd"},  {str.Mid(4, 10), "ef"},
      {str.Mid(10), ""},         {str.Mid(-3, 2), "ab"}, {str.Left(2), "ab"},
      {str.Left(10), "abcdef"},  {str.Left(-1), ""},     {str.Right(2), "ef"},
      {str.Right(10), "abcdef"}, {str.Right(0), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.pszExpected);
}

TEST(StringTest, TrimmingBothEnds) {
  CString str(" \t\r\nline\r\n ");
  str.TrimRight();
  str.TrimLeft();
  EXPECT_EQ(str, "line");
  // The argument is a set of characters and not a sequence: the tail is "\n\r", the other way
  // round, and is removed all the same.
  str = "\r\n\r\nline\n\r";
  str.TrimLeft("\r\n");
  str.TrimRight("\r\n");
  EXPECT_EQ(str, "line");
  str = "xxlinexx";
  str.TrimLeft('x');
  EXPECT_EQ(str, "linexx");
  str = "\r\n";
  str.TrimRight("\r\n");
  EXPECT_TRUE(str.IsEmpty());
}

TEST(StringTest, CopiesAreIndependentAndAssignmentFromItselfKeepsTheText) {
  CString a("text");
  CString b(a);
  b.SetAt(0, 'n');
  EXPECT_EQ(a, "text");
  EXPECT_EQ(b, "next");
  // The source lies in the buffer being assigned to, so the text has to be copied before that
  // buffer is released or overwritten.
  a = static_cast<LPCTSTR>(a) + 1;  // a pointer into the string itself
  EXPECT_EQ(a, "ext");
  a = a;
  EXPECT_EQ(a, "ext");
  EXPECT_EQ(CString("a") + "b" + 'c' + CString("d"), "abcd");
  // The cast selects the constructor that takes a text pointer; a null one gives an empty string.
  EXPECT_EQ(CString(static_cast<LPCTSTR>(NULL)), "");
  EXPECT_TRUE(CString("abc") < CString("abd"));
  EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
}

}  // namespace
