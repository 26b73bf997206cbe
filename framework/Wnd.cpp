#include "framework/Framework.h"
#include "framework/Internal.h"
#include "framework/TempMap.h"

HWND g_hWndLockoutNotify = NULL;

namespace {

typedef std::unordered_map<HWND, CWnd*> WndMap;

WndMap& PermanentWnds() {
  static WndMap map;
  return map;
}

CTempMap<CWnd>& TemporaryWnds() {
  static CTempMap<CWnd> map;
  return map;
}

MSG g_msgCurrent;  // the message being handled now (Default, ReflectLastMsg)

BOOL IsCtlColorMessage(UINT message) {
  return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

AFX_CTLCOLOR CrackCtlColor(UINT message, WPARAM wParam, LPARAM lParam) {
  AFX_CTLCOLOR ctl = {reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam),
                      message - WM_CTLCOLORMSGBOX};
  return ctl;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_WM_COMPAREITEM()
  ON_WM_DELETEITEM()
END_MESSAGE_MAP()

CWnd::CWnd() : m_hWnd(NULL), m_pfnSuper(NULL) {}

CWnd::~CWnd() {
  if (m_hWnd != NULL) {
    if (FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    m_hWnd = NULL;
  }
  AfxForgetWindow(this);
}

// --- Handle lookup ----------------------------------------------------------

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  WndMap::const_iterator it = PermanentWnds().find(hWnd);
  return it != PermanentWnds().end() ? it->second : NULL;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  if (hWnd == NULL) return NULL;
  CWnd* pWnd = FromHandlePermanent(hWnd);
  if (pWnd != NULL) return pWnd;
  return TemporaryWnds().FromHandle(hWnd, [hWnd](CWnd* pTemp) { pTemp->m_hWnd = hWnd; });
}

void AfxFreeTempObjects() {
  TemporaryWnds().FreeAll([](CWnd* pTemp) { pTemp->m_hWnd = NULL; });
  AfxFreeTempGdiObjects();
  AfxFreeTempMenus();
}

BOOL CWnd::Attach(HWND hWndNew) {
  if (hWndNew == NULL || m_hWnd != NULL || !::IsWindow(hWndNew) ||
      FromHandlePermanent(hWndNew) != NULL)
    return FALSE;
  m_hWnd = hWndNew;
  PermanentWnds()[hWndNew] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd != NULL && FromHandlePermanent(hWnd) == this) PermanentWnds().erase(hWnd);
  m_hWnd = NULL;
  return hWnd;
}

// --- Subclassing and creation ----------------------------------------------

void CWnd::HookWindowProc() {
  WNDPROC pfnOld = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (pfnOld != &AfxWndProc) m_pfnSuper = pfnOld;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  HookWindowProc();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), static_cast<int>(nID));
  return hWndControl != NULL && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == NULL) return NULL;
  if (m_pfnSuper != NULL &&
      reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc)
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = NULL;
  return Detach();
}

void CWnd::DetachAfterNcDestroy() {
  UnsubclassWindow();
  PostNcDestroy();
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
  if (m_hWnd != NULL) return FALSE;
  HWND hWnd = ::CreateWindowExA(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth,
                                nHeight, hWndParent, nIDorHMenu, AfxGetInstanceHandle(), lpParam);
  if (hWnd == NULL) return FALSE;
  if (!SubclassWindow(hWnd)) {
    ::DestroyWindow(hWnd);
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

BOOL CWnd::DestroyWindow() {
  HWND hWnd = m_hWnd;
  if (hWnd == NULL) return FALSE;
  BOOL bResult = ::DestroyWindow(hWnd);
  // A window only attached (not subclassed) sends its WM_NCDESTROY past us.
  if (m_hWnd == hWnd && !::IsWindow(hWnd)) Detach();
  return bResult;
}

// --- Message processing -----------------------------------------------------

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msgSaved = g_msgCurrent;
  g_msgCurrent.hwnd = hWnd;
  g_msgCurrent.message = message;
  g_msgCurrent.wParam = wParam;
  g_msgCurrent.lParam = lParam;
  LRESULT lResult = pWnd->WindowProc(message, wParam, lParam);
  if (message == WM_NCDESTROY) pWnd->DetachAfterNcDestroy();
  g_msgCurrent = msgSaved;
  return lResult;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (pWnd == NULL) return ::DefWindowProcA(hWnd, message, wParam, lParam);
  return AfxCallWndProc(pWnd, hWnd, message, wParam, lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &g_msgCurrent; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  if (!OnWndMsg(message, wParam, lParam, &lResult))
    lResult = DefWindowProc(message, wParam, lParam);
  return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    const NMHDR* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
    return pNMHDR != NULL && pNMHDR->hwndFrom != NULL && OnNotify(wParam, lParam, pResult);
  }
  if (IsCtlColorMessage(message)) {
    AFX_CTLCOLOR ctl = CrackCtlColor(message, wParam, lParam);
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(WM_CTLCOLOR, 0, 0);
    return pEntry != NULL && pEntry->pfnDispatch(this, 0, reinterpret_cast<LPARAM>(&ctl), pResult);
  }
  const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(message, 0, 0);
  return pEntry != NULL && pEntry->pfnDispatch(this, wParam, lParam, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  int nCode = HIWORD(wParam);
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  if (hWndCtrl == NULL) {
    nCode = CN_COMMAND;  // a menu item or an accelerator
  } else {
    if (g_hWndLockoutNotify == m_hWnd) return TRUE;
    LRESULT lResult = 0;
    if (ReflectToChild(hWndCtrl, WM_COMMAND, wParam, lParam, &lResult)) return TRUE;
  }
  return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
  if (g_hWndLockoutNotify == m_hWnd) return TRUE;
  if (ReflectToChild(pNMHDR->hwndFrom, WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
  AFX_NOTIFY notify = {pResult, pNMHDR};
  return OnCmdMsg(static_cast<UINT>(pNMHDR->idFrom), MAKELONG(pNMHDR->code, WM_NOTIFY), &notify,
                  NULL);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper != NULL) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  return DefWindowProc(g_msgCurrent.message, g_msgCurrent.wParam, g_msgCurrent.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// --- Reflection -------------------------------------------------------------

BOOL CWnd::ReflectToChild(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT* pResult) {
  CWnd* pChild = FromHandlePermanent(hWndChild);
  if (pChild == NULL) return FALSE;
  LRESULT lResult = 0;
  return pChild->OnChildNotify(message, wParam, lParam, pResult != NULL ? pResult : &lResult);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  return ReflectToChild(hWndChild, g_msgCurrent.message, g_msgCurrent.wParam, g_msgCurrent.lParam,
                        pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND)
    return CCmdTarget::OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), NULL,
                                NULL);
  if (message == WM_NOTIFY) {
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    AFX_NOTIFY notify = {pResult, pNMHDR};
    return CCmdTarget::OnCmdMsg(0, MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify,
                                NULL);
  }
  if (IsCtlColorMessage(message)) {
    AFX_CTLCOLOR ctl = CrackCtlColor(message, wParam, lParam);
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
    return pEntry != NULL && pEntry->pfnDispatch(this, 0, reinterpret_cast<LPARAM>(&ctl), pResult);
  }
  const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(WM_REFLECT_BASE + message, 0, 0);
  return pEntry != NULL && pEntry->pfnDispatch(this, wParam, lParam, pResult);
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
  LRESULT lResult = 0;
  if (ReflectLastMsg(pWnd->GetSafeHwnd(), &lResult)) return reinterpret_cast<HBRUSH>(lResult);
  return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem)) return;
  Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (lpMeasureItemStruct->CtlType != ODT_MENU) {
    HWND hWndItem = ::GetDlgItem(m_hWnd, static_cast<int>(lpMeasureItemStruct->CtlID));
    if (hWndItem != NULL && ReflectLastMsg(hWndItem)) return;
  }
  Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct) {
  LRESULT lResult = 0;
  if (ReflectLastMsg(lpCompareItemStruct->hwndItem, &lResult)) return static_cast<int>(lResult);
  return static_cast<int>(Default());
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDeleteItemStruct) {
  if (ReflectLastMsg(lpDeleteItemStruct->hwndItem)) return;
  Default();
}

// --- Message loops ------------------------------------------------------------

BOOL AfxPreTranslateMessage(HWND hWndStop, MSG* pMsg) {
  for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hWnd == hWndStop) break;
  }
  return FALSE;
}

int g_nMessageLoopDepth = 0;

static void DispatchOne(HWND hWndStop, MSG* pMsg) {
  if (!AfxPreTranslateMessage(hWndStop, pMsg)) {
    ::TranslateMessage(pMsg);
    ::DispatchMessageA(pMsg);
  }
}

BOOL AfxPumpMessage(HWND hWndStop) {
  MSG msg = {};
  if (g_nMessageLoopDepth == 1 && !::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE))
    AfxFreeTempObjects();  // idle: nothing can hold a temporary object now
  if (::GetMessageA(&msg, NULL, 0, 0) <= 0) {
    ::PostQuitMessage(static_cast<int>(msg.wParam));
    return FALSE;
  }
  DispatchOne(hWndStop, &msg);
  return TRUE;
}

void AfxPumpPendingMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    DispatchOne(NULL, &msg);
  }
}
