// The link label on a real static control: its size after subclassing, the
// colours and fonts as the real cursor moves over it and away, the hand
// cursor, the tooltip, and clicks that open, fail and notify the parent.
#include "tests/controls/TestDialog.h"
#include "tests/controls/TestSupport.h"

#include <commctrl.h>

#include <string>

namespace {

// The tests count exact matches of these colours, so a shade that differs by one step from what
// the label draws counts as absent.
const COLORREF LinkBlue = RGB(0, 0, 238);
const COLORREF VisitedPurple = RGB(85, 26, 139);
const COLORREF HoverRed = RGB(255, 0, 0);
const char EmptyLabelUrl[] = "pandrel-none:empty-label";

// Tests drive the mouse in two ways. Moving the real cursor leaves the messages to the system, so
// the effect has to be waited for; a sent WM_MOUSEMOVE or click acts before SendMessageA returns,
// but the cursor itself stays where it was.
class LinkLabelTest : public DialogTest {
 protected:
  void SetUpControls(CControlsTestDialog& dialog) override {
    // The first test expects this URL back both as the label's window text and as its tooltip.
    dialog.m_lnkEmpty.SetUrl(EmptyLabelUrl);
    // The left label alone asks for notification, which lets the click tests check both the
    // notified and the silent case.
    dialog.m_lnkLeft.EnableParentNotification();
  }
  void SetUp() override {
    // The cursor stays where an earlier test left it. It has to be away before the dialog opens,
    // or a label under it could start out hovering, red and underlined.
    ParkCursor();
    DialogTest::SetUp();
  }

  HWND Label(int nId = IDC_LINK_LEFT) const { return Item(nId); }

  // Screen coordinates; the point must lie outside the labels, since the tests take parking to
  // mean leaving.
  static void ParkCursor() { ::SetCursorPos(1270, 1010); }

  std::string WindowText(HWND hWnd) const {
    // Text beyond 255 characters is cut, and a failed call gives an empty string.
    char szText[256] = "";
    ::GetWindowTextA(hWnd, szText, sizeof(szText));
    return szText;
  }

  static LOGFONTA FontOf(HWND hWnd) {
    // A control on the system font answers WM_GETFONT with NULL. GetObjectA then fills in nothing,
    // and the zeroed structure reads as not underlined. The font still belongs to the control, so
    // it is not deleted here.
    LOGFONTA lf = {};
    ::GetObjectA(reinterpret_cast<HGDIOBJ>(::SendMessageA(hWnd, WM_GETFONT, 0, 0)), sizeof(lf),
                 &lf);
    return lf;
  }
  static bool Underlined(HWND hWnd) { return FontOf(hWnd).lfUnderline != 0; }
  static int Pixels(HWND hWnd, COLORREF cr) { return WindowPixels(hWnd).Count(cr); }

  // The window text's extent in the label's font with underline.
  SIZE UnderlinedExtent(HWND hWnd) const {
    LOGFONTA lf = FontOf(hWnd);
    // Underline is forced so that the measured size does not depend on whether the label is
    // hovering at the moment.
    lf.lfUnderline = TRUE;
    HFONT hFont = ::CreateFontIndirectA(&lf);
    HDC hDC = ::GetDC(hWnd);
    // The old font must go back into the DC before DeleteObject, which fails on a font that is
    // still selected.
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    const std::string strText = WindowText(hWnd);
    SIZE size = {};
    ::GetTextExtentPoint32A(hDC, strText.c_str(), static_cast<int>(strText.size()), &size);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(hWnd, hDC);
    ::DeleteObject(hFont);
    return size;
  }

  // Where the template puts a control, in the dialog's client pixels.
  RECT TemplateRect(int x, int y, int cx, int cy) const {
    // MapDialogRect converts edges, so the size is added to the origin first: 10, 170, 90, 12
    // becomes left 10, top 170, right 100, bottom 182 in dialog units.
    RECT rc = {x, y, x + cx, y + cy};
    ::MapDialogRect(Dialog(), &rc);
    return rc;
  }
  RECT PlacedRect(HWND hWnd) const {
    // The whole window with its border, mapped from screen to dialog client coordinates; the RECT
    // is passed as an array of two points.
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    ::MapWindowPoints(NULL, Dialog(), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
  }

  void MoveCursorOnto(HWND hWnd) const {
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    ::SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }

  void Click(HWND hWnd) const {
    ::SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::SendMessageA(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    // Messages posted in response to the click are handled before the caller checks its results.
    PumpMessages();
  }

  // The text the label's tooltip holds for tool 1; "<no tool>" when no
  // tooltip of this thread knows the label.
  static std::string ToolTipText(HWND hLabel, HWND* phTip = NULL) {
    // The marker text and the NULL window survive the enumeration unless FindTool overwrites them
    // on a match.
    ToolSearch search = {hLabel, "<no tool>", NULL};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindTool, reinterpret_cast<LPARAM>(&search));
    if (phTip != NULL) *phTip = search.hTip;
    return search.strText;
  }

 private:
  // Carries the label into the enumeration callback and the text and tooltip window back out.
  struct ToolSearch {
    HWND hLabel;
    std::string strText;
    HWND hTip;
  };
  // Returning TRUE goes on to the next window; the first tooltip that knows the label ends the
  // search with FALSE.
  static BOOL CALLBACK FindTool(HWND hWnd, LPARAM lParam) {
    ToolSearch& s = *reinterpret_cast<ToolSearch*>(lParam);
    char szClass[64] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (lstrcmpiA(szClass, TOOLTIPS_CLASSA) != 0) return TRUE;
    char szText[256] = "";
    TOOLINFOA ti = {};
    // The V1 size leaves out the structure's later fields, so older common controls accept it as
    // well as newer ones.
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    // A tooltip finds a tool by the pair of window and id, so both must equal what the label
    // registered.
    ti.hwnd = s.hLabel;
    ti.uId = 1;
    // Set before TTM_GETTOOLINFOA, because that message may also copy the text to wherever this
    // pointer leads.
    ti.lpszText = szText;
    if (!::SendMessageA(hWnd, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&ti))) return TRUE;
    ::SendMessageA(hWnd, TTM_GETTEXTA, sizeof(szText), reinterpret_cast<LPARAM>(&ti));
    s.strText = szText;
    s.hTip = hWnd;
    return FALSE;
  }
};

TEST_F(LinkLabelTest, SubclassingTakesUrlAndTextFromEachOther) {
  // Without SS_NOTIFY a static control is transparent to hit tests, and the real cursor would
  // bring it no mouse messages.
  EXPECT_TRUE(::GetWindowLongA(Label(), GWL_STYLE) & SS_NOTIFY);
  // No URL set: the window text is the URL.
  EXPECT_EQ("Left link", ToolTipText(Label()));
  // No window text: the URL is shown.
  EXPECT_EQ(EmptyLabelUrl, WindowText(Label(IDC_LINK_EMPTY)));
  EXPECT_EQ(EmptyLabelUrl, ToolTipText(Label(IDC_LINK_EMPTY)));
  // The dialog font stays until the mouse first enters.
  EXPECT_EQ(::SendMessageA(Dialog(), WM_GETFONT, 0, 0), ::SendMessageA(Label(), WM_GETFONT, 0, 0));
}

TEST_F(LinkLabelTest, SetUrlReplacesTheToolTipText) {
  Dlg().m_lnkLeft.SetUrl("pandrel-none:other");
  EXPECT_EQ("pandrel-none:other", ToolTipText(Label()));
  EXPECT_EQ("Left link", WindowText(Label()));
}

TEST_F(LinkLabelTest, FitToTextKeepsTheAnchoredSide) {
  struct SizeCase {
    int nId;
    // The right and bottom members hold width and height here, not edges; TemplateRect turns them
    // into edges.
    RECT rcTemplate;  // dialog units, from the test resource script
    const char* pszAnchor;
  };
  const SizeCase aCases[] = {
      {IDC_LINK_LEFT, {10, 170, 90, 12}, "left, vertical centre"},
      {IDC_LINK_CENTER, {110, 170, 90, 12}, "horizontal centre, top"},
      {IDC_LINK_RIGHT, {10, 190, 120, 14}, "right, top, with border"},
  };
  for (const SizeCase& c : aCases) {
    SCOPED_TRACE(c.pszAnchor);
    const HWND hLabel = Label(c.nId);
    const RECT rcOld =
        TemplateRect(c.rcTemplate.left, c.rcTemplate.top, c.rcTemplate.right, c.rcTemplate.bottom);
    const RECT rcNew = PlacedRect(hLabel);
    RECT rcClient;
    ::GetClientRect(hLabel, &rcClient);
    const SIZE text = UnderlinedExtent(hLabel);
    // Window size less client size gives both borders together: a window 102 wide with a client
    // area of 100 yields 2, and a label without a border yields 0.
    const int nBorderX = (rcNew.right - rcNew.left) - rcClient.right;
    const int nBorderY = (rcNew.bottom - rcNew.top) - rcClient.bottom;
    // Only the right label has a border.
    EXPECT_EQ(c.nId == IDC_LINK_RIGHT, nBorderX > 0);
    EXPECT_NEAR(text.cx + nBorderX, rcNew.right - rcNew.left, 1);
    EXPECT_NEAR(text.cy + nBorderY, rcNew.bottom - rcNew.top, 1);
    if (c.nId == IDC_LINK_LEFT) {
      EXPECT_EQ(rcOld.left, rcNew.left);
      // The sum of two opposite edges is twice the centre, which avoids halving. Shrinking by an
      // odd amount cannot keep it exact: 0 to 20 cut to height 15 may become 2 to 17, a sum of 19
      // against 20, hence the tolerance of 1.
      EXPECT_NEAR(rcOld.top + rcOld.bottom, rcNew.top + rcNew.bottom, 1);
    } else if (c.nId == IDC_LINK_CENTER) {
      EXPECT_NEAR(rcOld.left + rcOld.right, rcNew.left + rcNew.right, 1);
      EXPECT_EQ(rcOld.top, rcNew.top);
    } else {
      EXPECT_EQ(rcOld.right, rcNew.right);
      EXPECT_EQ(rcOld.top, rcNew.top);
      EXPECT_EQ(text.cx + nBorderX, rcNew.right - rcNew.left);
    }
  }
}

TEST_F(LinkLabelTest, SetDisplayTextResizes) {
  const RECT rcBefore = PlacedRect(Label());
  Dlg().m_lnkLeft.SetDisplayText("A rather longer text for the link");
  const RECT rcAfter = PlacedRect(Label());
  EXPECT_EQ("A rather longer text for the link", WindowText(Label()));
  EXPECT_EQ(rcBefore.left, rcAfter.left);
  // This label has no border, so its window is exactly as wide as the text.
  EXPECT_EQ(UnderlinedExtent(Label()).cx, rcAfter.right - rcAfter.left);
  EXPECT_GT(rcAfter.right, rcBefore.right);
}

TEST_F(LinkLabelTest, HoverTurnsRedAndUnderlinedUntilTheCursorLeaves) {
  const HWND hLabel = Label();
  // On screen: link-blue text on the erased button-face background.
  const WindowPixels screen = WindowPixels::FromScreen(hLabel);
  EXPECT_GT(screen.Count(LinkBlue), 10);
  EXPECT_GT(screen.Count(::GetSysColor(COLOR_BTNFACE)), screen.Width() * screen.Height() / 2);
  EXPECT_GT(Pixels(hLabel, LinkBlue), 10);
  EXPECT_FALSE(Underlined(hLabel));

  MoveCursorOnto(hLabel);
  // The font change is the sign that hovering began; without it the colour checks below would mean
  // nothing, so the test stops here.
  ASSERT_TRUE(WaitFor([&] { return Underlined(hLabel); }));
  EXPECT_GT(Pixels(hLabel, HoverRed), 10);
  // No blue left means the whole text was repainted, not just a part of it.
  EXPECT_EQ(0, Pixels(hLabel, LinkBlue));
  // Still inside: the timer's ticks change nothing.
  EXPECT_FALSE(WaitFor([&] { return !Underlined(hLabel); }, 300));

  ParkCursor();
  // A window gets no further mouse moves once the cursor is outside, so the label needs time to
  // notice.
  ASSERT_TRUE(WaitFor([&] { return !Underlined(hLabel); }));
  EXPECT_GT(Pixels(hLabel, LinkBlue), 10);
  EXPECT_EQ(0, Pixels(hLabel, HoverRed));
}

TEST_F(LinkLabelTest, ShowsTheHandCursor) {
  ::SetCursor(::LoadCursorA(NULL, IDC_ARROW));
  // The arrow set beforehand proves that the hand comes from the label. A TRUE answer ends the
  // processing of WM_SETCURSOR, so nothing else picks another cursor.
  EXPECT_TRUE(::SendMessageA(Label(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Label()),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  // System cursors are shared, so loading the same one again gives the same handle and a plain
  // comparison works.
  EXPECT_EQ(::LoadCursorA(NULL, IDC_HAND), ::GetCursor());
}

TEST_F(LinkLabelTest, ToolTipShowsTheUrlWhileHovering) {
  Dlg().m_lnkLeft.SetUrl("pandrel-none:tip");
  HWND hTip = NULL;
  EXPECT_EQ("pandrel-none:tip", ToolTipText(Label(), &hTip));
  // With a NULL window the wait below could only run to its full five seconds.
  ASSERT_NE(HWND(NULL), hTip);
  MoveCursorOnto(Label());
  EXPECT_TRUE(WaitFor(
      [&] {
        // A small move over the label, relayed to the tooltip like any other.
        return ::IsWindowVisible(hTip) != FALSE;
      },
      5000));
  ParkCursor();
}

TEST_F(LinkLabelTest, UnderlineModesChooseTheFont) {
  const HWND hLabel = Label(IDC_LINK_CENTER);
  Dlg().m_lnkCenter.SetUnderlineMode(CLinkLabel::UnderlineAlways);
  EXPECT_TRUE(Underlined(hLabel));
  Dlg().m_lnkCenter.SetUnderlineMode(CLinkLabel::UnderlineNever);
  EXPECT_FALSE(Underlined(hLabel));
  // Hovering without underline: red, in the normal font.
  ::SendMessageA(hLabel, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  // The sent move starts hovering while the real cursor is parked elsewhere, so the checks follow
  // at once, before the label can notice that the cursor is not there.
  EXPECT_FALSE(Underlined(hLabel));
  EXPECT_GT(Pixels(hLabel, HoverRed), 10);
}

// Clicks, with the shell refusing the URL scheme and the recorder as the
// registered browser.
class LinkLabelClickTest : public LinkLabelTest {
 protected:
  // Logs the control id of the label that was clicked, so a click on the left one adds "1030;",
  // then passes the message on to the dialog's own procedure.
  static LRESULT CALLBACK ParentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUENTOR_CLICKED) s_notifications += std::to_string(wParam) + ";";
    return ::CallWindowProcA(s_pParentProc, hWnd, message, wParam, lParam);
  }
  void SetUp() override {
    LinkLabelTest::SetUp();
    // The log is static because a window procedure has no fixture object, and so it would
    // otherwise keep entries from an earlier test.
    s_notifications.clear();
    // Needs the open dialog, hence after the base SetUp; TearDown puts the old procedure back
    // before the base class takes the dialog down.
    s_pParentProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(Dialog(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ParentProc)));
  }
  void TearDown() override {
    ::SetWindowLongPtrA(Dialog(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_pParentProc));
    LinkLabelTest::TearDown();
  }

  // Fixture members are built before SetUp and destroyed after TearDown, so the private registry
  // is in place for as long as the dialog is open.
  PrivateClassesRoot m_classes;
  UrlRecording m_record;
  static WNDPROC s_pParentProc;
  static std::string s_notifications;
};
WNDPROC LinkLabelClickTest::s_pParentProc = NULL;
std::string LinkLabelClickTest::s_notifications;

TEST_F(LinkLabelClickTest, OpenedLinkShowsVisitedUntilAFailedOpen) {
  const HWND hLabel = Label();
  m_classes.SetHtmCommand("\"" + RecorderPath() + "\" \"%1\"");
  Dlg().m_lnkLeft.SetUrl("pandrel-none:visit");

  Click(hLabel);
  // Two spaces: one stood before the quoted placeholder that was cut off, the other joins the URL
  // to the command.
  EXPECT_EQ("\"" + RecorderPath() + "\"  pandrel-none:visit", m_record.WaitForLine());
  EXPECT_GT(Pixels(hLabel, VisitedPurple), 10);
  EXPECT_EQ(0, Pixels(hLabel, LinkBlue));
  EXPECT_EQ("1030;", s_notifications);

  // Nothing can open it now: the link colour again, and the parent told.
  m_classes.RemoveHtm();
  // Clears the first click's record, so that a file found later could only come from the second
  // click.
  m_record.Reset();
  Click(hLabel);
  EXPECT_GT(Pixels(hLabel, LinkBlue), 10);
  EXPECT_EQ(0, Pixels(hLabel, VisitedPurple));
  EXPECT_FALSE(m_record.Exists());
  EXPECT_EQ("1030;1030;", s_notifications);
}

TEST_F(LinkLabelClickTest, EmptyUrlOpensNothingAndCountsAsVisited) {
  // A working browser is registered, so a missing record shows that nothing was started, not that
  // nothing could be.
  m_classes.SetHtmCommand("\"" + RecorderPath() + "\" \"%1\"");
  Dlg().m_lnkCenter.SetUrl("");
  Click(Label(IDC_LINK_CENTER));
  // OpenUrl returns 36 for an empty URL, above the 32 that marks failure, which fits the visited
  // colour here.
  EXPECT_GT(Pixels(Label(IDC_LINK_CENTER), VisitedPurple), 10);
  EXPECT_FALSE(m_record.Exists());
  // Only the left label notifies its parent.
  EXPECT_EQ("", s_notifications);
}

TEST_F(LinkLabelClickTest, ClickWhileHoveringShowsVisitedUntilTheMouseMoves) {
  const HWND hLabel = Label();
  m_classes.SetHtmCommand("\"" + RecorderPath() + "\"");
  MoveCursorOnto(hLabel);
  ASSERT_TRUE(WaitFor([&] { return Underlined(hLabel); }));
  Click(hLabel);
  // The command has no placeholder and runs whole; any recorded line is enough to show that the
  // link opened.
  EXPECT_FALSE(m_record.WaitForLine().empty());
  // The click ends hovering but keeps the font.
  EXPECT_GT(Pixels(hLabel, VisitedPurple), 10);
  EXPECT_TRUE(Underlined(hLabel));
  // The next move over it hovers again.
  ::SendMessageA(hLabel, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  EXPECT_GT(Pixels(hLabel, HoverRed), 10);
  ParkCursor();
  ASSERT_TRUE(WaitFor([&] { return !Underlined(hLabel); }));
  // Leaving restores the normal font but not the blue, because the link has been opened.
  EXPECT_GT(Pixels(hLabel, VisitedPurple), 10);
}

}  // namespace
