// The dialog that hosts the controls under test, created modeless from the
// test resource script, shown, and destroyed with the fixture.
#pragma once

#include "controls/ColorLogListBox.h"
#include "controls/LinkLabel.h"
#include "controls/PromptEdit.h"
#include "tests/controls/ControlsTestIds.h"

#include <gtest/gtest.h>

#include <memory>

// The link label with the parent notification that nothing in the program
// turns on.
class CNotifyingLinkLabel : public CLinkLabel {
 public:
  void EnableParentNotification() { m_bNotifyParent = TRUE; }
};

class CControlsTestDialog : public CDialog {
 public:
  CControlsTestDialog() : CDialog(IDD_CONTROLS_TEST) {}

  CColorLogListBox m_Log;
  CPromptEdit m_edtFind;
  CPromptEdit m_edtIndex;
  CNotifyingLinkLabel m_lnkLeft;
  CLinkLabel m_lnkCenter;
  CLinkLabel m_lnkRight;
  CLinkLabel m_lnkEmpty;

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
};

// Opens a new dialog for each test (Reopen for another); a test may set up
// the control objects in SetUpControls before the dialog subclasses them.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override { Close(); }
  virtual void SetUpControls(CControlsTestDialog&) {}

  void Open();
  void Close();
  void Reopen() {
    Close();
    Open();
  }

  CControlsTestDialog& Dlg() const { return *m_pDialog; }
  HWND Dialog() const { return m_pDialog != nullptr ? m_pDialog->m_hWnd : nullptr; }
  HWND Item(int nId) const { return ::GetDlgItem(Dialog(), nId); }

 private:
  std::unique_ptr<CControlsTestDialog> m_pDialog;
};
