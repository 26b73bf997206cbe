// The wrappers whose results callers build on: menus from resources and the
// system menu, the tooltip's tools, list box item strings.
#include "tests/framework/ProbeDialog.h"
#include "tests/framework/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(WrapperTest, AMenuResourceIsLoadedAndDestroyedWithItsObject) {
  HMENU hMenu = NULL;
  {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
    hMenu = menu.m_hMenu;
    CMenu* pPopup = menu.GetSubMenu(0);
    ASSERT_NE(pPopup, static_cast<CMenu*>(NULL));
    EXPECT_EQ(pPopup->GetMenuItemCount(), 3);
    EXPECT_EQ(pPopup->GetMenuItemID(1), 0x8302u);
    CString strItem;
    EXPECT_EQ(pPopup->GetMenuString(2, strItem, MF_BYPOSITION), 6);
    EXPECT_EQ(strItem, "&Third");
    EXPECT_EQ(menu.GetSubMenu(5), static_cast<CMenu*>(NULL));
  }
  EXPECT_FALSE(::IsMenu(hMenu));

  CMenu missing;
  EXPECT_FALSE(missing.LoadMenu(IDR_MISSING_MENU));
}

TEST(WrapperTest, TheSystemMenuTakesNewEntries) {
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_EXTENDED));
  CMenu* pSysMenu = dlg.GetSystemMenu(FALSE);
  ASSERT_NE(pSysMenu, static_cast<CMenu*>(NULL));
  int nItems = pSysMenu->GetMenuItemCount();
  EXPECT_TRUE(pSysMenu->AppendMenu(MF_SEPARATOR));
  EXPECT_TRUE(pSysMenu->AppendMenu(MF_STRING, 16, "&About the test..."));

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
  tip.UpdateTipText("mailto:someone@example.test", &dlg.m_lblLabel, 1);
  tip.GetText(strText, &dlg.m_lblLabel, 1);
  EXPECT_EQ(strText, "mailto:someone@example.test");
  dlg.DestroyWindow();
}

TEST(WrapperTest, AListBoxItemComesBackWhole) {
  CProbeDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_CLASSIC));
  const char szItem[] = "\x0e\x02tab\there";  // colour bytes, then the text
  dlg.m_lstList.AddString(szItem);
  CString strItem("old");
  dlg.m_lstList.GetText(0, strItem);
  EXPECT_EQ(strItem, szItem);
  dlg.m_lstList.GetText(7, strItem);
  EXPECT_TRUE(strItem.IsEmpty());
  dlg.DestroyWindow();
}

}  // namespace
