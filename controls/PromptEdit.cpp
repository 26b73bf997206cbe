/*
 * Shows a hint inside an edit control until input begins, with one flag telling whether the window
 * text is the hint or real content. Text set through SetEditText or WM_SETTEXT clears the flag
 * when it differs from the hint, and while the flag is set WM_GETTEXT reports an empty text. A key
 * press, a mouse button or focus from another control empties the window; nothing here sets the
 * flag again afterwards.
 */
#include "controls/PromptEdit.h"

BEGIN_MESSAGE_MAP(CPromptEdit, CEdit)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_SETFOCUS()
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONDOWN()
  ON_WM_MBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CPromptEdit::CPromptEdit()
    : m_bPromptShown(TRUE), m_strPrompt("<Enter text here>"), m_crPrompt(RGB(119, 121, 118)) {}

CPromptEdit::~CPromptEdit() { m_brBackground.DeleteObject(); }

void CPromptEdit::SetPromptText(LPCTSTR lpszPrompt) {
  // Stored before SetEditText runs, since that compares against m_strPrompt and would otherwise
  // take the new prompt for real text.
  m_strPrompt = lpszPrompt != nullptr ? lpszPrompt : "";
  if (m_strPrompt.IsEmpty()) m_bPromptShown = FALSE;
  if (m_bPromptShown) SetEditText(m_strPrompt);
}

void CPromptEdit::SetEditText(LPCTSTR lpszText) {
  if (lpszText == nullptr) lpszText = "";
  if (m_bPromptShown && *lpszText == '\0') return;
  if (_mbscmp(reinterpret_cast<const unsigned char*>(lpszText),
              reinterpret_cast<const unsigned char*>(static_cast<LPCTSTR>(m_strPrompt))) != 0)
    m_bPromptShown = FALSE;
  SetWindowText(lpszText);
}

void CPromptEdit::PreSubclassWindow() {
  m_brBackground.CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  // Replaces whatever text the dialog template gave the control.
  SetEditText(m_strPrompt);
  SendMessage(EM_SETSEL, static_cast<WPARAM>(-1), 0);
  SendMessage(EM_SCROLLCARET, 0, 0);
  CEdit::PreSubclassWindow();
}

LRESULT CPromptEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) {
    LPCTSTR lpszText = reinterpret_cast<LPCTSTR>(lParam);
    // Returning TRUE reports success although the prompt stays in place.
    if (lpszText == nullptr || (m_bPromptShown && *lpszText == '\0')) return TRUE;
    if (_mbscmp(reinterpret_cast<const unsigned char*>(lpszText),
                reinterpret_cast<const unsigned char*>(static_cast<LPCTSTR>(m_strPrompt))) != 0)
      m_bPromptShown = FALSE;
  } else if (message == WM_GETTEXT && m_bPromptShown) {
    // Whoever reads the text sees that nothing has been typed yet.
    LPTSTR lpszBuffer = reinterpret_cast<LPTSTR>(lParam);
    if (lpszBuffer != nullptr && wParam != 0) lpszBuffer[0] = '\0';
    return 0;
  }
  return CEdit::DefWindowProc(message, wParam, lParam);
}

HBRUSH CPromptEdit::CtlColor(CDC* pDC, UINT) {
  // Real text keeps the colour already set in the device context.
  if (m_bPromptShown) pDC->SetTextColor(m_crPrompt);
  return m_brBackground.GetSafeHandle();
}

void CPromptEdit::OnSetFocus(CWnd* pOldWnd) {
  CEdit::OnSetFocus(pOldWnd);
  if (!m_bPromptShown) return;
  if (pOldWnd == nullptr) {
    // Nobody lost the focus: keep the prompt, caret after it.
    const int nEnd = m_strPrompt.GetLength();
    // Equal start and end select nothing: the default 17-character prompt puts the caret at 17.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nEnd), nEnd);
    SendMessage(EM_SCROLLCARET, 0, 0);
    return;
  }
  // Focus handed back by the dialog itself keeps the prompt.
  HWND hOld = pOldWnd->GetSafeHwnd();
  if (hOld != m_hWnd && hOld != ::GetParent(m_hWnd)) EndPrompt();
}

void CPromptEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Runs before the base handler, so the key acts on an empty control.
  EndPrompt();
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CPromptEdit::OnLButtonDown(UINT nFlags, CPoint point) {
  EndPrompt();
  CEdit::OnLButtonDown(nFlags, point);
}

void CPromptEdit::OnMButtonDown(UINT nFlags, CPoint point) {
  EndPrompt();
  CEdit::OnMButtonDown(nFlags, point);
}

void CPromptEdit::OnRButtonDown(UINT nFlags, CPoint point) {
  EndPrompt();
  CEdit::OnRButtonDown(nFlags, point);
}

// The user starts working in the control: the prompt makes way for input.
void CPromptEdit::EndPrompt() {
  if (!m_bPromptShown) return;
  // Cleared first, because SetEditText ignores an empty text while the flag is set.
  m_bPromptShown = FALSE;
  SetEditText("");
}
