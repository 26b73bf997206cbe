/*
 * Moves values between a dialog's controls and its members, in either direction. UpdateData builds
 * one CDataExchange and hands it to DoDataExchange, whose DDX_ calls share it: each gets its
 * control through PrepareCtrl or PrepareEditCtrl, which record it as the latest one, and then
 * reads or writes it. A failure sets m_bFailed, which stops the later DDX_ calls and becomes
 * UpdateData's result.
 */
#include "framework/Framework.h"
#include "framework/Internal.h"

#include <limits.h>
#include <stdio.h>

// The validation message of DDX_Text for an int.
static const char szParseIntMessage[] = "Please enter an integer.";

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate),
      m_pDlgWnd(pDlgWnd),
      m_hWndLastControl(nullptr),
      m_bEditLastControl(FALSE),
      m_bFailed(FALSE) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  // A missing control leaves m_hWndLastControl at the control before it, and no focus moves, as
  // Fail() is not called.
  if (hWndCtrl == nullptr) {
    m_bFailed = TRUE;  // a control the template does not have
    return nullptr;
  }
  m_hWndLastControl = hWndCtrl;
  // Cleared on each call, so that Fail() sends no EM_SETSEL to a button that follows an edit box.
  m_bEditLastControl = FALSE;
  return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND hWndCtrl = PrepareCtrl(nIDC);
  m_bEditLastControl = hWndCtrl != nullptr;
  return hWndCtrl;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl != nullptr) {
    ::SetFocus(m_hWndLastControl);
    // 0 to -1 selects the whole text, so that typing replaces it.
    if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  m_bFailed = TRUE;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  // Controls changed by the exchange must not run the dialog's handlers.
  HWND hWndOldLockout = g_hWndLockoutNotify;
  g_hWndLockoutNotify = m_hWnd;
  DoDataExchange(&dx);
  // Put back rather than cleared: after a nested UpdateData the outer exchange still has its
  // lockout.
  g_hWndLockoutNotify = hWndOldLockout;
  return !dx.m_bFailed;
}

// --- Helpers ------------------------------------------------------------------

static void GetText(HWND hWnd, CString& rString) {
  // The length leaves out the terminating null, hence the + 1 in the copy.
  int nLength = ::GetWindowTextLengthA(hWnd);
  ::GetWindowTextA(hWnd, rString.GetBufferSetLength(nLength), nLength + 1);
  rString.ReleaseBuffer();
}

// Sets the text only when it changes, so that the control does not flicker.
static void SetTextIfChanged(HWND hWnd, LPCTSTR lpszNew) {
  CString strOld;
  GetText(hWnd, strOld);
  if (strOld != lpszNew) ::SetWindowTextA(hWnd, lpszNew);
}

// A decimal int with optional blanks around it and an optional sign.
static BOOL ParseInt(const char* psz, int& nValue) {
  while (*psz == ' ' || *psz == '\t') ++psz;
  BOOL bNegative = *psz == '-';
  if (*psz == '-' || *psz == '+') ++psz;
  // At least one digit is needed: "", "-" and "+" end here.
  if (*psz < '0' || *psz > '9') return FALSE;
  long long nMagnitude = 0;
  for (; *psz >= '0' && *psz <= '9'; ++psz) {
    nMagnitude = nMagnitude * 10 + (*psz - '0');
    // INT_MAX + 1 passes because it is the magnitude of INT_MIN: "-2147483648" is accepted, while
    // "2147483648" fails the signed check below. Testing inside the loop also keeps a long digit
    // string from overflowing nMagnitude.
    if (nMagnitude > static_cast<long long>(INT_MAX) + 1) return FALSE;
  }
  while (*psz == ' ' || *psz == '\t') ++psz;
  if (*psz != '\0') return FALSE;
  long long nSigned = bNegative ? -nMagnitude : nMagnitude;
  if (nSigned > INT_MAX || nSigned < INT_MIN) return FALSE;
  // The only write to nValue, so a rejected text leaves the member as it was.
  nValue = static_cast<int>(nSigned);
  return TRUE;
}

static HWND TopLevelParent(HWND hWnd) {
  // A dialog may itself be a child window; the climb ends at the first window without WS_CHILD.
  while (hWnd != nullptr && (::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD) != 0)
    hWnd = ::GetParent(hWnd);
  return hWnd;
}

// --- DDX_ functions -----------------------------------------------------------

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (pDX->m_bFailed || rControl.m_hWnd != nullptr) return;
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (hWndCtrl != nullptr && !rControl.SubclassWindow(hWndCtrl)) pDX->Fail();
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWndCtrl = pDX->m_bFailed ? nullptr : pDX->PrepareCtrl(nIDC);
  if (hWndCtrl == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0));
  } else {
    // This corrects the member too: a value of 5 becomes 0, not just the box.
    if (value < 0 || value > 2) value = 0;  // not a check state
    ::SendMessageA(hWndCtrl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWndCtrl = pDX->m_bFailed ? nullptr : pDX->PrepareEditCtrl(nIDC);
  if (hWndCtrl == nullptr) return;
  if (pDX->m_bSaveAndValidate)
    GetText(hWndCtrl, value);
  else
    SetTextIfChanged(hWndCtrl, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWndCtrl = pDX->m_bFailed ? nullptr : pDX->PrepareEditCtrl(nIDC);
  if (hWndCtrl == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    CString strText;
    GetText(hWndCtrl, strText);
    if (!ParseInt(strText, value)) {
      // Owned by the dialog being exchanged, whichever window is active.
      ::MessageBoxA(TopLevelParent(pDX->m_pDlgWnd->m_hWnd), szParseIntMessage, AfxGetAppName(),
                    MB_OK);
      // Called once the box is closed, so that the box does not take the focus away again.
      pDX->Fail();
    }
  } else {
    // The longest text, "-2147483648", takes 12 bytes with its null.
    char szText[16];
    snprintf(szText, sizeof(szText), "%d", value);
    SetTextIfChanged(hWndCtrl, szText);
  }
}

// No selection needs no case of its own: CB_GETCURSEL then returns CB_ERR, which is -1, and
// CB_SETCURSEL with -1 clears the selection.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND hWndCtrl = pDX->m_bFailed ? nullptr : pDX->PrepareCtrl(nIDC);
  if (hWndCtrl == nullptr) return;
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageA(hWndCtrl, CB_GETCURSEL, 0, 0));
  else
    ::SendMessageA(hWndCtrl, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
