#include "framework/Framework.h"
#include "framework/Internal.h"

#include <string.h>

CDialog* g_pModalDialog = nullptr;

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog()
    : m_lpszTemplateName(nullptr),
      m_pParentWnd(nullptr),
      m_nModalResult(-1),
      m_bContinueModal(FALSE) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog() {
  m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
  m_pParentWnd = pParentWnd;
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : CDialog() {
  m_lpszTemplateName = lpszTemplateName;
  m_pParentWnd = pParentWnd;
}

CDialog::~CDialog() {}

// --- Creation -------------------------------------------------------------

// The dialog procedure only hooks the dialog up: at WM_INITDIALOG the window
// becomes the object's, and from then on its messages go through AfxWndProc
// and the message map, in front of the system's dialog procedure.
INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  CDialog* pDialog = reinterpret_cast<CDialog*>(lParam);
  if (pDialog == nullptr || pDialog->m_hWnd != nullptr || !pDialog->SubclassWindow(hWnd))
    return TRUE;
  return AfxCallWndProc(pDialog, hWnd, WM_INITDIALOG, wParam, lParam);
}

HWND CDialog::CreateFromTemplate(HWND hWndOwner) {
  HINSTANCE hInstance = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  HRSRC hResource = ::FindResourceA(hInstance, m_lpszTemplateName, RT_DIALOG);
  HGLOBAL hTemplate = hResource != nullptr ? ::LoadResource(hInstance, hResource) : nullptr;
  const DLGTEMPLATE* pTemplate = static_cast<const DLGTEMPLATE*>(::LockResource(hTemplate));
  if (pTemplate == nullptr) return nullptr;
  // The system reads classic and extended templates alike.
  ::CreateDialogIndirectParamA(hInstance, pTemplate, hWndOwner, &DialogProc,
                               reinterpret_cast<LPARAM>(this));
  return m_hWnd;
}

// The parent given, else the application's main window; then its top-level
// window and the popup of that which was active last.
HWND CDialog::FindOwner() const {
  CWnd* pOwner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
  HWND hWndOwner = pOwner != nullptr && pOwner != this ? pOwner->m_hWnd : nullptr;
  while (hWndOwner != nullptr && (::GetWindowLongPtrA(hWndOwner, GWL_STYLE) & WS_CHILD) != 0)
    hWndOwner = ::GetParent(hWndOwner);
  return hWndOwner != nullptr ? ::GetLastActivePopup(hWndOwner) : nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  if (m_hWnd != nullptr) return FALSE;
  m_lpszTemplateName = lpszTemplateName;
  m_pParentWnd = pParentWnd;
  return CreateFromTemplate(FindOwner()) != nullptr;
}

// --- Modal run --------------------------------------------------------------

int CDialog::DoModal() {
  HWND hWndOwner = FindOwner();
  BOOL bEnableOwner = FALSE;
  if (hWndOwner != nullptr && ::IsWindowEnabled(hWndOwner)) {
    ::EnableWindow(hWndOwner, FALSE);
    bEnableOwner = TRUE;
  }

  CDialog* pOuterModal = g_pModalDialog;
  g_pModalDialog = this;
  m_nModalResult = -1;
  m_bContinueModal = TRUE;
  if (CreateFromTemplate(hWndOwner) != nullptr && m_bContinueModal) {
    if ((GetStyle() & WS_VISIBLE) == 0) ShowWindow(SW_SHOWNORMAL);
    RunModalLoop();
  }
  g_pModalDialog = pOuterModal;

  // Hide first, then give the owner back its input and activation, so
  // that no other window is activated in between.
  if (m_hWnd != nullptr)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  if (bEnableOwner) ::EnableWindow(hWndOwner, TRUE);
  if (hWndOwner != nullptr && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndOwner);
  if (m_hWnd != nullptr) DestroyWindow();
  m_bContinueModal = FALSE;
  return m_nModalResult;
}

void CDialog::RunModalLoop() {
  while (m_bContinueModal && m_hWnd != nullptr) {
    if (!AfxPumpMessage(m_hWnd)) break;  // WM_QUIT: the dialog ends with -1
  }
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  if (m_bContinueModal) {
    m_bContinueModal = FALSE;
    ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wake the modal loop
  } else if (m_hWnd != nullptr) {
    ::EndDialog(m_hWnd, nResult);  // a modeless dialog: hidden
  }
}

// --- Initialisation, OK and Cancel ------------------------------------------------

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  if (!ExecuteDlgInit(m_lpszTemplateName) || !UpdateData(FALSE)) {
    EndDialog(-1);
    return FALSE;
  }
  return TRUE;
}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The RT_DLGINIT data: records of a control id (WORD), a message (WORD), a
// data length (DWORD) and the data, ended by a zero id.  The messages are
// the 16-bit LB_ADDSTRING and CB_ADDSTRING numbers (0x0401, 0x0403), or the
// 32-bit ones.  Every record is checked against the resource's size.
BOOL CDialog::ExecuteDlgInit(LPCTSTR lpszResourceName) {
  if (lpszResourceName == nullptr) return TRUE;
  HINSTANCE hInstance = AfxFindResourceHandle(lpszResourceName, RT_DLGINIT);
  HRSRC hResource = ::FindResourceA(hInstance, lpszResourceName, RT_DLGINIT);
  if (hResource == nullptr) return TRUE;
  const BYTE* p = static_cast<const BYTE*>(::LockResource(::LoadResource(hInstance, hResource)));
  if (p == nullptr) return FALSE;
  const BYTE* pEnd = p + ::SizeofResource(hInstance, hResource);

  BOOL bSuccess = TRUE;
  while (pEnd - p >= 2) {
    WORD nIDC;
    memcpy(&nIDC, p, sizeof(nIDC));
    if (nIDC == 0) break;
    WORD nMsg;
    DWORD dwLength;
    if (pEnd - p < 8) return FALSE;
    memcpy(&nMsg, p + 2, sizeof(nMsg));
    memcpy(&dwLength, p + 4, sizeof(dwLength));
    p += 8;
    if (dwLength > static_cast<DWORD>(pEnd - p)) return FALSE;
    UINT message = nMsg == 0x0401 ? LB_ADDSTRING : nMsg == 0x0403 ? CB_ADDSTRING : nMsg;
    if (message == LB_ADDSTRING || message == CB_ADDSTRING) {
      if (memchr(p, 0, dwLength) == nullptr)
        return FALSE;  // a text that is not ended inside its record
      LRESULT lResult =
          ::SendDlgItemMessageA(m_hWnd, nIDC, message, 0, reinterpret_cast<LPARAM>(p));
      if (lResult < 0) bSuccess = FALSE;
    }
    p += dwLength;
  }
  return bSuccess;
}

// --- Messages ---------------------------------------------------------------

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  // Keyboard and mouse input go through the dialog manager: Tab, Enter,
  // Escape, mnemonics.
  BOOL bInput = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
                (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
  return bInput && ::IsDialogMessageA(m_hWnd, pMsg);
}

// Commands (not control notifications) that the dialog does not handle go
// on to its owner and then to the application.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode) {
  if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
  if (nCode != CN_COMMAND || !IS_COMMAND_ID(nID) || nID >= 0xF000) return FALSE;
  CWnd* pOwner = FromHandlePermanent(::GetWindow(m_hWnd, GW_OWNER));
  if (pOwner != nullptr && pOwner->OnCmdMsg(nID, nCode)) return TRUE;
  CWinApp* pApp = AfxGetApp();
  return pApp != nullptr && pApp->OnCmdMsg(nID, nCode);
}
