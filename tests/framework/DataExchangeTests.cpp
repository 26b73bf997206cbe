// Data exchange between the probe dialog's controls and its members, both
// ways, and the integer validation that stops an exchange.
#include "tests/framework/ProbeDialog.h"
#include "tests/framework/TestSupport.h"

#include <gtest/gtest.h>

#include <limits.h>

namespace {

// Runs UpdateData on a live modeless dialog, made anew for each test, and compares its members
// with its controls. FALSE carries the members into the controls and TRUE brings them back, in the
// order of CProbeDialog::DoDataExchange, so a bad integer leaves the earlier members updated and
// the later ones as they were. A bad integer also opens a message box that holds up the test's
// thread, which is why a second thread is there to answer it.
class DataExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dlg.Create(IDD_EXTENDED));  // with the combo box items
    AfxPumpPendingMessages();
  }
  void TearDown() override {
    m_dlg.DestroyWindow();
    AfxPumpPendingMessages();
  }
  HWND Item(int nID) const { return ::GetDlgItem(m_dlg.m_hWnd, nID); }
  void SetText(int nID, const char* pszText) { ::SetWindowTextA(Item(nID), pszText); }

  // UpdateData(TRUE) while the driver answers the message box it may show.
  BOOL SaveAnsweringMessageBox(MessageBoxSeen& seen) {
    // The handle is read before the driver starts, so the second thread works with the window and
    // not with the dialog object.
    HWND hDlg = m_dlg.m_hWnd;
    std::atomic<bool> bDone(false);
    CDriver driver([&seen, &bDone, hDlg] { seen = AnswerMessageBox(hDlg, bDone); });
    BOOL bResult = m_dlg.UpdateData(TRUE);
    // Set before Join: when the exchange succeeds no box appears, and this flag is how the driver
    // learns that it need not look for one any longer. The caller may read seen only after Join,
    // since the driver's thread writes it.
    bDone = true;
    driver.Join();
    return bResult;
  }

  CProbeDialog m_dlg{IDD_EXTENDED};
};

TEST_F(DataExchangeTest, MembersGoIntoTheControlsAndComeBack) {
  m_dlg.m_nNumber = -42;
  m_dlg.m_strText = "some text";
  m_dlg.m_bCheck = TRUE;
  m_dlg.m_nCombo = 1;
  // Both ends of the int range make the trip, INT_MAX on the way out here and INT_MIN on the way
  // back below.
  m_dlg.m_nSecond = INT_MAX;
  ASSERT_TRUE(m_dlg.UpdateData(FALSE));
  EXPECT_EQ(WindowText(Item(IDC_NUMBER)), "-42");
  EXPECT_EQ(WindowText(Item(IDC_TEXT)), "some text");
  EXPECT_EQ(::SendMessageA(Item(IDC_CHECK), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(::SendMessageA(Item(IDC_COMBO), CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(WindowText(Item(IDC_SECOND_NUMBER)), "2147483647");

  SetText(IDC_NUMBER, "17");
  SetText(IDC_TEXT, "changed");
  ::SendMessageA(Item(IDC_CHECK), BM_SETCHECK, BST_UNCHECKED, 0);
  ::SendMessageA(Item(IDC_COMBO), CB_SETCURSEL, 2, 0);
  SetText(IDC_SECOND_NUMBER, "-2147483648");
  ASSERT_TRUE(m_dlg.UpdateData(TRUE));
  EXPECT_EQ(m_dlg.m_nNumber, 17);
  EXPECT_EQ(m_dlg.m_strText, "changed");
  EXPECT_EQ(m_dlg.m_bCheck, FALSE);
  EXPECT_EQ(m_dlg.m_nCombo, 2);
  EXPECT_EQ(m_dlg.m_nSecond, INT_MIN);
}

TEST_F(DataExchangeTest, IntegerTextsThatAreNumbers) {
  struct Case {
    const char* pszText;
    int nExpected;
  } const cases[] = {
      {"0", 0}, {"42", 42}, {" 7 ", 7}, {"+8", 8}, {"-2147483648", INT_MIN}, {"007", 7},
  };
  // Blanks around the digits, a plus sign and leading zeros are accepted, and none of them may
  // bring up the message box.
  for (const Case& c : cases) {
    SetText(IDC_SECOND_NUMBER, c.pszText);
    MessageBoxSeen seen;
    EXPECT_TRUE(SaveAnsweringMessageBox(seen)) << c.pszText;
    EXPECT_FALSE(seen.bSeen) << c.pszText;
    EXPECT_EQ(m_dlg.m_nSecond, c.nExpected) << c.pszText;
  }
}

// The texts fail in different ways: nothing at all, no digits, something after the digits, a sign
// alone, and values out of range. 2147483648 is one above INT_MAX, -2147483649 is one below
// INT_MIN, and the last text is too large even for 64 bits.
TEST_F(DataExchangeTest, ATextThatIsNoIntegerIsReportedAndStopsTheExchange) {
  const char* const texts[] = {"",    "abc",        "12x",         "-",
                               "1 2", "2147483648", "-2147483649", "99999999999999999999"};
  for (const char* pszText : texts) {
    // The dialog is kept from one text to the next, so the members are set back each time;
    // otherwise "after" from the previous round would pass for a fresh exchange.
    m_dlg.m_nSecond = 5;
    m_dlg.m_strText = "before";
    SetText(IDC_TEXT, "after");
    SetText(IDC_SECOND_NUMBER, pszText);
    ::SetFocus(Item(IDC_TEXT));

    MessageBoxSeen seen;
    EXPECT_FALSE(SaveAnsweringMessageBox(seen)) << pszText;
    EXPECT_TRUE(seen.bSeen) << pszText;
    EXPECT_EQ(seen.strText, "Please enter an integer.") << pszText;
    EXPECT_EQ(seen.strCaption, "framework_tests") << pszText;  // the application title
    // The focus was put on IDC_TEXT before the exchange, so finding it here shows that the failure
    // moved it to the offending control.
    EXPECT_EQ(::GetFocus(), Item(IDC_SECOND_NUMBER)) << pszText;
    EXPECT_EQ(m_dlg.m_nSecond, 5) << pszText;        // the failed member keeps its value
    EXPECT_EQ(m_dlg.m_strText, "after") << pszText;  // members exchanged before it are updated
  }
}

TEST_F(DataExchangeTest, AFailedExchangeLeavesTheLaterMembersAlone) {
  m_dlg.m_strText = "member";
  m_dlg.m_nSecond = 5;
  // IDC_NUMBER is the first value exchanged, so neither "control" nor the valid 6 may reach its
  // member.
  SetText(IDC_NUMBER, "not a number");
  SetText(IDC_TEXT, "control");
  SetText(IDC_SECOND_NUMBER, "6");

  MessageBoxSeen seen;
  EXPECT_FALSE(SaveAnsweringMessageBox(seen));
  EXPECT_TRUE(seen.bSeen);
  EXPECT_EQ(::GetFocus(), Item(IDC_NUMBER));
  EXPECT_EQ(m_dlg.m_strText, "member");
  EXPECT_EQ(m_dlg.m_nSecond, 5);
}

}  // namespace
