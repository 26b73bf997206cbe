// Message maps on real windows: which entry a message reaches, in derived
// and base classes, in the dialog and in the control a notification is
// reflected to; the painting that owner-draw and colour reflection produce.
#include "tests/framework/ProbeDialog.h"
#include "tests/framework/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class MessageMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dlg.Create(IDD_CLASSIC));
    m_dlg.ShowWindow(SW_SHOW);
    m_dlg.UpdateWindow();
    AfxPumpPendingMessages();
  }
  void TearDown() override {
    m_dlg.DestroyWindow();
    AfxPumpPendingMessages();
  }
  HWND Item(int nID) const { return ::GetDlgItem(m_dlg.m_hWnd, nID); }

  CProbeDialog m_dlg;
};

TEST_F(MessageMapTest, DerivedEntriesComeBeforeTheBaseClassAndTheWindowsOwnProcedure) {
  struct Case {
    UINT message;
    WPARAM wParam;
    LRESULT expected;
  } const cases[] = {
      {WM_APP + 1, 0, 11},           // in both maps: the derived entry
      {WM_APP + 2, 0, 2},            // only in the base map
      {WM_TEST_REGISTERED, 7, 107},  // registered message, base map
      {WM_APP + 3, 0, 0},            // in no map: the button's procedure
  };
  HWND hButton = Item(IDC_BUTTON);
  ASSERT_EQ(CWnd::FromHandlePermanent(hButton), &m_dlg.m_btnButton);
  for (const Case& c : cases)
    EXPECT_EQ(::SendMessageA(hButton, c.message, c.wParam, 0), c.expected)
        << "message " << c.message;
  // Messages without an entry keep their default processing.
  EXPECT_EQ(WindowText(hButton), "Button");
}

TEST_F(MessageMapTest, ControlNotificationsReachTheDialogUnlessTheControlTakesThemFirst) {
  // The button has no reflected entry: its click goes to the dialog.
  ::SendMessageA(Item(IDC_BUTTON), BM_CLICK, 0, 0);
  EXPECT_EQ(m_dlg.m_nButtonClicks, 1);

  // The label takes its own STN_CLICKED; the dialog's entry does not run.
  HWND hLabel = Item(IDC_LABEL);
  ::SendMessageA(hLabel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  ::SendMessageA(hLabel, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(m_dlg.m_lblLabel.m_nClicks, 1);
  EXPECT_EQ(m_dlg.m_nLabelClicks, 0);

  // ON_CONTROL_REFLECT_EX returning FALSE: the control and then the dialog.
  m_dlg.m_lblLabel.m_bPassClickOn = true;
  ::SendMessageA(hLabel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  ::SendMessageA(hLabel, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(m_dlg.m_lblLabel.m_nClicks, 2);
  EXPECT_EQ(m_dlg.m_nLabelClicks, 1);
}

TEST_F(MessageMapTest, CommandsGoToTheDialogThenToTheApplication) {
  ::SendMessageA(m_dlg.m_hWnd, WM_COMMAND, ID_TEST_RANGE_FIRST + 2, 0);
  ::SendMessageA(m_dlg.m_hWnd, WM_COMMAND, ID_TEST_RANGE_LAST + 1, 0);  // outside the range
  EXPECT_EQ(m_dlg.m_rangeCommands, std::vector<UINT>{ID_TEST_RANGE_FIRST + 2});

  int nBefore = theTestApp.m_nAppCommands;
  ::SendMessageA(m_dlg.m_hWnd, WM_COMMAND, ID_TEST_APP_COMMAND, 0);
  EXPECT_EQ(theTestApp.m_nAppCommands, nBefore + 1);
}

TEST_F(MessageMapTest, NotificationsAreIgnoredWhileUpdateDataFillsTheControls) {
  m_dlg.m_strText = "typed by the program";
  ASSERT_TRUE(m_dlg.UpdateData(FALSE));
  EXPECT_EQ(WindowText(Item(IDC_TEXT)), "typed by the program");
  EXPECT_EQ(m_dlg.m_nTextChanges, 0);

  ::SetWindowTextA(Item(IDC_TEXT), "typed by hand");
  EXPECT_EQ(m_dlg.m_nTextChanges, 1);
}

TEST_F(MessageMapTest, ColourMessagesReachTheParentFirstAndThenTheControl) {
  HWND hLabel = Item(IDC_LABEL);
  HDC hDC = ::GetDC(hLabel);
  int nParentCalls = m_dlg.m_nParentCtlColors;
  LRESULT hBrush = ::SendMessageA(m_dlg.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hDC),
                                  reinterpret_cast<LPARAM>(hLabel));
  EXPECT_EQ(reinterpret_cast<HBRUSH>(hBrush), static_cast<HBRUSH>(m_dlg.m_lblLabel.m_brush));
  EXPECT_EQ(::GetBkColor(hDC), RGB(255, 0, 0));
  EXPECT_EQ(m_dlg.m_nParentCtlColors, nParentCalls + 1);

  // A control that declines leaves the colours to the dialog's default.
  m_dlg.m_lblLabel.m_bDeclineColour = true;
  hBrush = ::SendMessageA(m_dlg.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hDC),
                          reinterpret_cast<LPARAM>(hLabel));
  EXPECT_NE(reinterpret_cast<HBRUSH>(hBrush), static_cast<HBRUSH>(m_dlg.m_lblLabel.m_brush));
  EXPECT_NE(hBrush, 0);
  ::ReleaseDC(hLabel, hDC);

  // Painted: the label's background filled with its own brush.
  m_dlg.m_lblLabel.m_bDeclineColour = false;
  RECT rc;
  ::GetClientRect(hLabel, &rc);
  EXPECT_EQ(PaintedPixel(hLabel, rc.right - 2, rc.bottom - 2), RGB(255, 0, 0));
}

TEST_F(MessageMapTest, OwnerDrawnItemsAreDrawnByTheListBoxObject) {
  HWND hList = Item(IDC_LIST);
  ::SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
  ::SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second"));
  m_dlg.m_lstList.m_drawnItems.clear();
  RECT rcItem;
  ::SendMessageA(hList, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rcItem));
  EXPECT_EQ(PaintedPixel(hList, rcItem.left + 3, rcItem.top + 1), RGB(0, 255, 0));

  std::vector<UINT>& drawn = m_dlg.m_lstList.m_drawnItems;
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), 0u), drawn.end());
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), 1u), drawn.end());
}

}  // namespace
