/*
 * Builds the lines a test expects, as vectors in logging order. The style functions each fix one
 * text colour through Make, the group functions return runs of such lines, and operator+ joins the
 * runs. Listing and WrongKeyBody share Opening and Closing, so a wording change there reaches
 * both. Describe turns a run back into readable text.
 */
#include "tests/app/ExpectedLog.h"

#include "tools/fixtures/DemoArchive.h"

#include <cstdio>

namespace {

LogLine Make(int colour, const std::string& text) {
  // The values go in by position, so this depends on the member order of LogLine; 1 is the White
  // background.
  LogLine line = {colour, 1, text};
  return line;
}

}  // namespace

LogLine Heading(const std::string& text) { return Make(kBlue, text); }
LogLine StepLine(const std::string& text) { return Make(kBlack, text); }
LogLine SuccessLine(const std::string& text) { return Make(kGreen, text); }
LogLine FailureLine(const std::string& text) { return Make(kRed, text); }

const char* MemberName(int index) { return DemoMembers()[index].name; }

Lines Headings(const std::string& title) { return {Heading(""), Heading(title)}; }

Lines Opening(bool encrypted) {
  if (encrypted)
    return {StepLine("\tOpening encrypted resource IDU_ENC"),
            SuccessLine("\tEncrypted resource opened OK"), SuccessLine("\tZip resource opened OK")};
  return {StepLine("\tOpening unencrypted resource IDU_ZIP"),
          SuccessLine("\tZip resource opened OK")};
}

Lines Closing() { return {SuccessLine("\tZip resource closed")}; }

Lines Listing(bool encrypted) {
  Lines lines = Headings("=== Listing zip entries ===") + Opening(encrypted);
  lines.push_back(SuccessLine("\tZip resource contains 11 entries"));
  for (int i = 0; i < 11; ++i) {
    // Index 3, for example, gives two tabs, "   3:", a tab, "Dir", a tab and the member's name.
    const bool directory = i == 0 || i == 2 || i == 3 || i == 10;
    char text[128];
    std::snprintf(text, sizeof(text), "\t\t%4d:\t%s\t%s", i, directory ? "Dir" : "File",
                  MemberName(i));
    lines.push_back(StepLine(text));
  }
  return lines + Closing();
}

Lines WrongKeyBody() {
  return Opening(true) + Lines{FailureLine("\tZip resource contains -1 entries, incorrect count")} +
         Closing();
}

Lines operator+(Lines first, const Lines& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::string Describe(const Lines& lines) {
  std::string text;
  for (const LogLine& line : lines) {
    char colours[32];
    std::snprintf(colours, sizeof(colours), "  [%d/%d] ", line.text, line.back);
    text += colours;
    // Tabs are spelled out so that a difference in indentation shows: StepLine("\tX") prints as "
    // [0/1] \tX".
    for (char c : line.line) text += c == '\t' ? std::string("\\t") : std::string(1, c);
    text += "\n";
  }
  return text;
}
