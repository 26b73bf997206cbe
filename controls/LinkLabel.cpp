#include "controls/LinkLabel.h"

#include <string.h>

const UINT WM_QUENTOR_CLICKED = ::RegisterWindowMessageA("WM_QUENTOR_CLICKED");

namespace {

// The tooltip's one tool.
const UINT ToolId = 1;
// Period of the timer that notices the mouse leaving.
const UINT HoverPeriod = 100;
// System hand cursor (IDC_HAND), and the help program's copy of it.
const WORD HandCursorId = 32649;
const WORD HelpHandCursorId = 106;
// What a click counts as when it opens nothing.
const int NothingOpened = 36;

}  // namespace

BEGIN_MESSAGE_MAP(CLinkLabel, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_SETCURSOR()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CLinkLabel::CLinkLabel()
    : m_crLink(RGB(0, 0, 238)),
      m_crVisited(RGB(85, 26, 139)),
      m_crHover(RGB(255, 0, 0)),
      m_crBackground(static_cast<COLORREF>(-1)),
      m_bHovering(FALSE),
      m_bVisited(FALSE),
      m_nUnderlineMode(UnderlineOnHover),
      m_bAutoSize(TRUE),
      m_strUrl(""),
      m_hHandCursor(nullptr),
      m_nTimerId(100),
      m_bOpenOnClick(TRUE),
      m_bNotifyParent(FALSE),
      m_bShowToolTip(TRUE),
      m_bUseNewVerb(FALSE),
      m_bOwnsHandCursor(FALSE) {}

CLinkLabel::~CLinkLabel() {
  // The system's shared hand cursor is not ours to destroy; the copy of
  // the help program's one is.
  if (m_bOwnsHandCursor) ::DestroyCursor(m_hHandCursor);
  m_fontUnderlined.DeleteObject();
  m_fontNormal.DeleteObject();
  if (m_brBackground.GetSafeHandle() != nullptr) m_brBackground.DeleteObject();
  if (m_toolTip.GetSafeHwnd() != nullptr) m_toolTip.DestroyWindow();
}

void CLinkLabel::PreSubclassWindow() {
  // Clicks are reported only by a static with SS_NOTIFY.
  SetWindowLongPtr(GWL_STYLE, static_cast<LONG_PTR>(GetStyle() | SS_NOTIFY));

  CString strText;
  GetWindowText(strText);
  if (m_strUrl.IsEmpty()) m_strUrl = strText;
  if (strText.IsEmpty()) SetDisplayText(m_strUrl);

  CreateFonts();
  FitToText();
  LoadHandCursor();
  SetUnderlineMode(UnderlineOnHover);
  if (m_bShowToolTip) CreateToolTip();
  CStatic::PreSubclassWindow();
}

// Both fonts are the control's own font, one of them underlined; the window
// keeps its dialog font until the mouse first enters.
void CLinkLabel::CreateFonts() {
  HGDIOBJ hFont = GetFont().GetSafeHandle();
  if (hFont == nullptr) hFont = ::GetStockObject(DEFAULT_GUI_FONT);
  if (hFont == nullptr) hFont = ::GetStockObject(ANSI_VAR_FONT);
  LOGFONTA lf;
  memset(&lf, 0, sizeof(lf));
  ::GetObjectA(hFont, sizeof(lf), &lf);
  m_fontNormal.CreateFontIndirect(&lf);
  lf.lfUnderline = TRUE;
  m_fontUnderlined.CreateFontIndirect(&lf);
}

void CLinkLabel::CreateToolTip() {
  RECT rcClient;
  GetClientRect(&rcClient);
  m_toolTip.Create(this, 0);
  m_toolTip.AddTool(this, m_strUrl, &rcClient, ToolId);
}

void CLinkLabel::SetUrl(CString strUrl) {
  m_strUrl = strUrl;
  if (!IsWindow()) return;
  FitToText();
  if (m_toolTip.GetSafeHwnd() != nullptr) m_toolTip.UpdateTipText(m_strUrl, this, ToolId);
}

void CLinkLabel::SetDisplayText(LPCTSTR lpszText) {
  if (lpszText == nullptr || !IsWindow()) return;
  // Clear and paint the old text away first: the text is drawn on a
  // hollow brush, so a shorter text would leave the old one showing.
  SetWindowText("");
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  SetWindowText(lpszText);
  FitToText();
}

void CLinkLabel::SetVisited(BOOL bVisited) {
  m_bVisited = bVisited;
  if (IsWindow()) Invalidate(TRUE);
}

void CLinkLabel::SetUnderlineMode(int nMode) {
  if (nMode == m_nUnderlineMode) return;
  if (IsWindow()) {
    SelectFont(nMode == UnderlineAlways ? m_fontUnderlined : m_fontNormal);
    Invalidate(TRUE);
  }
  m_nUnderlineMode = nMode;
}

void CLinkLabel::SelectFont(CFont& font) { SetFont(font.GetSafeHandle(), TRUE); }

// The window text's size in the underlined font (the wider of the two).
SIZE CLinkLabel::MeasureText() {
  CString strText;
  GetWindowText(strText);
  CDC dc = GetDC();
  HGDIOBJ hOld = !m_fontUnderlined.IsNull() ? dc.SelectObject(m_fontUnderlined) : nullptr;
  const CSize size = dc.GetTextExtent(strText);
  if (hOld != nullptr) dc.SelectObject(hOld);
  ReleaseDC(dc);
  return size;
}

void CLinkLabel::FitToText() {
  if (!IsWindow() || !m_bAutoSize) return;

  RECT rcWindow;
  RECT rcClient;
  GetWindowRect(&rcWindow);
  GetClientRect(&rcClient);
  // Both in the parent's client coordinates, or on the screen without one.
  const HWND hParent = GetParent();
  MapWindowPoints(hParent, &rcClient);
  if (hParent != nullptr) CWnd(hParent).ScreenToClient(&rcWindow);

  const SIZE text = MeasureText();
  const int nWindowWidth = rcWindow.right - rcWindow.left;
  const int nWindowHeight = rcWindow.bottom - rcWindow.top;
  const int nNeededWidth = text.cx + nWindowWidth - (rcClient.right - rcClient.left);
  const int nNeededHeight = text.cy + nWindowHeight - (rcClient.bottom - rcClient.top);

  const DWORD dwStyle = GetStyle();
  if (dwStyle & SS_CENTERIMAGE) {
    const int nShrink = (nWindowHeight - nNeededHeight) / 2;
    rcWindow.top += nShrink;
    rcWindow.bottom -= nShrink;
  } else {
    rcWindow.bottom = rcWindow.top + nNeededHeight;
  }
  if (dwStyle & SS_CENTER) {
    const int nShrink = (nWindowWidth - nNeededWidth) / 2;
    rcWindow.left += nShrink;
    rcWindow.right -= nShrink;
  } else if (dwStyle & SS_RIGHT) {
    rcWindow.left = rcWindow.right - nNeededWidth;
  } else {
    rcWindow.right = rcWindow.left + nNeededWidth;
  }
  SetWindowPos(nullptr, rcWindow.left, rcWindow.top, rcWindow.right - rcWindow.left,
               rcWindow.bottom - rcWindow.top, SWP_NOZORDER);
}

void CLinkLabel::LoadHandCursor() {
  if (m_hHandCursor != nullptr) return;
  m_hHandCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(HandCursorId));
  if (m_hHandCursor != nullptr) return;

  // Older systems have the hand only in the help program.
  char szPath[MAX_PATH];
  const UINT nDir = ::GetWindowsDirectoryA(szPath, MAX_PATH);
  const char szHelp[] = "\\winhlp32.exe";
  if (nDir == 0 || nDir + sizeof(szHelp) > sizeof(szPath)) return;
  strcat(szPath, szHelp);
  HMODULE hHelp = ::LoadLibraryA(szPath);
  if (hHelp == nullptr) return;
  HCURSOR hCursor = ::LoadCursorA(hHelp, MAKEINTRESOURCEA(HelpHandCursorId));
  if (hCursor != nullptr) {
    m_hHandCursor = ::CopyIcon(hCursor);
    m_bOwnsHandCursor = m_hHandCursor != nullptr;
  }
  ::FreeLibrary(hHelp);
}

LRESULT CLinkLabel::NotifyParent() {
  if (!m_bNotifyParent) return 0;
  CWnd parent(GetParent());
  if (!parent.IsWindow()) return 0;
  return parent.SendMessage(WM_QUENTOR_CLICKED, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

void CLinkLabel::ReportOpenError(int) {
  // A failed open is signalled by the beep alone.
}

BOOL CLinkLabel::DestroyWindow() {
  KillTimer(m_nTimerId);
  return CStatic::DestroyWindow();
}

BOOL CLinkLabel::PreTranslateMessage(MSG* pMsg) {
  // The tooltip learns of the mouse only through the messages relayed here.
  if (m_toolTip.GetSafeHwnd() != nullptr) m_toolTip.RelayEvent(pMsg);
  return CStatic::PreTranslateMessage(pMsg);
}

HBRUSH CLinkLabel::CtlColor(CDC* pDC, UINT) {
  pDC->SetTextColor(m_bHovering ? m_crHover : m_bVisited ? m_crVisited : m_crLink);
  pDC->SetBkMode(TRANSPARENT);
  if (m_brBackground.GetSafeHandle() != nullptr) {
    pDC->SetBkColor(m_crBackground);
    return m_brBackground.GetSafeHandle();
  }
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CLinkLabel::OnSetCursor(CWnd*, UINT, UINT) {
  if (m_hHandCursor == nullptr) return FALSE;
  ::SetCursor(m_hHandCursor);
  return TRUE;
}

void CLinkLabel::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bHovering) {
    m_bHovering = TRUE;
    if (m_nUnderlineMode == UnderlineOnHover) SelectFont(m_fontUnderlined);
    Invalidate(TRUE);
    // The timer notices the mouse leaving; there is no leave message.
    SetTimer(m_nTimerId, HoverPeriod, nullptr);
  }
  CStatic::OnMouseMove(nFlags, point);
}

void CLinkLabel::OnTimer(UINT_PTR nIDEvent) {
  const DWORD dwPos = ::GetMessagePos();
  CPoint pt(static_cast<short>(LOWORD(dwPos)), static_cast<short>(HIWORD(dwPos)));
  ScreenToClient(&pt);
  CRect rcClient;
  GetClientRect(&rcClient);
  if (!rcClient.PtInRect(pt)) {
    m_bHovering = FALSE;
    KillTimer(m_nTimerId);
    if (m_nUnderlineMode != UnderlineAlways) SelectFont(m_fontNormal);
    Invalidate(TRUE);
  }
  CStatic::OnTimer(nIDEvent);
}

void CLinkLabel::OnClicked() {
  // The timer keeps running; the next paint shows the link or visited colour.
  m_bHovering = FALSE;
  const int nResult = m_bOpenOnClick ? OpenUrl(m_strUrl, SW_SHOW, m_bUseNewVerb) : NothingOpened;
  m_bVisited = static_cast<unsigned>(nResult) > 32;
  if (!m_bVisited) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    ReportOpenError(nResult);
    NotifyParent();
    return;
  }
  SetVisited(TRUE);
  NotifyParent();
}

BOOL CLinkLabel::OnEraseBkgnd(CDC* pDC) {
  CRect rcClient;
  GetClientRect(&rcClient);
  const COLORREF crFill =
      m_crBackground == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_BTNFACE) : m_crBackground;
  pDC->FillSolidRect(&rcClient, crFill);
  return TRUE;
}
