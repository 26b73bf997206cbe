// End-to-end tests of the real PandrelPt3.exe: started as its own process
// and worked through window messages as a person would with mouse and
// keyboard, with the log read back line by line, colours included.
#include "app/DefaultPassPhrase.h"
#include "tests/app/DemoProgram.h"
#include "tests/app/ExpectedLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

// Drives the program through its control IDs and compares the lines its log gained with lines put
// together here. The fixture starts a process for each test; a test then sets texts or the match
// mode, clicks through Run or RunAnswering, and gets back the lines added since the click.
// FindLines, ViewLines and MemberText build the expected side from shared pieces such as Opening
// and Closing. Commands that open a message box must go through RunAnswering, since Run reports a
// failure for them. What is typed or switched stays in force for later clicks of the same test.
void PrintTo(const LogLine& line, std::ostream* out) { *out << Describe(Lines{line}); }

namespace {

// These must equal the IDs the running dialog gives its controls, as every click, text and state
// query finds its window by them.
const int kListEntries = 1006;
const int kFindEntries = 1007;
const int kViewContents = 1008;
const int kFindText = 1009;
const int kEntryIndex = 1010;
const int kMatchMode = 1011;
const int kUseEncrypted = 1012;
const int kKey = 1013;
const int kKeyLabel = 1014;
const int kResetKey = 1015;

const char* const kDefaultKey = PANDREL_DEFAULT_PASSPHRASE;

class DemoProgramTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so the tests can use m_program
  // without checking that it runs.
  void SetUp() override { ASSERT_TRUE(m_program.Start()) << "the program did not start"; }

  // Clicks a button and returns the lines its command added to the log.
  Lines Run(int id) {
    // The count before the click is also the index of the first new line, which holds as long as
    // the command takes no earlier lines out of the log.
    const int before = m_program.LogCount();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns lines.
    EXPECT_TRUE(m_program.Click(id)) << "the click did not end, or opened a message box";
    return m_program.LinesFrom(before);
  }
  // Clicks a button that must open one message box; returns its text and
  // puts the lines the command added into `lines`.
  std::string RunAnswering(int id, Lines& lines) {
    const int before = m_program.LogCount();
    std::string text;
    EXPECT_TRUE(m_program.ClickAnsweringMessageBox(id, text))
        << "no message box, or the click did not end";
    lines = m_program.LinesFrom(before);
    return text;
  }
  bool Enabled(int id) const { return IsWindowEnabled(m_program.Control(id)) != FALSE; }
  bool Checked() const {
    return SendMessageW(m_program.Control(kUseEncrypted), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }

  // gtest builds a new fixture object for each test, so a changed key, mode or index does not
  // carry over to the next one.
  CDemoProgram m_program;
};

// Ends without a semicolon so that a caller can stream a further note after it, as the default
// index check does.
#define EXPECT_LINES(expected, actual)                             \
  EXPECT_EQ(expected, actual) << "expected:\n"                     \
                              << Describe(expected) << "actual:\n" \
                              << Describe(actual)

std::string ComboItem(HWND combo, int index) {
  wchar_t text[64] = {0};
  // The buffer belongs to this process and the combo box to another; Windows copies the text
  // across because CB_GETLBTEXT is a system message below WM_USER.
  SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  // Narrows each wide character to one char, which keeps the text intact only for ASCII such as
  // the mode names.
  return std::string(text, text + wcslen(text));
}

// Pixels of the prompt's grey inside a window, read from the screen.  The
// dialog is raised above any other test's window first.
int PromptPixels(HWND hwnd) {
  SetWindowPos(GetAncestor(hwnd, GA_ROOT), HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Has the window painted now, so that the pixels read below are not those of a window that
  // covered it before.
  RedrawWindow(hwnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
  RECT rect;
  GetWindowRect(hwnd, &rect);
  HDC screen = GetDC(NULL);
  int count = 0;
  // GetWindowRect gives screen coordinates, which fit the screen DC as they are. Only exact
  // matches count, so pixels blended by font smoothing are left out and callers should ask for
  // more than zero rather than a fixed number.
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
      if (GetPixel(screen, x, y) == RGB(119, 121, 118)) ++count;
  ReleaseDC(NULL, screen);
  return count;
}

TEST_F(DemoProgramTest, StartsInEncryptedModeWithTheDefaultKeyAndThreeBlueLines) {
  EXPECT_TRUE(Checked());
  EXPECT_TRUE(Enabled(kKeyLabel));
  EXPECT_TRUE(Enabled(kKey));
  EXPECT_TRUE(Enabled(kResetKey));
  EXPECT_EQ(kDefaultKey, m_program.Text(kKey));
  EXPECT_NE(0, GetWindowLongW(m_program.Control(kKey), GWL_STYLE) & ES_PASSWORD)
      << "the pass phrase shows";

  EXPECT_EQ("", m_program.Text(kFindText)) << "the prompt reads as no text";
  // The other process paints in its own time, so the check repeats until the grey shows.
  EXPECT_TRUE(WaitFor([&] { return PromptPixels(m_program.Control(kFindText)) > 0; }, 5000))
      << "no grey prompt in the search box";

  HWND combo = m_program.Control(kMatchMode);
  ASSERT_EQ(3, SendMessageW(combo, CB_GETCOUNT, 0, 0));
  EXPECT_EQ("Prefix", ComboItem(combo, 0));
  EXPECT_EQ("Suffix", ComboItem(combo, 1));
  EXPECT_EQ("Anywhere", ComboItem(combo, 2));
  EXPECT_EQ(0, SendMessageW(combo, CB_GETCURSEL, 0, 0));

  HWND index = m_program.Control(kEntryIndex);
  EXPECT_EQ("1", m_program.Text(kEntryIndex));
  EXPECT_EQ(ES_RIGHT | ES_NUMBER, GetWindowLongW(index, GWL_STYLE) & (ES_RIGHT | ES_NUMBER));
  // EM_GETMARGINS returns the left margin in the low word and the right one in the high word: 2
  // pixels each.
  EXPECT_EQ(MAKELONG(2, 2), SendMessageW(index, EM_GETMARGINS, 0, 0));

  const Lines expected = {Heading("Pandrel Part 3  v1.0"), Heading(""),
                          Heading("Switching to encrypted resource")};
  // Reads from index 0, so any line logged before these three fails the test too.
  EXPECT_LINES(expected, m_program.LinesFrom(0));

  // GetFocus sees only the calling thread's windows, so the focus is asked for by the program's
  // thread ID. The call fails unless cbSize is set.
  GUITHREADINFO info;
  ZeroMemory(&info, sizeof(info));
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetGUIThreadInfo(m_program.ThreadId(), &info));
  EXPECT_EQ(m_program.Control(kListEntries), info.hwndFocus) << "the first control has the focus";
}

TEST_F(DemoProgramTest, ListsTheArchiveInBothModesAndSwitchesBetweenThem) {
  EXPECT_LINES(Listing(true), Run(kListEntries));

  const Lines toPlain = {Heading(""), Heading("Switching to decrypted resource")};
  EXPECT_LINES(toPlain, Run(kUseEncrypted));
  EXPECT_FALSE(Checked());
  EXPECT_FALSE(Enabled(kKeyLabel));
  EXPECT_FALSE(Enabled(kKey));
  EXPECT_FALSE(Enabled(kResetKey));
  EXPECT_LINES(Listing(false), Run(kListEntries));

  const Lines toEncrypted = {Heading(""), Heading("Switching to encrypted resource")};
  EXPECT_LINES(toEncrypted, Run(kUseEncrypted));
  EXPECT_TRUE(Enabled(kKeyLabel));
  EXPECT_TRUE(Enabled(kKey));
  EXPECT_TRUE(Enabled(kResetKey));
  EXPECT_LINES(Listing(true), Run(kListEntries));
}

// `mode` is the combo box index that gets selected and `modeName` the word the log prints for it,
// so the two must agree. `members` is in the order the log lists them.
struct FindCase {
  const char* text;
  int mode;
  const char* modeName;
  std::vector<int> members;  // empty: nothing found
};

Lines FindLines(const FindCase& c, bool encrypted) {
  const std::string looking =
      std::string("\tLooking for entries matching '") + c.text + "' (" + c.modeName + ")";
  Lines lines =
      Headings("=== Finding zip entries ===") + Lines{StepLine(looking)} + Opening(encrypted);
  char text[160];
  for (int member : c.members) {
    // The index is padded to four places: member 7 gives two tabs, three blanks and "7:".
    std::snprintf(text, sizeof(text), "\t\t%4d:\t%s", member, MemberName(member));
    lines.push_back(StepLine(text));
  }
  if (c.members.empty()) {
    // The last mode reads without "as": "Cannot locate 'xyz' anywhere", but "Cannot locate 'temp3'
    // as prefix".
    std::snprintf(text, sizeof(text),
                  c.mode == 2 ? "\t\tCannot locate '%s' %s" : "\t\tCannot locate '%s' as %s",
                  c.text, c.modeName);
    lines.push_back(FailureLine(text));
  } else {
    std::snprintf(text, sizeof(text), "\tFound %d entries matching '%s' (%s)",
                  static_cast<int>(c.members.size()), c.text, c.modeName);
    lines.push_back(SuccessLine(text));
  }
  return lines + Closing();
}

TEST_F(DemoProgramTest, FindsBySuffixAnywhereAndPrefixInBothModes) {
  // The last case shows that a prefix is matched against the member's whole path, directories
  // included, not against its file name alone.
  const FindCase cases[] = {
      {".TXT", 1, "suffix", {1, 4, 5, 6, 7, 8, 9}},
      {"test2", 2, "anywhere", {2, 3, 4, 5, 6, 7, 8}},
      {"temp3", 0, "prefix", {}},
      {"xyz", 2, "anywhere", {}},
      {"test files/temp1/test2/t", 0, "prefix", {3, 4, 5, 6, 7, 8}},
  };
  for (bool encrypted : {true, false}) {
    // The program starts in encrypted mode, so one click before the second round's cases is
    // enough; a click in each case would switch back and forth.
    if (!encrypted) Run(kUseEncrypted);
    for (const FindCase& c : cases) {
      SCOPED_TRACE(std::string(c.text) + (encrypted ? " encrypted" : " plain"));
      m_program.SetText(kFindText, c.text);
      m_program.SetMatchMode(c.mode);
      EXPECT_LINES(FindLines(c, encrypted), Run(kFindEntries));
    }
  }
}

TEST_F(DemoProgramTest, FindWithoutSearchTextAsksForOneAndLogsNothing) {
  Lines lines;
  EXPECT_EQ("Please enter a file or directory to find.", RunAnswering(kFindEntries, lines));
  // No heading either: the search text is checked before anything is logged, unlike the index in a
  // view, which is refused after the opening lines.
  EXPECT_LINES(Lines(), lines);
}

// Expects the encrypted opening, so it suits only tests that leave the check box as it was at the
// start.
Lines ViewLines(int index, const Lines& body) {
  char title[64];
  std::snprintf(title, sizeof(title), "=== Displaying zip entry %d ===", index);
  return Headings(title) + Opening(true) + body;
}

Lines MemberText(int index, int lineCount) {
  char text[160];
  std::snprintf(text, sizeof(text), "\tOpened entry %d: '%s'", index, MemberName(index));
  Lines lines = {SuccessLine(text)};
  for (int i = 1; i <= lineCount; ++i) {
    std::snprintf(text, sizeof(text), "\t\t%d:  length=15  <This is line %d.>", i, i);
    lines.push_back(StepLine(text));
  }
  return lines + Closing();
}

TEST_F(DemoProgramTest, ViewsFilesLineByLineAndRefusesDirectories) {
  EXPECT_LINES(ViewLines(1, MemberText(1, 1)), Run(kViewContents)) << "the default index";

  struct {
    int index;
    int lines;
  } files[] = {{5, 2}, {6, 3}, {9, 1}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.index);
    m_program.SetText(kEntryIndex, std::to_string(file.index));
    EXPECT_LINES(ViewLines(file.index, MemberText(file.index, file.lines)), Run(kViewContents));
  }
  for (int directory : {0, 2, 3, 10}) {
    SCOPED_TRACE(directory);
    m_program.SetText(kEntryIndex, std::to_string(directory));
    // A directory gets the failure line in place of the "Opened entry" line, and the archive is
    // still closed after it.
    const Lines body =
        Lines{FailureLine("\t\tEntry " + std::to_string(directory) + " is a directory")} +
        Closing();
    EXPECT_LINES(ViewLines(directory, body), Run(kViewContents));
  }
}

TEST_F(DemoProgramTest, ViewOutsideTheMembersAsksForANumberAfterTheOpeningLines) {
  // 11 is the first number past the last member, 10. "-1" can be tested because SetText does not
  // pass through the digit filter that typed characters meet.
  for (const char* index : {"11", "4000", "-1"}) {
    SCOPED_TRACE(index);
    m_program.SetText(kEntryIndex, index);
    Lines lines;
    EXPECT_EQ("Please enter a number between 0 and 10", RunAnswering(kViewContents, lines));
    // The empty body means that the log stops after the opening lines, with no closing ones.
    EXPECT_LINES(ViewLines(atoi(index), Lines()), lines);
  }
  // The program still works afterwards.
  EXPECT_LINES(Listing(true), Run(kListEntries));
}

TEST_F(DemoProgramTest, ViewWithAnEmptyIndexWarnsAndRunsOnWithTheLastIndex) {
  m_program.SetText(kEntryIndex, "");
  Lines lines;
  const std::string warning = RunAnswering(kViewContents, lines);
  // Only the presence of a warning is checked, not its wording; the lines then show entry 1, the
  // index held since the start.
  EXPECT_FALSE(warning.empty());
  EXPECT_LINES(ViewLines(1, MemberText(1, 1)), lines);
}

TEST_F(DemoProgramTest, WrongOrEmptyPassPhraseFindsNoMembersButStillCloses) {
  for (const char* key : {"wrong pass phrase", ""}) {
    SCOPED_TRACE(std::string("key '") + key + "'");
    m_program.SetText(kKey, key);
    EXPECT_LINES(Headings("=== Listing zip entries ===") + WrongKeyBody(), Run(kListEntries));

    // With the right key this search finds members 2 to 8, so finding none here comes from the key
    // and not from the text.
    m_program.SetText(kFindText, "test2");
    m_program.SetMatchMode(2);
    const Lines find = Headings("=== Finding zip entries ===") +
                       Lines{StepLine("\tLooking for entries matching 'test2' (anywhere)")} +
                       WrongKeyBody();
    EXPECT_LINES(find, Run(kFindEntries));

    // The index box still holds 1, a valid entry. Run also checks that no message box opens, so a
    // wrong key is reported in the log alone.
    EXPECT_LINES(Headings("=== Displaying zip entry 1 ===") + WrongKeyBody(), Run(kViewContents));
  }
}

TEST_F(DemoProgramTest, ResetKeyRestoresTheDefaultAndTheLastExchangedValues) {
  m_program.SetText(kKey, "something else");
  m_program.SetText(kFindText, "temp");
  m_program.SetText(kEntryIndex, "7");
  // No command ran since the start, so the last exchanged values are the initial ones: no search
  // text and index 1.
  EXPECT_LINES(Lines(), Run(kResetKey)) << "Reset Key logs nothing";
  EXPECT_EQ(kDefaultKey, m_program.Text(kKey));
  EXPECT_EQ("", m_program.Text(kFindText));
  EXPECT_EQ("1", m_program.Text(kEntryIndex));
  // Shows that the restored key also opens the archive, beyond being displayed.
  EXPECT_LINES(Listing(true), Run(kListEntries));
}

// Keys go through the dialog's message loop, which gives Enter to the
// default button from an edit box or the check box, and to the button
// itself from a push button.
TEST_F(DemoProgramTest, EnterRunsTheDefaultButtonFromAnEditAndAButtonFromItself) {
  struct {
    int from;
    Lines expected;
  } cases[] = {
      {kFindText, Listing(true)},
      {kUseEncrypted, Listing(true)},
      {kViewContents, ViewLines(1, MemberText(1, 1))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    const int before = m_program.LogCount();
    const int expectedCount = before + static_cast<int>(c.expected.size());
    // As Tab would, through the dialog.
    SendMessageW(m_program.Dialog(), WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(m_program.Control(c.from)), TRUE);
    // Posted, not sent: a sent key would go straight to the control's window procedure and pass by
    // the message loop that turns Enter into a button click.
    PostMessageW(m_program.Control(c.from), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageW(m_program.Control(c.from), WM_KEYUP, VK_RETURN, 0xC01C0001);
    // Posting returns at once, so the test waits for the expected number of lines. More lines than
    // that also end the wait, and the comparison then fails on them.
    ASSERT_TRUE(WaitFor([&] { return m_program.LogCount() >= expectedCount; }));
    EXPECT_LINES(c.expected, m_program.LinesFrom(before));
  }
}

TEST_F(DemoProgramTest, IndexBoxTakesOnlyDigitsWhenTyped) {
  m_program.SetText(kEntryIndex, "");
  // WM_CHAR takes the path of typed input, where ES_NUMBER applies. Had 'x' or '-' been accepted,
  // the text would never become "42" and the wait would run out.
  for (wchar_t c : {L'4', L'x', L'-', L'2'})
    PostMessageW(m_program.Control(kEntryIndex), WM_CHAR, c, 1);
  EXPECT_TRUE(WaitFor([&] { return m_program.Text(kEntryIndex) == "42"; }))
      << m_program.Text(kEntryIndex);
}

TEST_F(DemoProgramTest, ClosingTheDialogEndsTheProcess) {
  // The same command as Close in the window's system menu; posting it keeps the test from blocking
  // while the dialog shuts down.
  PostMessageW(m_program.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(m_program.WaitForExit(20000));
}

}  // namespace
