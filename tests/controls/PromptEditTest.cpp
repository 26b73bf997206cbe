// The prompt edit in a real edit control: the grey prompt on screen, what
// readers of the text see while it shows, and the key, mouse, focus and
// text events that end it for good.
#include "tests/controls/TestDialog.h"
#include "tests/controls/TestSupport.h"

#include <string>

namespace {

// The default prompt has 17 characters and the find prompt 27; several tests compare these lengths
// with what WM_GETTEXTLENGTH returns.
const char DefaultPrompt[] = "<Enter text here>";
const char FindPrompt[] = "<Enter file/directory name>";
// Pixel counts match exact colours only, so this must equal the colour the control draws with, to
// the last digit.
const COLORREF PromptGrey = RGB(119, 121, 118);

class PromptEditTest : public DialogTest {
 protected:
  HWND Edit() const { return Dlg().m_edtFind.GetSafeHwnd(); }

  // The buffer starts full of '#', so a read that reports a length but writes no NUL there ends in
  // "<unterminated>" and fails the comparison, even when the reported length is 0.
  std::string Text() const {
    char szText[256];
    memset(szText, '#', sizeof(szText));
    const int n = ::GetWindowTextA(Edit(), szText, sizeof(szText));
    return std::string(szText, n >= 0 ? n : 0) + (szText[n] == '\0' ? "" : "<unterminated>");
  }
  // While the prompt shows, this gives the prompt's length although Text() reads empty.
  int TextLength() const {
    return static_cast<int>(::SendMessageA(Edit(), WM_GETTEXTLENGTH, 0, 0));
  }
  // What the edit control itself holds, past the prompt filter.
  std::string Shown() const {
    // The class still names the edit control's own window procedure, while the subclass has
    // replaced only the window's. Calling it directly therefore reads the real content.
    // CallWindowProc is needed because the value may be a handle and not a plain function address.
    char szText[256] = "";
    ::CallWindowProcA(reinterpret_cast<WNDPROC>(::GetClassLongPtrA(Edit(), GCLP_WNDPROC)), Edit(),
                      WM_GETTEXT, sizeof(szText), reinterpret_cast<LPARAM>(szText));
    return szText;
  }
  // Tells three states apart: the prompt reads "" with a length above 0, an emptied box reads ""
  // with length 0, and real text does not read empty.
  bool PromptShows() const { return Text().empty() && TextLength() > 0; }
};

TEST_F(PromptEditTest, PromptIsDrawnGreyAndReadsAsEmpty) {
  EXPECT_EQ("", Text());
  EXPECT_EQ(static_cast<int>(strlen(DefaultPrompt)), TextLength());
  EXPECT_EQ(DefaultPrompt, Shown());

  // A new prompt set while the old one shows must replace it in the control at once, so the length
  // goes from 17 to 27.
  Dlg().m_edtFind.SetPromptText(FindPrompt);
  EXPECT_EQ("", Text());
  EXPECT_EQ(static_cast<int>(strlen(FindPrompt)), TextLength());
  EXPECT_EQ(FindPrompt, Shown());
  // A buffer sized from the length still reads empty.
  char szText[64];
  // Filled first, so that the NUL checked below can only come from the call.
  memset(szText, '#', sizeof(szText));
  EXPECT_EQ(0, static_cast<int>(::SendMessageA(Edit(), WM_GETTEXT, TextLength() + 1,
                                               reinterpret_cast<LPARAM>(szText))));
  EXPECT_EQ('\0', szText[0]);
  EXPECT_EQ(
      0, static_cast<int>(::SendMessageA(Edit(), WM_GETTEXT, 0, reinterpret_cast<LPARAM>(szText))));

  const WindowPixels pixels(Edit());
  // A loose lower bound, since the number of glyph pixels depends on the font.
  EXPECT_GT(pixels.Count(PromptGrey), 30);
  EXPECT_EQ(0, pixels.Count(RGB(0, 0, 0)));
  EXPECT_GT(pixels.Count(::GetSysColor(COLOR_WINDOW)), pixels.Width() * pixels.Height() / 2);
}

// The key press ends the prompt and empties the box, then WM_CHAR inserts the letter. Both are
// sent directly and skip the message loop, so no TranslateMessage makes the character from the
// key.
TEST_F(PromptEditTest, TypedTextIsDrawnInTheNormalColour) {
  ::SendMessageA(Edit(), WM_KEYDOWN, 'W', 0);
  ::SendMessageA(Edit(), WM_CHAR, 'W', 0);
  EXPECT_EQ("W", Text());
  const WindowPixels pixels(Edit());
  EXPECT_EQ(0, pixels.Count(PromptGrey));
  EXPECT_GT(pixels.Count(::GetSysColor(COLOR_WINDOWTEXT)), 5);
}

// One event each, from the prompt state: does the prompt end, and what is
// the text afterwards.
struct EventCase {
  const char* pszName;
  // A plain function pointer, so the lambdas in the table capture nothing and get both windows as
  // arguments.
  void (*pfnEvent)(HWND hDialog, HWND hEdit);
  // When true, the control itself must hold pszTextAfter; when false, it must still hold the
  // default prompt.
  bool bPromptEnds;
  const char* pszTextAfter;  // read through WM_GETTEXT
};

// WM_SETFOCUS names the window that loses the focus, so hFrom takes it first to become the
// reported source. With NULL no window has the focus and none is reported.
void Focus(HWND hFrom, HWND hTo) {
  ::SetFocus(hFrom);
  ::SetFocus(hTo);
}

// For focus events the source decides: another control ends the prompt, while the dialog, the box
// itself or no window leaves it. For text events the content decides: empty, null and the prompt's
// own text leave it.
const EventCase s_aEventCases[] = {
    {"Shift alone", [](HWND, HWND h) { ::SendMessageA(h, WM_KEYDOWN, VK_SHIFT, 0); }, true, ""},
    {"a typed key lands in the emptied box",
     [](HWND, HWND h) {
       ::SendMessageA(h, WM_KEYDOWN, 'K', 0);
       ::SendMessageA(h, WM_CHAR, 'k', 0);
     },
     true, "k"},
    {"left button",
     [](HWND, HWND h) {
       ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
       ::SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
     },
     true, ""},
    {"middle button",
     [](HWND, HWND h) { ::SendMessageA(h, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(3, 3)); }, true,
     ""},
    {"right button",
     [](HWND, HWND h) { ::SendMessageA(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3)); }, true,
     ""},
    {"focus from another control",
     [](HWND d, HWND h) { Focus(::GetDlgItem(d, IDC_TEST_BUTTON), h); }, true, ""},
    // The dialog hands the focus on at once, so its own is sent.
    {"focus from the dialog",
     [](HWND d, HWND h) { ::SendMessageA(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(d), 0); }, false,
     ""},
    {"focus from itself",
     [](HWND, HWND h) { ::SendMessageA(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(h), 0); }, false,
     ""},
    {"focus from nowhere", [](HWND, HWND h) { Focus(NULL, h); }, false, ""},
    {"empty text set", [](HWND, HWND h) { EXPECT_TRUE(::SetWindowTextA(h, "")); }, false, ""},
    {"null text set", [](HWND, HWND h) { EXPECT_EQ(TRUE, ::SendMessageA(h, WM_SETTEXT, 0, 0)); },
     false, ""},
    {"the prompt itself set", [](HWND, HWND h) { ::SetWindowTextA(h, DefaultPrompt); }, false, ""},
    {"another text set", [](HWND, HWND h) { ::SetWindowTextA(h, "typed"); }, true, "typed"},
};

TEST_F(PromptEditTest, EventsThatEndThePromptAndThoseThatDoNot) {
  for (const EventCase& c : s_aEventCases) {
    SCOPED_TRACE(c.pszName);
    // An ended prompt does not come back, so each case needs a new dialog. The window handle
    // changes with it, which is why Edit() is asked again afterwards.
    Reopen();
    ASSERT_TRUE(PromptShows());

    c.pfnEvent(Dialog(), Edit());
    EXPECT_EQ(c.pszTextAfter, Text());
    // An empty read alone cannot tell a kept prompt from an emptied box: "Shift alone" and "focus
    // from nowhere" both read "", but only the second still shows the prompt.
    EXPECT_EQ(!c.bPromptEnds, PromptShows());
    EXPECT_EQ(c.bPromptEnds ? std::string(c.pszTextAfter) : std::string(DefaultPrompt), Shown());

    // Leaving the box never brings the prompt back.
    ::SetFocus(::GetDlgItem(Dialog(), IDC_TEST_BUTTON));
    EXPECT_EQ(!c.bPromptEnds, PromptShows());
  }
}

TEST_F(PromptEditTest, FocusFromNowherePutsTheCaretAfterThePrompt) {
  Focus(NULL, Edit());
  DWORD dwStart = 0;
  DWORD dwEnd = 0;
  ::SendMessageA(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart),
                 reinterpret_cast<LPARAM>(&dwEnd));
  // Equal start and end, both 17, mean a caret behind the last character with nothing selected.
  EXPECT_EQ(strlen(DefaultPrompt), dwStart);
  EXPECT_EQ(strlen(DefaultPrompt), dwEnd);
}

// An empty prompt ends the prompt state without clearing the control, so the old prompt turns into
// ordinary text that readers now see.
TEST_F(PromptEditTest, EmptyPromptKeepsTheOldPromptAsContent) {
  Dlg().m_edtFind.SetPromptText("");
  EXPECT_EQ(DefaultPrompt, Text());
  // Over for good: a new prompt is stored but not shown.
  Dlg().m_edtFind.SetPromptText(FindPrompt);
  EXPECT_EQ(DefaultPrompt, Text());
  // With the prompt state over, this really empties the box; in the next test the same call leaves
  // the prompt showing.
  Dlg().m_edtFind.SetEditText("");
  EXPECT_EQ("", Text());
}

TEST_F(PromptEditTest, SetEditTextFollowsTheSameRules) {
  CPromptEdit& edit = Dlg().m_edtFind;
  edit.SetEditText("");
  EXPECT_TRUE(PromptShows());
  edit.SetEditText(DefaultPrompt);
  EXPECT_TRUE(PromptShows());
  // Comes last because it ends the prompt, which the two calls before it must leave in place.
  edit.SetEditText("12");
  EXPECT_EQ("12", Text());
  EXPECT_FALSE(PromptShows());
}

TEST_F(PromptEditTest, TemplateTextIsReplacedByThePrompt) {
  // The index box of the template shows the prompt too.
  const HWND hIndex = Dlg().m_edtIndex.GetSafeHwnd();
  // A length of 17 together with a read of 0 characters is the same pair of answers that
  // PromptShows looks for in the find box.
  EXPECT_EQ(static_cast<int>(strlen(DefaultPrompt)),
            static_cast<int>(::SendMessageA(hIndex, WM_GETTEXTLENGTH, 0, 0)));
  char szText[32] = "x";
  EXPECT_EQ(0, ::GetWindowTextA(hIndex, szText, sizeof(szText)));
}

}  // namespace
