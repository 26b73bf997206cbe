/*
 * Creates a tooltip control and registers, updates and reads the texts of its tools. The control
 * knows a tool by its window and id together, so each call builds both through FillInToolInfo, and
 * a later call must pass the same pWnd and nIDTool as AddTool did.
 */
#include "framework/Framework.h"

CToolTipCtrl::~CToolTipCtrl() { DestroyWindow(); }

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&icc);
  return CreateEx(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT,
                  pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr, nullptr);
}

// Tool 0 stands for the window itself; other ids for rectangles of it.
void CToolTipCtrl::FillInToolInfo(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) {
  ti = TOOLINFOA();
  ti.cbSize = TTTOOLINFOA_V2_SIZE;  // understood by every version of the control
  ti.hwnd = pWnd->m_hWnd;
  if (nIDTool == 0) {
    ti.uFlags = TTF_IDISHWND;
    // With TTF_IDISHWND the control reads uId as a window handle, not as a number.
    ti.uId = reinterpret_cast<UINT_PTR>(ti.hwnd);
  } else {
    ti.uId = nIDTool;
  }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  TOOLINFOA ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  // Without a rectangle ti.rect stays zero, which suits tool 0, since the control then uses the
  // whole window.
  if (lpRectTool != nullptr) ti.rect = *lpRectTool;
  ti.lpszText = const_cast<LPSTR>(lpszText);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFOA ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  ti.lpszText = const_cast<LPSTR>(lpszText);
  SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
  TOOLINFOA ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  // The control copies at most 80 characters (its classic limit).
  char szText[256] = "";
  ti.lpszText = szText;
  ::SendMessageA(m_hWnd, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
  // szText starts empty, so str becomes empty if the control writes nothing.
  str = szText;
}
