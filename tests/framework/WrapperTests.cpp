// The wrappers whose results callers build on: owned and borrowed handles,
// menus from resources and the system menu, the tooltip's tools, list box
// item strings.
#include "tests/framework/ProbeDialog.h"
#include "tests/framework/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(WrapperTest, AnOwnedHandleGoesWithItsObjectABorrowedOneStays) {
  HMENU hMenu = ::CreatePopupMenu();
  {
    CMenuHandle borrowed(hMenu);
    // Two borrowed handles now name one menu; if either destroyed it on leaving the scope, the
    // IsMenu check below would fail.
    CMenuHandle copy = borrowed;
    EXPECT_EQ(static_cast<HMENU>(copy), hMenu);
  }
  EXPECT_TRUE(::IsMenu(hMenu));
  {
    CMenu owned;
    ASSERT_TRUE(owned.Attach(hMenu));
    EXPECT_FALSE(owned.Attach(hMenu));  // holds one already
    // Detach hands the menu back undestroyed, so it can be attached again; that last Attach makes
    // the end of the scope destroy it.
    EXPECT_EQ(owned.Detach(), hMenu);
    EXPECT_TRUE(owned.IsNull());
    ASSERT_TRUE(owned.Attach(hMenu));
  }
  EXPECT_FALSE(::IsMenu(hMenu));

  HBRUSH hBrush = nullptr;
  {
    CBrush brush(RGB(1, 2, 3));
    hBrush = brush;
    // Goes before brush does, in reverse order of declaration, and must leave the deleting to
    // brush.
    CBrushHandle borrowed(hBrush);
  }
  EXPECT_EQ(::GetObjectType(hBrush), 0u);  // deleted with the owning object
}

TEST(WrapperTest, EmptyObjectsHaveNullHandles) {
  CWnd wnd;
  CDC dc;
  CFont font;
  CMenu menu;
  EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
  EXPECT_EQ(dc.GetSafeHdc(), nullptr);
  EXPECT_EQ(font.GetSafeHandle(), nullptr);
  EXPECT_TRUE(menu.IsNull());
  EXPECT_FALSE(menu.DestroyMenu());  // nothing to destroy
}

TEST(WrapperTest, AMenuResourceIsLoadedAndDestroyedWithItsObject) {
  HMENU hMenu = nullptr;
  {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
    hMenu = menu;
    CMenuHandle popup = menu.GetSubMenu(0);
    ASSERT_FALSE(popup.IsNull());
    EXPECT_EQ(popup.GetMenuItemCount(), 3);
    EXPECT_EQ(popup.GetMenuItemID(1), 0x8302u);
    CString strItem;
    // The result is the length: the six characters of &Third, ampersand included.
    EXPECT_EQ(popup.GetMenuString(2, strItem, MF_BYPOSITION), 6);
    EXPECT_EQ(strItem, "&Third");
    EXPECT_TRUE(menu.GetSubMenu(5).IsNull());
  }
  EXPECT_FALSE(::IsMenu(hMenu));

  CMenu missing;
  EXPECT_FALSE(missing.LoadMenu(IDR_MISSING_MENU));
}

TEST(WrapperTest, TheSystemMenuTakesNewEntries) {
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_EXTENDED));
  CMenuHandle sysMenu = dlg.GetSystemMenu(FALSE);
  ASSERT_FALSE(sysMenu.IsNull());
  // The old count is also the position of the first new entry: with 7 items the separator lands at
  // 7, the command at 8, and the count becomes 9.
  int nItems = sysMenu.GetMenuItemCount();
  EXPECT_TRUE(sysMenu.AppendMenu(MF_SEPARATOR));
  // The system uses the low four bits of a WM_SYSCOMMAND id itself; 16 leaves them clear.
  EXPECT_TRUE(sysMenu.AppendMenu(MF_STRING, 16, "&About the test..."));

  HMENU hSysMenu = ::GetSystemMenu(dlg.m_hWnd, FALSE);
  EXPECT_EQ(::GetMenuItemCount(hSysMenu), nItems + 2);
  EXPECT_EQ(::GetMenuState(hSysMenu, nItems, MF_BYPOSITION) & MF_SEPARATOR,
            static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(::GetMenuItemID(hSysMenu, nItems + 1), 16u);
  dlg.DestroyWindow();
}

TEST(WrapperTest, ATooltipToolKeepsItsTextAndTakesANewOne) {
  CProbeDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_CLASSIC));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&dlg.m_lblLabel));
  EXPECT_EQ(::GetWindow(tip.m_hWnd, GW_OWNER), dlg.m_hWnd);  // popups are owned by the top level
  CRect rcClient;
  dlg.m_lblLabel.GetClientRect(&rcClient);
  ASSERT_TRUE(tip.AddTool(&dlg.m_lblLabel, "http://example.test/", &rcClient, 1));
  EXPECT_EQ(tip.GetToolCount(), 1);
  CString strText;
  tip.GetText(strText, &dlg.m_lblLabel, 1);
  EXPECT_EQ(strText, "http://example.test/");
  // The new text has 27 characters against 20, so room measured for the first would cut it short.
  tip.UpdateTipText("mailto:someone@example.test", &dlg.m_lblLabel, 1);
  tip.GetText(strText, &dlg.m_lblLabel, 1);
  EXPECT_EQ(strText, "mailto:someone@example.test");
  dlg.DestroyWindow();
}

TEST(WrapperTest, AListBoxItemComesBackWhole) {
  CProbeDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_CLASSIC));
  // The \x02 escape ends before the t because t is no hex digit; a text starting with a digit or a
  // to f would be swallowed by it.
  const char szItem[] = "\x0e\x02tab\there";  // colour bytes, then the text
  dlg.m_lstList.AddString(szItem);
  CString strItem("old");
  dlg.m_lstList.GetText(0, strItem);
  EXPECT_EQ(strItem, szItem);
  // Item 7 does not exist, and the text of item 0 must not linger in the string.
  dlg.m_lstList.GetText(7, strItem);
  EXPECT_TRUE(strItem.IsEmpty());
  dlg.DestroyWindow();
}

}  // namespace
