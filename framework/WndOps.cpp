// The CWnd operations that take more than one call.
#include "framework/Framework.h"

// Clears dwRemove first and then sets dwAdd, so a bit in both ends up set: old 6, remove 2, add 1
// gives 5. Returns TRUE only when the value differs from the old one.
static BOOL ModifyLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD dwOld = static_cast<DWORD>(::GetWindowLongA(hWnd, nIndex));
  DWORD dwNew = (dwOld & ~dwRemove) | dwAdd;
  if (dwOld == dwNew) return FALSE;
  ::SetWindowLongA(hWnd, nIndex, static_cast<LONG>(dwNew));
  // Windows caches frame data, so some style changes show only after a call with SWP_FRAMECHANGED
  // in nFlags. The fixed flags keep position, size, order and activation as they are.
  if (nFlags != 0)
    ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::GetWindowText(CString& rString) const {
  int nLength = ::GetWindowTextLengthA(m_hWnd);
  ::GetWindowTextA(m_hWnd, rString.GetBufferSetLength(nLength), nLength + 1);
  rString.ReleaseBuffer();  // the text may be shorter than its reported length
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  // Emptied first, so a missing control yields an empty string and length 0 instead of the
  // caller's old text.
  rString.Empty();
  HWND hWndItem = ::GetDlgItem(m_hWnd, nID);
  if (hWndItem != NULL) FromHandle(hWndItem)->GetWindowText(rString);
  return rString.GetLength();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont->GetSafeHandle()), bRedraw);
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

CWnd* CWnd::GetTopLevelParent() const {
  HWND hWnd = m_hWnd;
  // Testing WS_CHILD stops the climb at the first window that is not a child. Without the test,
  // GetParent would go on from a popup to its owner.
  while (hWnd != NULL && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) != 0)
    hWnd = ::GetParent(hWnd);
  return FromHandle(hWnd);
}

// The rectangle is converted as two points, left with top and right with bottom, which lie next to
// each other in a RECT.
void CWnd::ClientToScreen(LPRECT lpRect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  // Turns edges into sizes: left 10 and right 110 give a width of 100.
  MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
             bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  return ::SetWindowPos(m_hWnd, pWndInsertAfter->GetSafeHwnd(), x, y, cx, cy, nFlags);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  BOOL bChild = (GetStyle() & WS_CHILD) != 0;
  // The caller's window comes first, then the parent for a child or the owner for any other
  // window.
  HWND hWndCenter = pAlternateOwner != NULL ? pAlternateOwner->m_hWnd
                    : bChild                ? ::GetParent(m_hWnd)
                                            : ::GetWindow(m_hWnd, GW_OWNER);
  CRect rcArea;
  CRect rcCenter;
  if (bChild) {
    ::GetClientRect(::GetParent(m_hWnd), &rcArea);
    rcCenter = rcArea;
    // An alternate window is measured on the screen and then mapped into the parent's client
    // coordinates, so that rcCenter, rcArea and rcWindow share one system. The limits stay those
    // of the parent.
    if (hWndCenter != ::GetParent(m_hWnd)) {
      ::GetWindowRect(hWndCenter, &rcCenter);
      ::MapWindowPoints(NULL, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&rcCenter), 2);
    }
  } else {
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
    // An owner that cannot be seen is no point of reference.
    if (hWndCenter != NULL && ::IsWindowVisible(hWndCenter) && !::IsIconic(hWndCenter))
      ::GetWindowRect(hWndCenter, &rcCenter);
    else
      rcCenter = rcArea;
  }

  CRect rcWindow;
  GetWindowRect(&rcWindow);
  if (bChild) ::MapWindowPoints(NULL, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&rcWindow), 2);
  // Centre minus half the width: a centre rectangle from 200 to 1000 and a window 300 wide give
  // 600 - 150 = 450.
  int x = (rcCenter.left + rcCenter.right) / 2 - rcWindow.Width() / 2;
  int y = (rcCenter.top + rcCenter.bottom) / 2 - rcWindow.Height() / 2;
  // Keep the whole window inside the area where it can be seen.
  if (x + rcWindow.Width() > rcArea.right) x = rcArea.right - rcWindow.Width();
  // Comes after the right-hand check, so a window wider than the area keeps its left edge in view
  // and overhangs on the right; the top edge is treated likewise below.
  if (x < rcArea.left) x = rcArea.left;
  if (y + rcWindow.Height() > rcArea.bottom) y = rcArea.bottom - rcWindow.Height();
  if (y < rcArea.top) y = rcArea.top;
  ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags) {
  return ::RedrawWindow(m_hWnd, lpRectUpdate, static_cast<HRGN>(prgnUpdate->GetSafeHandle()),
                        flags);
}

// Each device context obtained here or from GetWindowDC must be given back through ReleaseDC on
// the same window.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

// Covers the whole window including caption and borders, with the origin at the window's corner
// and not the client area's.
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, pDC->GetSafeHdc()); }

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
  // With bRevert TRUE Windows restores the standard system menu and returns NULL, so only FALSE
  // gives a menu to change.
  return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  // The box is owned by this window, which stays disabled until the box closes; a missing caption
  // becomes the application title.
  return ::MessageBoxA(m_hWnd, lpszText, lpszCaption != NULL ? lpszCaption : AfxGetAppName(),
                       nType);
}
