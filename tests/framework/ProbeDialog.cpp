/*
 * Records what reaches the dialog and its controls, and lets a test steer the answers. The message
 * maps lead to handlers that count calls or return telltale values, while flags set by the test
 * make a control swallow Escape, pass its click on or decline its colours. DoDataExchange ties the
 * control objects to their windows before it moves any values, so from then on messages to those
 * windows run through these classes.
 */
#include "tests/framework/ProbeDialog.h"

// The system hands out this number at run time, so it cannot be a constant; the map entry below
// refers to the variable instead.
const UINT WM_TEST_REGISTERED = ::RegisterWindowMessageA("PANDREL_FRAMEWORK_TEST");

BEGIN_MESSAGE_MAP(CBaseProbe, CButton)
  ON_MESSAGE(WM_APP + 1, OnFirst)
  ON_MESSAGE(WM_APP + 2, OnSecond)
  ON_REGISTERED_MESSAGE(WM_TEST_REGISTERED, OnRegistered)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDerivedProbe, CBaseProbe)
  ON_MESSAGE(WM_APP + 1, OnFirstDerived)
END_MESSAGE_MAP()

void CCountingEdit::PreSubclassWindow() {
  ++m_nPreSubclass;
  m_hWndAtPreSubclass = m_hWnd;
  // Shows whether the framework's window procedure was already installed when this hook ran, which
  // is something a test cannot find out afterwards.
  m_bHookedAtPreSubclass =
      reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc;
  CEdit::PreSubclassWindow();
}

BOOL CCountingEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_MOUSEMOVE) ++m_nPreTranslatedMouseMoves;
  // TRUE tells the message loop that the message is dealt with. It is then not dispatched, and the
  // dialog does not get to turn Escape into Cancel.
  if (m_bEatEscape && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
  return CEdit::PreTranslateMessage(pMsg);
}

BEGIN_MESSAGE_MAP(CReflectLabel, CStatic)
  ON_CONTROL_REFLECT_EX(STN_CLICKED, OnClicked)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

BOOL CReflectLabel::OnClicked() {
  ++m_nClicks;
  // TRUE ends the notification here; FALSE lets it go on to the dialog's own STN_CLICKED entry.
  return m_bPassClickOn ? FALSE : TRUE;
}

HBRUSH CReflectLabel::CtlColor(CDC* pDC, UINT) {
  // A null brush means declined. It is returned before the device context is touched, so the
  // default colours are not mixed with the red.
  if (m_bDeclineColour) return nullptr;
  pDC->SetBkColor(RGB(255, 0, 0));
  // Windows paints with the brush after this returns, so it is a member that lives as long as the
  // label and not a local.
  return m_brush;
}

void CProbeListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  m_drawnItems.push_back(lpDrawItemStruct->itemID);
  CDC dc(lpDrawItemStruct->hDC);
  dc.FillSolidRect(&lpDrawItemStruct->rcItem, RGB(0, 255, 0));
}

BEGIN_MESSAGE_MAP(CProbeDialog, CDialog)
  ON_BN_CLICKED(IDC_BUTTON, OnButtonClicked)
  ON_STN_CLICKED(IDC_LABEL, OnLabelClicked)
  ON_EN_CHANGE(IDC_TEXT, OnTextChange)
  ON_COMMAND_RANGE(ID_TEST_RANGE_FIRST, ID_TEST_RANGE_LAST, OnRangeCommand)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

void CProbeDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_NUMBER, m_edtNumber);
  DDX_Control(pDX, IDC_LABEL, m_lblLabel);
  DDX_Control(pDX, IDC_LIST, m_lstList);
  DDX_Control(pDX, IDC_BUTTON, m_btnButton);
  // The order from here on matters to the tests: m_nNumber is the first value and m_nSecond the
  // last, with m_strText between them, so a failure at either end shows which members were
  // reached.
  DDX_Text(pDX, IDC_NUMBER, m_nNumber);
  DDX_Text(pDX, IDC_TEXT, m_strText);
  DDX_Check(pDX, IDC_CHECK, m_bCheck);
  DDX_CBIndex(pDX, IDC_COMBO, m_nCombo);
  DDX_Text(pDX, IDC_SECOND_NUMBER, m_nSecond);
}

BOOL CProbeDialog::OnInitDialog() {
  // The base class goes first: it fills the combo box from the template's data and runs the first
  // exchange, and the lines below record the outcome.
  BOOL bResult = CDialog::OnInitDialog();
  HWND hCombo = ::GetDlgItem(m_hWnd, IDC_COMBO);
  m_nComboCountAtInit = static_cast<int>(::SendMessageA(hCombo, CB_GETCOUNT, 0, 0));
  m_nComboSelAtInit = static_cast<int>(::SendMessageA(hCombo, CB_GETCURSEL, 0, 0));
  for (int i = 0; i < m_nComboCountAtInit; ++i) {
    // CB_GETLBTEXT is not told the size of the buffer, so an item in the test's resources may have
    // at most 63 characters.
    char szItem[64] = "";
    ::SendMessageA(hCombo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(szItem));
    m_strComboItemsAtInit += CString(szItem) + "|";
  }
  return bResult;
}

// The parent sees the colour message first and hands it on to the control.
HBRUSH CProbeDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  ++m_nParentCtlColors;
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
