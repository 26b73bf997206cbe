// The colour log in a real list box: item strings with their colour bytes,
// dropping of old lines when the list box is full, the selection, the
// context menu's commands with the clipboard, and the pixels DrawItem draws.
#include "tests/controls/TestDialog.h"
#include "tests/controls/TestSupport.h"

#include <string>
#include <vector>

namespace {

class LogTest : public DialogTest {
 protected:
  HWND Log() const { return Dlg().m_Log.GetSafeHwnd(); }

  int Count() const { return static_cast<int>(::SendMessageA(Log(), LB_GETCOUNT, 0, 0)); }

  // The whole item string, colour bytes included.
  std::string ItemString(int nIndex) const {
    const int nLength = static_cast<int>(::SendMessageA(Log(), LB_GETTEXTLEN, nIndex, 0));
    if (nLength < 0) return "<no item>";
    std::string strItem(nLength + 1, '\0');
    ::SendMessageA(Log(), LB_GETTEXT, nIndex, reinterpret_cast<LPARAM>(&strItem[0]));
    strItem.resize(nLength);
    return strItem;
  }

  std::string LineText(int nIndex) {
    CString strText;
    Dlg().m_Log.GetLineText(nIndex, strText);
    return static_cast<LPCTSTR>(strText);
  }

  void Append(int nCount, const char* pszPrefix = "line ") {
    for (int i = 0; i < nCount; ++i)
      Dlg().m_Log.AppendLine(Black, White, (pszPrefix + std::to_string(i)).c_str());
  }

  // Has the list box paint its visible lines (into a bitmap).
  void Paint() const { const WindowPixels drawn(Log()); }

  bool Selected(int nIndex) const { return ::SendMessageA(Log(), LB_GETSEL, nIndex, 0) > 0; }
  void Select(int nIndex) const { ::SendMessageA(Log(), LB_SETSEL, TRUE, nIndex); }
};

std::string Colors(int nText, int nBack) {
  return std::string(1, static_cast<char>(nText + 1)) + static_cast<char>(nBack + 1);
}

struct AppendCase {
  const char* pszName;
  int nText;
  int nBack;
  const char* pszText;
  int nStoredText;
  int nStoredBack;
  const char* pszStored;
};

// Colours outside the palette fall back to Black text on White; line
// breaks become blanks.
const AppendCase s_aAppendCases[] = {
    {"green on white", Green, White, "ok", Green, White, "ok"},
    {"every palette end", Aqua, Black, "x", Aqua, Black, "x"},
    {"text colour 16", 16, White, "a", Black, White, "a"},
    {"text colour 200", 200, Yellow, "a", Black, Yellow, "a"},
    {"text colour -1", -1, White, "a", Black, White, "a"},
    {"background -1", Red, -1, "b", Red, White, "b"},
    {"background 16", Red, 16, "b", Red, White, "b"},
    {"background 255", Red, 255, "b", Red, White, "b"},
    {"CR LF between words", Black, White, "one\r\ntwo", Black, White, "one  two"},
    {"lone breaks", Black, White, "\na\rb\n", Black, White, " a b "},
    {"empty text", Blue, White, "", Blue, White, ""},
};

TEST_F(LogTest, AppendLineStoresColourBytesAndOneLine) {
  for (const AppendCase& c : s_aAppendCases) {
    SCOPED_TRACE(c.pszName);
    const int nBefore = Count();
    Dlg().m_Log.AppendLine(static_cast<LogColor>(c.nText), static_cast<LogColor>(c.nBack),
                           c.pszText);
    ASSERT_EQ(nBefore + 1, Count());
    EXPECT_EQ(Colors(c.nStoredText, c.nStoredBack) + c.pszStored, ItemString(nBefore));
    EXPECT_EQ(c.pszStored, LineText(nBefore));
  }
}

TEST_F(LogTest, AppendFormattedFormatsCutsAndReportsMissingStrings) {
  CColorLogListBox& log = Dlg().m_Log;
  log.AppendFormatted(Green, White, 0, "\t\t%4d:\t%s", 7, "name.txt");
  log.AppendFormatted(Red, White, IDS_TEST_FORMAT, "ignored %s", 3, "eleven");
  log.AppendFormatted(Blue, White, IDS_TEST_MISSING, "ignored %s", "too");
  log.AppendFormatted(Black, White, 0, "%s", std::string(5000, 'x').c_str());
  log.AppendFormatted(Black, White, 0, std::string(2000, 'f').c_str());
  log.AppendFormatted(Black, White, 0, "%s", "a\r\nb");

  ASSERT_EQ(6, Count());
  EXPECT_EQ(Colors(Green, White) + "\t\t   7:\tname.txt", ItemString(0));
  EXPECT_EQ(Colors(Red, White) + "Member 3 of eleven", ItemString(1));
  EXPECT_EQ(Colors(Blue, White) + "Failed to load string resource 399", ItemString(2));
  EXPECT_EQ(std::string(1023, 'x'), LineText(3));
  EXPECT_EQ(std::string(1023, 'f'), LineText(4));
  EXPECT_EQ("a  b", LineText(5));
}

TEST_F(LogTest, GetLineTextOfShortItemsIsEmpty) {
  ::SendMessageA(Log(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("\x04"));
  ::SendMessageA(Log(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("\x04\x02"));
  CString strText("unchanged");
  Dlg().m_Log.GetLineText(0, strText);
  EXPECT_STREQ("", strText);
  strText = "unchanged";
  Dlg().m_Log.GetLineText(1, strText);
  EXPECT_STREQ("", strText);
}

TEST_F(LogTest, SetLineFontSetsTheListBoxFont) {
  CFont font;
  LOGFONTA lf = {};
  lf.lfHeight = -20;
  lstrcpyA(lf.lfFaceName, "Arial");
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  Dlg().m_Log.SetLineFont(&font, TRUE);
  EXPECT_EQ(reinterpret_cast<LRESULT>(font.GetSafeHandle()),
            ::SendMessageA(Log(), WM_GETFONT, 0, 0));
  Dlg().m_Log.SetLineFont(NULL, FALSE);
  EXPECT_EQ(0, ::SendMessageA(Log(), WM_GETFONT, 0, 0));
}

TEST_F(LogTest, WithoutWindowNothingHappens) {
  CColorLogListBox log;
  log.AppendLine(Black, White, "lost");
  log.ClearLines();
  log.SelectAllLines();
  log.SetLineFont(NULL, TRUE);
  CString strText("unchanged");
  log.GetLineText(0, strText);
  EXPECT_STREQ("unchanged", strText);
}

// A window procedure in front of the list box: LB_ADDSTRING answers
// LB_ERRSPACE while the list holds the limit or more; WM_SETREDRAW and
// LB_DELETESTRING are recorded.
struct FullListBox {
  static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == LB_ADDSTRING &&
        ::CallWindowProcA(s_pPrevious, hWnd, LB_GETCOUNT, 0, 0) >= s_nLimit)
      return LB_ERRSPACE;
    if (message == WM_SETREDRAW) s_events += wParam ? "R" : "r";
    if (message == LB_DELETESTRING) s_events += "d";
    return ::CallWindowProcA(s_pPrevious, hWnd, message, wParam, lParam);
  }
  FullListBox(HWND hWnd, int nLimit) : m_hWnd(hWnd) {
    s_nLimit = nLimit;
    s_events.clear();
    s_pPrevious = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
  }
  ~FullListBox() {
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_pPrevious));
  }

  HWND m_hWnd;
  static WNDPROC s_pPrevious;
  static int s_nLimit;
  static std::string s_events;
};
WNDPROC FullListBox::s_pPrevious = NULL;
int FullListBox::s_nLimit = 0;
std::string FullListBox::s_events;

struct DropCase {
  int nLines;
  int nCountAfter;
  const char* pszFirstAfter;  // text of line 0 afterwards
  bool bAdded;
};

// 20 lines go when there are 20 or more, all but one below that; a single
// line cannot make room and the new line is lost.
const DropCase s_aDropCases[] = {
    {100, 81, "line 20", true}, {20, 1, "new", true},    {10, 2, "line 9", true},
    {2, 2, "line 1", true},     {1, 1, "line 0", false},
};

TEST_F(LogTest, FullListDropsOldestLines) {
  for (const DropCase& c : s_aDropCases) {
    SCOPED_TRACE(c.nLines);
    Dlg().m_Log.ClearLines();
    Append(c.nLines);
    FullListBox full(Log(), c.nLines);
    Dlg().m_Log.AppendLine(Red, White, "new");
    ASSERT_EQ(c.nCountAfter, Count());
    EXPECT_EQ(c.pszFirstAfter, LineText(0));
    EXPECT_EQ(c.bAdded ? "new" : "line 0", LineText(Count() - 1));
    const int nDropped = c.nLines + 1 - c.nCountAfter;
    EXPECT_EQ(c.bAdded ? "r" + std::string(nDropped, 'd') + "R" : "", FullListBox::s_events);
  }
}

TEST_F(LogTest, SelectionStaysAndNewestLineScrollsIntoView) {
  Append(5);
  Select(1);
  Select(3);
  Append(60, "more ");
  EXPECT_TRUE(Selected(1));
  EXPECT_TRUE(Selected(3));
  EXPECT_FALSE(Selected(2));
  EXPECT_EQ(2, static_cast<int>(::SendMessageA(Log(), LB_GETSELCOUNT, 0, 0)));
  // The newest line is shown: the list is scrolled to its end.
  RECT rcLast;
  RECT rcClient;
  ::SendMessageA(Log(), LB_GETITEMRECT, Count() - 1, reinterpret_cast<LPARAM>(&rcLast));
  ::GetClientRect(Log(), &rcClient);
  EXPECT_GT(::SendMessageA(Log(), LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_LE(rcLast.bottom, rcClient.bottom);
}

// Runs the context menu at the point, choosing the item at nItem (0-based)
// by keys queued before the menu starts, or closing it with Escape for -1.
// Records what the menu showed through a message-filter hook.
struct MenuRun {
  static LRESULT CALLBACK Filter(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == MSGF_MENU && s_pRun != NULL && s_pRun->m_items.empty()) {
      HWND hMenuWnd = ::FindWindowA("#32768", NULL);
      HMENU hMenu = hMenuWnd != NULL
                        ? reinterpret_cast<HMENU>(::SendMessageA(hMenuWnd, MN_GETHMENU, 0, 0))
                        : NULL;
      if (hMenu != NULL) {
        ::GetWindowRect(hMenuWnd, &s_pRun->m_rcMenu);
        for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
          char szItem[64] = "";
          ::GetMenuStringA(hMenu, i, szItem, sizeof(szItem), MF_BYPOSITION);
          s_pRun->m_items.push_back(szItem);
          s_pRun->m_ids.push_back(::GetMenuItemID(hMenu, i));
        }
      }
    }
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
  }

  MenuRun(HWND hWnd, POINT pt, int nItem) {
    s_pRun = this;
    HHOOK hHook = ::SetWindowsHookExA(WH_MSGFILTER, Filter, NULL, ::GetCurrentThreadId());
    for (int i = 0; i <= nItem; ++i) ::PostMessageA(hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(hWnd, WM_KEYDOWN, nItem < 0 ? VK_ESCAPE : VK_RETURN, 0);
    ::SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(pt.x, pt.y));
    // Keys that no menu took must not reach the dialog (Escape would
    // cancel it).
    MSG msg;
    while (::PeekMessageA(&msg, hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
    }
    PumpMessages();  // the chosen command arrives as a posted WM_COMMAND
    ::UnhookWindowsHookEx(hHook);
    s_pRun = NULL;
  }

  std::vector<std::string> m_items;
  std::vector<UINT> m_ids;
  RECT m_rcMenu = {};
  static MenuRun* s_pRun;
};
MenuRun* MenuRun::s_pRun = NULL;

std::string ClipboardText() {
  std::string strText = "<no text>";
  if (!::OpenClipboard(NULL)) return "<not opened>";
  HANDLE hData = ::GetClipboardData(CF_TEXT);
  const char* psz = hData != NULL ? static_cast<const char*>(::GlobalLock(hData)) : NULL;
  if (psz != NULL) {
    strText = psz;
    ::GlobalUnlock(hData);
  }
  ::CloseClipboard();
  return strText;
}

POINT LogPoint(HWND hWnd) {
  POINT pt = {40, 30};
  ::ClientToScreen(hWnd, &pt);
  return pt;
}

TEST_F(LogTest, ContextMenuShowsOnlyWithAMenuId) {
  Append(3);
  MenuRun none(Log(), LogPoint(Log()), -1);
  EXPECT_TRUE(none.m_items.empty());

  Dlg().m_Log.SetPopupMenuId(IDR_TEST_LOG_MENU);
  MenuRun shown(Log(), LogPoint(Log()), -1);
  const std::vector<std::string> items = {"&Select All", "&Copy", "C&lear"};
  const std::vector<UINT> ids = {57642, 57634, 57632};
  EXPECT_EQ(items, shown.m_items);
  EXPECT_EQ(ids, shown.m_ids);
  EXPECT_EQ(LogPoint(Log()).x, shown.m_rcMenu.left);
  EXPECT_EQ(LogPoint(Log()).y, shown.m_rcMenu.top);
  EXPECT_EQ(0, static_cast<int>(::SendMessageA(Log(), LB_GETSELCOUNT, 0, 0)));

  // From the keyboard: the point (-1, -1) is passed on as it came.
  const POINT ptKeyboard = {-1, -1};
  MenuRun keyboard(Log(), ptKeyboard, -1);
  EXPECT_EQ(items, keyboard.m_items);
}

TEST_F(LogTest, MenuSelectAllCopyAndClear) {
  CColorLogListBox& log = Dlg().m_Log;
  log.SetPopupMenuId(IDR_TEST_LOG_MENU);
  log.AppendFormatted(Blue, White, 0, "\t\t%4d:\t%s", 1, "dir/");
  log.AppendLine(Black, White, "");
  log.AppendLine(Green, White, "plain line");

  MenuRun selectAll(Log(), LogPoint(Log()), 0);
  EXPECT_EQ(3, static_cast<int>(::SendMessageA(Log(), LB_GETSELCOUNT, 0, 0)));

  MenuRun copy(Log(), LogPoint(Log()), 1);
  EXPECT_EQ("     1: dir/\nplain line\n", ClipboardText());

  // Nothing selected: the clipboard keeps what it held.
  ::SendMessageA(Log(), LB_SETSEL, FALSE, -1);
  PutTextOnClipboard("kept");
  MenuRun copyNothing(Log(), LogPoint(Log()), 1);
  EXPECT_EQ("kept", ClipboardText());

  MenuRun clear(Log(), LogPoint(Log()), 2);
  EXPECT_EQ(0, Count());
}

TEST_F(LogTest, SelectAllOnEmptyListSelectsNothing) {
  Dlg().m_Log.SelectAllLines();
  EXPECT_EQ(0, static_cast<int>(::SendMessageA(Log(), LB_GETSELCOUNT, 0, 0)));
}

int HorizontalExtent(HWND hWnd) {
  return static_cast<int>(::SendMessageA(hWnd, LB_GETHORIZONTALEXTENT, 0, 0));
}

// The widest line's text extent plus the vertical scroll bar, and 1/32 more.
int ExpectedExtent(HWND hWnd, const std::string& strLine) {
  HDC hDC = ::GetDC(hWnd);
  HGDIOBJ hOld =
      ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(::SendMessageA(hWnd, WM_GETFONT, 0, 0)));
  SIZE size = {};
  ::GetTextExtentPoint32A(hDC, strLine.c_str(), static_cast<int>(strLine.size()), &size);
  ::SelectObject(hDC, hOld);
  ::ReleaseDC(hWnd, hDC);
  const int nWidth = size.cx + ::GetSystemMetrics(SM_CXVSCROLL);
  return nWidth + nWidth / 32;
}

TEST_F(LogTest, ExtentFollowsTheWidestLineDrawnUntilCleared) {
  const std::string strWide = "\tWide " + std::string(120, 'W');
  Dlg().m_Log.AppendLine(Black, White, strWide.c_str());
  Append(29);
  // Not drawn yet: the wide line is scrolled out of view.
  Paint();
  EXPECT_LT(HorizontalExtent(Log()), ExpectedExtent(Log(), strWide));

  ::SendMessageA(Log(), LB_SETTOPINDEX, 0, 0);
  Paint();
  const int nExtent = HorizontalExtent(Log());
  EXPECT_EQ(ExpectedExtent(Log(), strWide), nExtent);

  // Dropping the wide line with the oldest ones keeps the extent.
  {
    FullListBox full(Log(), Count());
    Dlg().m_Log.AppendLine(Black, White, "short");
  }
  ASSERT_EQ("line 19", LineText(0));
  Paint();
  EXPECT_EQ(nExtent, HorizontalExtent(Log()));

  Dlg().m_Log.ClearLines();
  EXPECT_EQ(0, HorizontalExtent(Log()));
  EXPECT_EQ(0, Count());
  // Measuring starts again from nothing.
  Dlg().m_Log.AppendLine(Black, White, "short");
  Paint();
  EXPECT_EQ(ExpectedExtent(Log(), "short"), HorizontalExtent(Log()));
}

// Drawing: the colours of each line, the selection colours, and tabbed
// fields at the tab stops.
class LogDrawingTest : public LogTest {
 protected:
  RECT ItemRect(int nIndex) const {
    RECT rc;
    ::SendMessageA(Log(), LB_GETITEMRECT, nIndex, reinterpret_cast<LPARAM>(&rc));
    // The focus rectangle may be drawn on the item's edge.
    ::InflateRect(&rc, -1, -1);
    return rc;
  }
  int CharWidth() const {
    HDC hDC = ::GetDC(Log());
    HGDIOBJ hOld =
        ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(::SendMessageA(Log(), WM_GETFONT, 0, 0)));
    int nWidth = 0;
    ::GetCharWidth32A(hDC, 'c', 'c', &nWidth);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(Log(), hDC);
    return nWidth;
  }
  void SetUp() override {
    LogTest::SetUp();
    ::SetFocus(Item(IDC_TEST_BUTTON));
  }
};

TEST_F(LogDrawingTest, LinesShowTheirTextAndBackgroundColours) {
  CColorLogListBox& log = Dlg().m_Log;
  log.AppendLine(Red, White, "Failure WWW");
  log.AppendLine(Blue, Yellow, "Heading WWW");
  log.AppendLine(Green, White, "");
  // Written by someone else: colour bytes that name no palette entry.
  ::SendMessageA(Log(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("\x7F\xF0Stray WWW"));
  ::SendMessageA(Log(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));

  const WindowPixels pixels(Log());
  const RECT rc0 = ItemRect(0);
  EXPECT_GT(pixels.Count(RGB(255, 0, 0), rc0), 20);
  EXPECT_GT(pixels.Count(RGB(255, 255, 255), rc0),
            (rc0.right - rc0.left) * (rc0.bottom - rc0.top) / 2);
  EXPECT_EQ(0, pixels.Count(RGB(0, 0, 0), rc0));

  const RECT rc1 = ItemRect(1);
  EXPECT_GT(pixels.Count(RGB(0, 0, 255), rc1), 20);
  EXPECT_GT(pixels.Count(RGB(255, 255, 0), rc1),
            (rc1.right - rc1.left) * (rc1.bottom - rc1.top) / 2);

  // An empty line paints only its background.
  const RECT rc2 = ItemRect(2);
  EXPECT_EQ((rc2.right - rc2.left) * (rc2.bottom - rc2.top), pixels.Count(RGB(255, 255, 255), rc2));

  // Stray colour bytes: drawn, black on white.
  const RECT rc3 = ItemRect(3);
  EXPECT_GT(pixels.Count(RGB(0, 0, 0), rc3), 20);
  EXPECT_GT(pixels.Count(RGB(255, 255, 255), rc3),
            (rc3.right - rc3.left) * (rc3.bottom - rc3.top) / 2);
  const RECT rc4 = ItemRect(4);
  EXPECT_EQ((rc4.right - rc4.left) * (rc4.bottom - rc4.top), pixels.Count(RGB(255, 255, 255), rc4));
}

// DrawFocusRect inverts a dotted frame on the item's edge: black dots on
// a white line.
int FocusDots(const WindowPixels& pixels, const RECT& rcItem) {
  const RECT rcTopEdge = {rcItem.left, rcItem.top, rcItem.right, rcItem.top + 1};
  return pixels.Count(RGB(0, 0, 0), rcTopEdge);
}

TEST_F(LogDrawingTest, FocusRectangleOnTheFocusedLine) {
  Dlg().m_Log.AppendLine(Red, White, "focused");
  Dlg().m_Log.AppendLine(Red, White, "not focused");
  ::SetFocus(Log());
  ::SendMessageA(Log(), LB_SETCARETINDEX, 0, FALSE);
  const WindowPixels pixels(Log());
  RECT rcFirst;
  RECT rcSecond;
  ::SendMessageA(Log(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rcFirst));
  ::SendMessageA(Log(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rcSecond));
  EXPECT_GT(FocusDots(pixels, rcFirst), 10);
  EXPECT_EQ(0, FocusDots(pixels, rcSecond));
}

// An empty list box that shows its focus asks for item -1 (Wine's list box
// draws that focus itself, so the request is sent here as Windows sends it).
TEST_F(LogDrawingTest, EmptyListDrawsOnlyItsFocus) {
  const RECT rcItem = {0, 0, 100, 14};
  auto drawItemMinusOne = [&](UINT nAction) {
    return WindowPixels::FromDrawing(100, 14, [&](HDC hDC) {
      DRAWITEMSTRUCT dis = {ODT_LISTBOX, IDC_TEST_LOG, static_cast<UINT>(-1),
                            nAction,     ODS_FOCUS,    Log(),
                            hDC,         rcItem,       0};
      ::SendMessageA(Dialog(), WM_DRAWITEM, IDC_TEST_LOG, reinterpret_cast<LPARAM>(&dis));
    });
  };
  EXPECT_GT(FocusDots(drawItemMinusOne(ODA_FOCUS), rcItem), 10);
  EXPECT_EQ(0, drawItemMinusOne(ODA_DRAWENTIRE).Count(RGB(0, 0, 0)));
}

TEST_F(LogDrawingTest, SelectedLinesUseTheSelectionColours) {
  Dlg().m_Log.AppendLine(Red, White, "Selected WWW");
  Dlg().m_Log.AppendLine(Red, White, "Not selected WWW");
  Select(0);

  const WindowPixels pixels(Log());
  const RECT rc0 = ItemRect(0);
  const COLORREF crBack = ::GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF crText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  EXPECT_GT(pixels.Count(crBack, rc0), (rc0.right - rc0.left) * (rc0.bottom - rc0.top) / 2);
  EXPECT_GT(pixels.Count(crText, rc0), 20);
  EXPECT_EQ(0, pixels.Count(RGB(255, 0, 0), rc0));
  EXPECT_GT(pixels.Count(RGB(255, 0, 0), ItemRect(1)), 20);
}

TEST_F(LogDrawingTest, TabbedFieldsStartAtTheTabStops) {
  struct TabCase {
    int nTabWidth;
    const char* pszLine;
    int nStops;  // the field starts at this many tab widths
  };
  const TabCase aCases[] = {
      {4, "\tW", 1}, {4, "\t\tW", 2}, {4, "ab\tW", 1}, {8, "\tW", 1}, {2, "\t\t\tW", 3},
  };
  const int nCharWidth = CharWidth();
  ASSERT_GT(nCharWidth, 0);
  for (const TabCase& c : aCases) {
    SCOPED_TRACE(c.pszLine);
    Dlg().m_Log.ClearLines();
    Dlg().m_Log.SetTabWidth(c.nTabWidth);
    Dlg().m_Log.AppendLine(Black, White, c.pszLine);
    const WindowPixels pixels(Log());
    RECT rc = ItemRect(0);
    const int nStop = c.nStops * c.nTabWidth * nCharWidth;
    rc.left = nStop - 1;  // "ab" before the tab lies left of the stop
    const int nFirst = pixels.FirstColumn(RGB(0, 0, 0), rc);
    // Tabs expand from x = 0, not from where the text starts.
    EXPECT_GE(nFirst, nStop);
    EXPECT_LE(nFirst, nStop + 1);
  }
}

}  // namespace
