// Modal dialogs run by DoModal on the test's thread, driven from a second
// thread as a person would: the owner disabled meanwhile, the message loop's
// PreTranslateMessage, Escape, OK and the close box, the template's
// initialisation data.
#include "tests/framework/ProbeDialog.h"
#include "tests/framework/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdlib.h>

namespace {

// A visible window of ours that owns the dialogs under test.
class ModalDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_owner.Create(IDD_EXTENDED));
    m_owner.SetWindowText("Framework owner");
    // A dialog built without a parent is owned by the application's main window, so this is set
    // before a test runs its dialog and cleared again before the owner is destroyed.
    theTestApp.m_pMainWnd = &m_owner;
    AfxPumpPendingMessages();
  }
  void TearDown() override {
    theTestApp.m_pMainWnd = NULL;
    m_owner.DestroyWindow();
    AfxPumpPendingMessages();
  }

  CDialog m_owner;
};

// What the driver saw of the running dialog.
struct ModalSeen {
  // The driver's thread fills these in while DoModal runs; the test reads them after Join, when
  // nothing writes to them any more.
  HWND hDlg = NULL;
  HWND hOwnerOfDialog = NULL;
  // Starts with the value that fails the test, as the flags below do, so a driver that never got
  // to look cannot make it pass.
  bool bOwnerEnabledWhileModal = true;
  bool bPreTranslated = false;
  bool bStillOpenAfterEatenEscape = false;
};

// Ends a dialog that the driver could not finish with, so no test hangs.
void CloseIfStillOpen(HWND hDlg) {
  // Posted, so the driver does not wait for the dialog's thread. A null handle is not a window, so
  // a dialog that was never found is passed over.
  if (::IsWindow(hDlg)) ::PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(ModalDialogTest, EscapeEndsTheDialogWithCancelAndTheOwnerIsDisabledMeanwhile) {
  CProbeDialog dlg(IDD_CLASSIC);  // no parent: owned by the main window
  ModalSeen seen;
  CDriver driver([&] {
    // The driver has to be started before DoModal, which keeps the test's thread until the dialog
    // ends. The condition stores the handle as it searches, and the steps after it use that
    // handle.
    WaitUntil([&] { return (seen.hDlg = FindTopLevel("Framework classic")) != NULL; });
    seen.hOwnerOfDialog = ::GetWindow(seen.hDlg, GW_OWNER);
    seen.bOwnerEnabledWhileModal = ::IsWindowEnabled(m_owner.m_hWnd) != FALSE;
    // The mouse move and the Escape are posted to the edit control, because only messages taken
    // from the queue pass through the modal loop and its PreTranslateMessage. A sent message would
    // go straight to the window procedure.
    HWND hEdit = ::GetDlgItem(seen.hDlg, IDC_NUMBER);
    ::PostMessageA(hEdit, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    // The loop's thread raises this counter while the driver reads it, hence the atomic in
    // CCountingEdit.
    seen.bPreTranslated = WaitUntil([&] { return dlg.m_edtNumber.m_nPreTranslatedMouseMoves > 0; });
    ::PostMessageA(hEdit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    WaitUntil([&] { return !::IsWindow(seen.hDlg); });
    CloseIfStillOpen(seen.hDlg);
  });
  int nResult = dlg.DoModal();
  driver.Join();

  EXPECT_EQ(nResult, IDCANCEL);
  ASSERT_NE(seen.hDlg, static_cast<HWND>(NULL));
  EXPECT_EQ(seen.hOwnerOfDialog, m_owner.m_hWnd);
  EXPECT_FALSE(seen.bOwnerEnabledWhileModal);
  EXPECT_TRUE(seen.bPreTranslated);
  EXPECT_TRUE(::IsWindowEnabled(m_owner.m_hWnd));
  EXPECT_FALSE(::IsWindow(seen.hDlg));
  // The dialog object outlives its window, so it and its attached control must both have let go of
  // their handles.
  EXPECT_EQ(dlg.m_hWnd, static_cast<HWND>(NULL));
  EXPECT_EQ(dlg.m_edtNumber.m_hWnd, static_cast<HWND>(NULL));
}

TEST_F(ModalDialogTest, AControlThatTakesEscapeFirstKeepsTheDialogOpenAndOkSavesTheMembers) {
  CProbeDialog dlg(IDD_CLASSIC, &m_owner);
  dlg.m_edtNumber.m_bEatEscape = true;
  ModalSeen seen;
  CDriver driver([&] {
    WaitUntil([&] { return (seen.hDlg = FindTopLevel("Framework classic")) != NULL; });
    HWND hEdit = ::GetDlgItem(seen.hDlg, IDC_NUMBER);
    ::PostMessageA(hEdit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::PostMessageA(hEdit, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));  // handled after the Escape
    // Posted messages are handled in order: once the mouse move has been counted, the Escape has
    // been dealt with, and a dialog still visible now was not closed by it. No fixed delay is
    // needed.
    WaitUntil([&] { return dlg.m_edtNumber.m_nPreTranslatedMouseMoves > 0; });
    seen.bStillOpenAfterEatenEscape = ::IsWindowVisible(seen.hDlg) != FALSE;
    ::SendMessageA(hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("64"));
    ::PostMessageA(seen.hDlg, WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return !::IsWindow(seen.hDlg); });
    CloseIfStillOpen(seen.hDlg);
  });
  int nResult = dlg.DoModal();
  driver.Join();

  EXPECT_TRUE(seen.bStillOpenAfterEatenEscape);
  EXPECT_EQ(nResult, IDOK);
  // WM_SETTEXT was sent, and so had finished before IDOK was posted; the 64 was in the control
  // when OK was handled.
  EXPECT_EQ(dlg.m_nNumber, 64);  // OnOK ran UpdateData(TRUE)
}

TEST_F(ModalDialogTest, TheCloseBoxCancelsAnExtendedTemplateDialogFilledFromItsInitialisationData) {
  CProbeDialog dlg(IDD_EXTENDED);
  dlg.m_nCombo = 2;  // selectable only if the items are in before the first exchange
  ModalSeen seen;
  DWORD dwExStyle = 0;
  CDriver driver([&] {
    // Found by its owner and the window class of dialogs, not by its title.
    WaitUntil([&] { return (seen.hDlg = FindOwnedWindow(m_owner.m_hWnd, "#32770")) != NULL; });
    // Read before the close is posted, while the window is sure to exist.
    dwExStyle = static_cast<DWORD>(::GetWindowLongA(seen.hDlg, GWL_EXSTYLE));
    ::PostMessageA(seen.hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    WaitUntil([&] { return !::IsWindow(seen.hDlg); });
    CloseIfStillOpen(seen.hDlg);
  });
  int nResult = dlg.DoModal();
  driver.Join();

  EXPECT_EQ(nResult, IDCANCEL);
  EXPECT_NE(dwExStyle & WS_EX_APPWINDOW, 0u);
  EXPECT_EQ(dlg.m_nComboCountAtInit, 3);
  EXPECT_EQ(dlg.m_strComboItemsAtInit, "Prefix|Suffix|Anywhere|");
  // Index 2 is "Anywhere", the last of the three items. In a list still empty the selection would
  // have failed and left -1.
  EXPECT_EQ(dlg.m_nComboSelAtInit, 2);
}

TEST_F(ModalDialogTest, DialogsThatCannotBeMadeReturnMinusOneAndLeaveTheOwnerEnabled) {
  struct Case {
    UINT nIDTemplate;
    const char* pszWhy;
  } const cases[] = {
      {IDD_MISSING, "no such template"},
      {IDD_BAD_DLGINIT, "initialisation data running past its resource"},
      {IDD_UNTERMINATED_DLGINIT, "initialisation text without its NUL"},
  };
  for (const Case& c : cases) {
    CDialog dlg(c.nIDTemplate);  // no data exchange that could fail instead
    // Should a dialog come up after all, it is cancelled: the test fails
    // instead of hanging.
    std::atomic<bool> bReturned(false);
    HWND hOwner = m_owner.m_hWnd;
    CDriver watchdog([&] {
      HWND hDlg = NULL;
      // The wait ends when DoModal has returned, when a dialog appears, or after 3000 ms. In the
      // first case hDlg is still null and CloseIfStillOpen does nothing.
      if (WaitUntil([&] { return bReturned || (hDlg = FindOwnedWindow(hOwner, "#32770")) != NULL; },
                    3000))
        CloseIfStillOpen(hDlg);
    });
    EXPECT_EQ(dlg.DoModal(), -1) << c.pszWhy;
    // Set before Join, so that the watchdog stops at once and does not use up its whole time.
    bReturned = true;
    watchdog.Join();
    EXPECT_TRUE(::IsWindowEnabled(m_owner.m_hWnd)) << c.pszWhy;
    EXPECT_EQ(dlg.m_hWnd, static_cast<HWND>(NULL)) << c.pszWhy;
  }
}

TEST_F(ModalDialogTest, QuitEndsTheModalLoopAndIsPostedAgainForTheLoopsOutside) {
  CProbeDialog dlg(IDD_CLASSIC);
  // Taken here because inside the driver the same call would give the driver's own thread, and
  // WM_QUIT has to reach the one that runs DoModal.
  DWORD dwThreadId = ::GetCurrentThreadId();
  HWND hDlg = NULL;
  CDriver driver([&] {
    WaitUntil([&] { return (hDlg = FindTopLevel("Framework classic")) != NULL; });
    ::PostThreadMessageA(dwThreadId, WM_QUIT, 3, 0);
    WaitUntil([&] { return !::IsWindow(hDlg); });
    CloseIfStillOpen(hDlg);
  });
  int nResult = dlg.DoModal();
  driver.Join();

  EXPECT_EQ(nResult, -1);
  EXPECT_TRUE(::IsWindowEnabled(m_owner.m_hWnd));
  MSG msg;
  // The quit code 3 must come through unchanged. PM_REMOVE also takes the message off the queue,
  // where it would end the next loop run on this thread.
  ASSERT_TRUE(::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(ModalDialogTest, ADialogCentresOverItsOwner) {
  // Puts the owner's centre at about (350, 280), which is 100 + 500 / 2 and 80 + 400 / 2.
  m_owner.MoveWindow(100, 80, 500, 400);
  m_owner.ShowWindow(SW_SHOWNA);
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_CLASSIC, &m_owner));
  dlg.CenterWindow();
  CRect rcOwner;
  CRect rcDialog;
  m_owner.GetWindowRect(&rcOwner);
  dlg.GetWindowRect(&rcDialog);
  // One pixel is allowed because halving an odd width or height rounds: a dialog 301 wide in an
  // owner 500 wide has 99.5 pixels on each side.
  EXPECT_LE(abs(rcDialog.CenterPoint().x - rcOwner.CenterPoint().x), 1);
  EXPECT_LE(abs(rcDialog.CenterPoint().y - rcOwner.CenterPoint().y), 1);
  dlg.DestroyWindow();
}

}  // namespace
