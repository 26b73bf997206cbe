/*
 * Creates the modeless test dialog, ties its controls to the member objects during creation and
 * takes it down again, pumping messages at both ends so that a test starts with a settled window.
 */
#include "tests/controls/TestDialog.h"

#include "tests/controls/TestSupport.h"

void CControlsTestDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TEST_LOG, m_Log);
  DDX_Control(pDX, IDC_TEST_FIND, m_edtFind);
  DDX_Control(pDX, IDC_TEST_INDEX, m_edtIndex);
  DDX_Control(pDX, IDC_LINK_LEFT, m_lnkLeft);
  DDX_Control(pDX, IDC_LINK_CENTER, m_lnkCenter);
  DDX_Control(pDX, IDC_LINK_RIGHT, m_lnkRight);
  DDX_Control(pDX, IDC_LINK_EMPTY, m_lnkEmpty);
}

void DialogTest::Open() {
  m_pDialog.reset(new CControlsTestDialog);
  SetUpControls(*m_pDialog);
  ASSERT_TRUE(m_pDialog->Create(IDD_CONTROLS_TEST, nullptr));
  ::ShowWindow(Dialog(), SW_SHOW);
  ::SetForegroundWindow(Dialog());
  PumpMessages();
}

void DialogTest::Close() {
  // The window may be gone already, or may never have been created if Open failed.
  if (m_pDialog != nullptr && ::IsWindow(Dialog())) m_pDialog->DestroyWindow();
  // Messages left by the destruction are handled while the dialog object still exists.
  PumpMessages();
  m_pDialog.reset();
}
