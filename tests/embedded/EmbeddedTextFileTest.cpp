// CEmbeddedTextFile: conversions, byte-order marks, lines and copies.
#include "embedded/EmbeddedTextFile.h"

#include "tools/fixtures/TestText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Collects the lines from the current position to the end. The loop compares positions because
// ReadLine returns 0 for an empty line as well as at the end, so its result cannot stop the loop.
// A text that was partly read gives only its remaining lines.
std::vector<std::string> AllLines(CEmbeddedTextFile& text) {
  std::vector<std::string> lines;
  // Lines of 100 characters or more would be cut here, so the tests that compare lines keep theirs
  // shorter.
  char line[100];
  while (text.GetPosition() < text.GetLength()) {
    const int length = text.ReadLine(line, int(sizeof(line)));
    // Checks on every line that the returned length matches the terminated string that was stored.
    EXPECT_EQ(int(strlen(line)), length);
    lines.push_back(line);
  }
  return lines;
}

// A text view whose text can be looked at.
class CTestText : public CEmbeddedTextFile {
 public:
  // Null while the object holds no text, for example after AttachBuffer.
  const BYTE* Text() const { return m_pText; }
};

// The text as the object holds it, as many bytes as asked for.
std::string Held(const CTestText& text, int bytes) {
  // The count is in bytes, while GetLength counts code units for UTF-16 text, so callers work out
  // the size themselves. It may reach past the length to look at the terminator, but must stay
  // inside the text's memory.
  const BYTE* held = text.Text();
  return held == nullptr ? std::string()
                         : std::string(reinterpret_cast<const char*>(held), size_t(bytes));
}

BOOL Set(CEmbeddedTextFile& text, const std::string& bytes, int conversion, int bom) {
  // Passes the size explicitly, so sources with zero bytes inside, such as UTF-16 text, arrive
  // whole.
  return text.SetText(bytes.data(), int(bytes.size()), conversion, bom);
}

TEST(EmbeddedTextFileLines, EveryLineEndingSplitsOnce) {
  // Two different ending characters in a row form one ending, in either order, while two equal
  // ones are two endings with an empty line between them. An ending at the very end of the text
  // starts no further line: "A\r\n" gives just "A".
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"A\r\nB", {"A", "B"}},
      {"A\n\rB", {"A", "B"}},
      {"A\nB", {"A", "B"}},
      {"A\rB", {"A", "B"}},
      {"A\r\rB", {"A", "", "B"}},
      {"A\n\nB", {"A", "", "B"}},
      {"A\r\n\r\nB", {"A", "", "B"}},
      {"A\r\n", {"A"}},
      {"\r\n", {""}},
      {"one line without an ending", {"one line without an ending"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    CTestText text;
    ASSERT_TRUE(Set(text, c.text, ConvertNone, BomKeep));
    EXPECT_EQ(c.lines, AllLines(text));
    // The final ending has to be consumed too, or the position would stop short of the length.
    EXPECT_EQ(text.GetLength(), text.GetPosition());
  }
}

TEST(EmbeddedTextFileLines, NullDestinationMeasuresTheNextLine) {
  CTestText text;
  ASSERT_TRUE(Set(text, "Four\r\nSix...", ConvertNone, BomKeep));
  // A null destination only measures: it returns 4 for "Four" and the position stays at 0, so a
  // caller can size a buffer and then read the same line.
  EXPECT_EQ(4, text.ReadLine(nullptr, 0));
  EXPECT_EQ(0, text.GetPosition());
}

TEST(EmbeddedTextFileLines, LongLineIsCutAndItsRestSkipped) {
  // The capacity includes the terminator. With 5, four characters are stored; with 10, the
  // ten-digit line loses its last digit; with 11 it fits whole; with 1 there is room for the
  // terminator alone.
  const struct {
    int capacity;
    int result;
    const char* stored;
  } cases[] = {{5, 4, "0123"}, {1, 0, ""}, {11, 10, "0123456789"}, {10, 9, "012345678"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    CTestText text;
    ASSERT_TRUE(Set(text, "0123456789\r\nnext", ConvertNone, BomKeep));
    char line[16];
    // Filling with 'x' makes a write past the capacity visible. The largest capacity is 11, so the
    // byte checked behind it still lies within the 16.
    memset(line, 'x', sizeof(line));
    EXPECT_EQ(c.result, text.ReadLine(line, c.capacity));
    EXPECT_STREQ(c.stored, line);
    EXPECT_EQ('x', line[c.capacity]) << "nothing written past the capacity";
    // The cut line's remaining digits and its ending are gone, so the next call starts at "next"
    // and not in the middle of the digits.
    EXPECT_EQ(4, text.ReadLine(line, 16));
    EXPECT_STREQ("next", line);
  }
}

TEST(EmbeddedTextFileLines, CapacityZeroWritesNothingButConsumesTheLine) {
  CTestText text;
  ASSERT_TRUE(Set(text, "abc\ndef", ConvertNone, BomKeep));
  char line[4] = {'x', 'x', 'x', 'x'};
  // Unlike a null destination, this consumes the line: "abc" and its line feed move the position
  // to 4. The result is the 0 characters stored, not the line's length.
  EXPECT_EQ(0, text.ReadLine(line, 0));
  EXPECT_EQ('x', line[0]);
  EXPECT_EQ(4, text.GetPosition());
}

TEST(EmbeddedTextFileLines, EndOfTextGivesZeroAndAnEmptyStringAsAnEmptyLineDoes) {
  CTestText text;
  ASSERT_TRUE(Set(text, "a\n\n", ConvertNone, BomKeep));
  char line[4] = "xyz";
  EXPECT_EQ(1, text.ReadLine(line, 4));
  EXPECT_EQ(0, text.ReadLine(line, 4)) << "the empty second line";
  // Only the position tells the empty line from the end of the text, since both return 0 and an
  // empty string.
  EXPECT_EQ(text.GetLength(), text.GetPosition());
  // Refills the buffer, so that the zero found afterwards must come from the call past the end.
  strcpy(line, "xyz");
  EXPECT_EQ(0, text.ReadLine(line, 4)) << "past the end";
  EXPECT_EQ(0, line[0]);
  EXPECT_EQ(text.GetLength(), text.GetPosition());
}

TEST(EmbeddedTextFileLines, ClosedObjectGivesAnEmptyString) {
  CTestText text;
  char line[4] = "abc";
  EXPECT_EQ(0, text.ReadLine(line, 4));
  EXPECT_EQ(0, line[0]);
}

TEST(EmbeddedTextFileConversion, Utf16ToAnsiGivesTheSameLines) {
  CTestText text;
  ASSERT_TRUE(
      Set(text, AsciiToUtf16("This is line 1.\r\nThis is line 2."), ConvertUtf16ToAnsi, BomKeep));
  // Counts 8-bit characters after the conversion: 15 for each line and 2 for the line ending
  // between them.
  EXPECT_EQ(32, text.GetLength());
  EXPECT_EQ((std::vector<std::string>{"This is line 1.", "This is line 2."}), AllLines(text));
}

TEST(EmbeddedTextFileConversion, Utf16MarkIsDroppedOrConverted) {
  // The bytes FF FE are the mark U+FEFF in little-endian order.
  const std::string marked = "\xFF\xFE" + AsciiToUtf16("AB");
  CTestText dropped;
  ASSERT_TRUE(Set(dropped, marked, ConvertUtf16ToAnsi, BomRemove));
  EXPECT_EQ("AB", Held(dropped, dropped.GetLength()));

  // Kept, the mark is converted like any character: its conversion stands
  // in front of the text.
  const WCHAR mark[] = {0xFEFF, 0};
  char converted[8] = {0};
  // What the mark turns into depends on the system's code page, so the expected bytes are computed
  // here. The length -1 makes the count include the terminator, hence the subtraction; a failed
  // call returns 0 and ends up as -1, which the next check catches.
  const int markBytes =
      WideCharToMultiByte(CP_ACP, 0, mark, -1, converted, 8, nullptr, nullptr) - 1;
  ASSERT_GE(markBytes, 0);
  CTestText kept;
  ASSERT_TRUE(Set(kept, marked, ConvertUtf16ToAnsi, BomKeep));
  EXPECT_EQ(std::string(converted) + "AB", Held(kept, kept.GetLength()));
}

TEST(EmbeddedTextFileConversion, AnsiToUtf16CountsCodeUnits) {
  // The length is in code units, with an added mark counting as one: "AB" with its mark has length
  // 3 but takes 6 bytes. Byte 80 in code page 1252 is U+20AC, stored as AC 20. Expected strings
  // with zero bytes inside need an explicit size, or they would end at the first zero.
  const struct {
    const char* label;
    std::string source;
    int bom;
    int length;
    std::string held;
  } cases[] = {
      {"plain", "AB", BomKeep, 2, AsciiToUtf16("AB")},
      {"mark added", "AB", BomAdd, 3, "\xFF\xFE" + AsciiToUtf16("AB")},
      {"mark option 1 has no effect", "AB", BomRemove, 2, AsciiToUtf16("AB")},
      {"code page 1252 letters", "\x80\xE9\x9F", BomKeep, 3,
       std::string("\xAC\x20\xE9\x00\x78\x01", 6)},
      {"undefined bytes become controls", "\x81\x9D", BomKeep, 2,
       std::string("\x81\x00\x9D\x00", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CTestText text;
    ASSERT_TRUE(Set(text, c.source, ConvertAnsiToUtf16, c.bom));
    EXPECT_EQ(c.length, text.GetLength());
    // The two extra bytes are the UTF-16 terminator, which follows the text but is not part of its
    // length.
    EXPECT_EQ(c.held + std::string(2, '\0'), Held(text, int(c.held.size()) + 2));
  }
}

TEST(EmbeddedTextFileConversion, EightBitTextKeepsAddsOrDropsTheMark) {
  // Without a conversion the mark is still the byte pair FF FE, and an added one counts in the
  // length: "Text" grows from 4 to 6. Text also ends at its first zero byte, so five bytes holding
  // "ab", a zero and "cd" leave a length of 2.
  const struct {
    const char* label;
    std::string source;
    int conversion;
    int bom;
    std::string held;
  } cases[] = {
      {"kept", "\xFF\xFEText", ConvertNone, BomKeep, "\xFF\xFEText"},
      {"dropped", "\xFF\xFEText", ConvertNone, BomRemove, "Text"},
      {"added", "Text", ConvertNone, BomAdd, "\xFF\xFEText"},
      {"not added twice", "\xFF\xFEText", ConvertNone, BomAdd, "\xFF\xFEText"},
      {"nothing to drop", "Text", ConvertNone, BomRemove, "Text"},
      {"a lone FF is no mark", "\xFFText", ConvertNone, BomRemove, "\xFFText"},
      {"ends at a zero byte", std::string("ab\0cd", 5), ConvertNone, BomKeep, "ab"},
      {"unknown conversion acts as none", "\xFF\xFEText", 7, BomRemove, "Text"},
      {"unknown option acts as keep", "\xFF\xFEText", ConvertNone, 9, "\xFF\xFEText"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CTestText text;
    ASSERT_TRUE(Set(text, c.source, c.conversion, c.bom));
    EXPECT_EQ(int(c.held.size()), text.GetLength());
    EXPECT_EQ(c.held, Held(text, text.GetLength()));
  }
}

TEST(EmbeddedTextFileConversion, UnterminatedSourceOfOneByteIsSafe) {
  // The byte sits alone in a heap block with no terminator, so a read beyond the size given leaves
  // the block, where an address sanitizer can report it.
  const char* one = new char[1]{'Z'};
  for (int conversion : {ConvertNone, ConvertAnsiToUtf16, ConvertUtf16ToAnsi}) {
    SCOPED_TRACE(conversion);
    CTestText text;
    // For the UTF-16 source a single byte is only half a code unit, yet the call must still
    // succeed.
    EXPECT_TRUE(text.SetText(one, 1, conversion, BomAdd));
    // The lines are discarded; reading them exercises the stored text up to its end and runs the
    // length check in AllLines.
    AllLines(text);
  }
  delete[] one;
}

TEST(EmbeddedTextFileSetText, RefusesMissingBytesAndChangesNothing) {
  CTestText text;
  ASSERT_TRUE(Set(text, "kept", ConvertNone, BomKeep));
  EXPECT_FALSE(text.SetText(nullptr, 4, ConvertNone, BomKeep));
  EXPECT_FALSE(text.SetText("x", 0, ConvertNone, BomKeep));
  EXPECT_FALSE(text.SetText("x", -1, ConvertNone, BomKeep));
  // AllLines starts at the current position, so this shows that the refused calls changed neither
  // the text nor the position.
  EXPECT_EQ((std::vector<std::string>{"kept"}), AllLines(text));
}

TEST(EmbeddedTextFileSetText, SecondTextReplacesTheFirst) {
  CTestText text;
  ASSERT_TRUE(Set(text, "first\nline", ConvertNone, BomKeep));
  char line[8];
  // Moves the position to 6, which is also the length of "second". If the position survived the
  // next SetText, AllLines would see the end at once and return nothing.
  text.ReadLine(line, 8);
  ASSERT_TRUE(Set(text, "second", ConvertNone, BomKeep));
  EXPECT_EQ(0, text.GetPosition());
  EXPECT_EQ((std::vector<std::string>{"second"}), AllLines(text));
}

TEST(EmbeddedTextFileSetText, ByteLevelCallsRefuseAText) {
  CTestText text;
  ASSERT_TRUE(Set(text, "abc", ConvertNone, BomKeep));
  char destination[4] = "xyz";
  EXPECT_EQ(0, text.Read(destination, 4));
  // The refused read still terminates the destination, so a caller who ignores the result finds an
  // empty string and not old content.
  EXPECT_EQ(0, destination[0]);
  EXPECT_EQ(nullptr, text.DetachBuffer());
  EXPECT_EQ(nullptr, text.DuplicateBuffer());
  EXPECT_EQ(2, text.Seek(2, 0)) << "seeking works on the text";
  EXPECT_EQ(1, text.ReadLine(destination, 4));
  EXPECT_STREQ("c", destination);
}

// Bytes attached to a text object stay the caller's, whatever the object
// does next (the sanitizers see a wrong release); a text it owned is
// released when bytes are attached.
TEST(EmbeddedTextFileOwnership, AttachedBytesAreNeverReleasedAsText) {
  // Declared outside both blocks so that it outlives every object it is attached to. It lies on
  // the stack, so releasing it would be an error.
  BYTE bytes[] = {'a', 'b', 'c'};
  {
    CTestText text;
    ASSERT_TRUE(Set(text, "owned", ConvertNone, BomKeep));
    text.AttachBuffer(bytes, 3);
    // Attaching gives up the owned text at once; the object never holds text and attached bytes
    // together.
    EXPECT_EQ(nullptr, text.Text());
    ASSERT_TRUE(Set(text, "next", ConvertNone, BomKeep));
    EXPECT_EQ((std::vector<std::string>{"next"}), AllLines(text));
  }
  {
    CEmbeddedTextFile source;
    CEmbeddedTextFile target;
    ASSERT_TRUE(Set(source, "copied", ConvertNone, BomKeep));
    target.AttachBuffer(bytes, 3);
    // Here the assignment, not SetText, replaces the attached bytes, and it must let go of them
    // without releasing them.
    target = source;
    EXPECT_EQ((std::vector<std::string>{"copied"}), AllLines(target));
  }
  // By now all the objects are destroyed, so this covers their destructors as well.
  EXPECT_EQ(0, memcmp(bytes, "abc", 3));
}

TEST(EmbeddedTextFileCopy, OwnedTextIsCopiedAndOutlivesItsSource) {
  CEmbeddedTextFile copy;
  {
    // Held by pointer in an inner block, so that the source is gone before the copy's lines are
    // read. A copy that shared the source's memory would then read released text.
    auto source = std::make_unique<CEmbeddedTextFile>();
    ASSERT_TRUE(Set(*source, "one\r\ntwo", ConvertNone, BomAdd));
    char line[8];
    source->ReadLine(line, 8);
    copy = *source;
    // The source has already read a line, but its position is not copied; the copy starts at the
    // front.
    EXPECT_EQ(0, copy.GetPosition());
    EXPECT_EQ(source->GetLength(), copy.GetLength());
  }
  // With ConvertNone the added mark is ordinary text, so it comes back at the start of the first
  // line.
  EXPECT_EQ((std::vector<std::string>{"\xFF\xFEone", "two"}), AllLines(copy));
}

TEST(EmbeddedTextFileCopy, ReplacesTheTargetsOwnText) {
  CEmbeddedTextFile source;
  CEmbeddedTextFile target;
  ASSERT_TRUE(Set(source, "new", ConvertNone, BomKeep));
  ASSERT_TRUE(Set(target, "old text", ConvertNone, BomKeep));
  target = source;
  EXPECT_EQ((std::vector<std::string>{"new"}), AllLines(target));
  target = target;  // the same text: nothing happens
  // An assignment that released the target's text before copying would have lost it here.
  EXPECT_EQ(3, target.GetLength());
}

// The source holds attached bytes, which are not text: the copy gets no
// text, neither the bytes nor the text the source had before, and shares
// nothing that either object could release.
TEST(EmbeddedTextFileCopy, CopyOfAnObjectHoldingAttachedBytesHasNoText) {
  BYTE bytes[] = {'a', 'b', 'c'};
  CTestText source;
  CTestText target;
  ASSERT_TRUE(Set(source, "was text", ConvertNone, BomKeep));
  source.AttachBuffer(bytes, 3);
  ASSERT_TRUE(Set(target, "old", ConvertNone, BomKeep));
  target = source;
  // The target's earlier "old" is gone as well: assigning from an object without text clears the
  // target instead of leaving it alone.
  EXPECT_EQ(nullptr, target.Text());
  char line[4] = "xyz";
  EXPECT_EQ(0, target.ReadLine(line, 4));
  EXPECT_EQ(0, line[0]);
  // Closing both objects gives each the chance to release what it holds; the bytes must come
  // through unchanged.
  target.Close();
  source.Close();
  EXPECT_EQ(0, memcmp(bytes, "abc", 3));
}

TEST(EmbeddedTextFileCopy, CopyOfAnObjectWithoutTextHasNoText) {
  CEmbeddedTextFile empty;
  CEmbeddedTextFile target;
  ASSERT_TRUE(Set(target, "old", ConvertNone, BomKeep));
  target = empty;
  char line[4] = "xyz";
  // After such a copy the target reads like a closed object: length 0 and an empty string, with
  // nothing left of "old".
  EXPECT_EQ(0, target.ReadLine(line, 4));
  EXPECT_EQ(0, line[0]);
}

}  // namespace
