/*
 * Ties C++ objects to window handles and carries each message from the window to its handler.
 * Subclassing stores the object in a window property and installs AfxWndProc, which finds the
 * object again and passes the message through WindowProc, OnWndMsg and the message map; what
 * nobody takes goes on to the replaced window procedure. Notifications from controls are first
 * reflected to the control's own object. The message in progress is kept in a global that Default
 * and ReflectLastMsg read, so both work only while a message is being handled. The message loops
 * at the end offer each message to PreTranslateMessage before dispatching it.
 */
#include "framework/Framework.h"
#include "framework/Internal.h"

// While this equals a window's handle, OnCommand of that window swallows notifications from its
// controls; menu and accelerator commands still pass.
HWND g_hWndLockoutNotify = nullptr;

namespace {

// The window property that holds a window's object.
const char szObjectProp[] = "PandrelFrameworkWnd";

MSG g_msgCurrent;  // the message being handled now (Default, ReflectLastMsg)

BOOL IsCtlColorMessage(UINT message) {
  return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_WM_COMPAREITEM()
  ON_WM_DELETEITEM()
END_MESSAGE_MAP()

CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd), m_pfnSuper(nullptr) {}

CWnd::~CWnd() {
  // Only the object named in the window's property destroys the window, so one that merely borrows
  // a handle leaves it alone. Derived parts are already gone at this point, so their overrides do
  // not see the messages sent during this destruction.
  if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
  m_hWnd = nullptr;
  AfxForgetWindow(this);
}

// --- Binding to a window ------------------------------------------------------

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  return static_cast<CWnd*>(::GetPropA(hWnd, szObjectProp));
}

BOOL CWnd::Attach(HWND hWndNew) {
  // The property is set last, after every check has passed, so a refused window is left unchanged.
  if (hWndNew == nullptr || m_hWnd != nullptr || !::IsWindow(hWndNew) ||
      FromHandlePermanent(hWndNew) != nullptr || !::SetPropA(hWndNew, szObjectProp, this))
    return FALSE;
  m_hWnd = hWndNew;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  // A borrowed handle may belong to another object, whose property must stay.
  if (hWnd != nullptr && FromHandlePermanent(hWnd) == this) ::RemovePropA(hWnd, szObjectProp);
  m_hWnd = nullptr;
  return hWnd;
}

void CWnd::HookWindowProc() {
  WNDPROC pfnOld = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  // Storing AfxWndProc as its own predecessor would make DefWindowProc call back into it without
  // end.
  if (pfnOld != &AfxWndProc) m_pfnSuper = pfnOld;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // The property must exist before the procedure is replaced, because AfxWndProc finds the object
  // through it. Messages caused by PreSubclassWindow still go to the old procedure.
  if (!Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  HookWindowProc();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  return hWndControl != nullptr && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == nullptr) return nullptr;
  // The old procedure is put back only while ours is the outermost; if someone subclassed the
  // window later, their procedure must not be overwritten.
  if (m_pfnSuper != nullptr &&
      reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc)
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
  if (m_hWnd != nullptr) return FALSE;
  HWND hWnd = ::CreateWindowExA(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth,
                                nHeight, hWndParent, nIDorHMenu, AfxGetInstanceHandle(), lpParam);
  if (hWnd == nullptr) return FALSE;
  // A window without its object would have no owner here, so it is destroyed and the caller sees a
  // plain failure.
  if (!SubclassWindow(hWnd)) {
    ::DestroyWindow(hWnd);
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  HWND hWnd = m_hWnd;
  if (hWnd == nullptr) return FALSE;
  // For a subclassed window WM_NCDESTROY arrives inside this call and clears m_hWnd, which is why
  // the handle was copied first.
  BOOL bResult = ::DestroyWindow(hWnd);
  // A window only attached (not subclassed) sends its WM_NCDESTROY past us.
  if (m_hWnd == hWnd && !::IsWindow(hWnd)) Detach();
  return bResult;
}

// --- Message processing -----------------------------------------------------

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handlers often send further messages, which come through here again. Restoring the outer
  // message afterwards lets a handler call Default even after such a nested send.
  MSG msgSaved = g_msgCurrent;
  g_msgCurrent.hwnd = hWnd;
  g_msgCurrent.message = message;
  g_msgCurrent.wParam = wParam;
  g_msgCurrent.lParam = lParam;
  LRESULT lResult = pWnd->WindowProc(message, wParam, lParam);
  // Unbinding waits until WindowProc returns, so that handlers and the old procedure still see
  // this last message. The object must therefore not be deleted while it handles WM_NCDESTROY.
  if (message == WM_NCDESTROY) pWnd->UnsubclassWindow();  // the window has gone
  g_msgCurrent = msgSaved;
  return lResult;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (pWnd == nullptr) return ::DefWindowProcA(hWnd, message, wParam, lParam);
  return AfxCallWndProc(pWnd, hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  if (!OnWndMsg(message, wParam, lParam, &lResult))
    lResult = DefWindowProc(message, wParam, lParam);
  return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    // Commands go through OnCommand and not through a WM_COMMAND map entry; an unhandled one
    // returns FALSE and gets default processing.
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 0;
    return TRUE;
  }
  return DispatchToMap(0, message, wParam, lParam, pResult);
}

// The colour messages all meet the one WM_CTLCOLOR entry, their parameters
// cracked into an AFX_CTLCOLOR.
BOOL CWnd::DispatchToMap(UINT nBase, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (IsCtlColorMessage(message)) {
    // The difference gives the CTLCOLOR_ type: WM_CTLCOLOREDIT (0x133) minus WM_CTLCOLORMSGBOX
    // (0x132) is 1, CTLCOLOR_EDIT.
    AFX_CTLCOLOR ctl = {reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam),
                        message - WM_CTLCOLORMSGBOX};
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(nBase + WM_CTLCOLOR, 0, 0);
    return pEntry != nullptr &&
           pEntry->pfnDispatch(this, 0, reinterpret_cast<LPARAM>(&ctl), pResult);
  }
  const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(nBase + message, 0, 0);
  return pEntry != nullptr && pEntry->pfnDispatch(this, wParam, lParam, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  int nCode = HIWORD(wParam);
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  if (hWndCtrl == nullptr) {
    // Windows puts 0 here for a menu and 1 for an accelerator; one common code lets a single map
    // entry serve both.
    nCode = CN_COMMAND;  // a menu item or an accelerator
  } else {
    if (g_hWndLockoutNotify == m_hWnd) return TRUE;
    LRESULT lResult = 0;
    if (ReflectToChild(hWndCtrl, WM_COMMAND, wParam, lParam, &lResult)) return TRUE;
  }
  return OnCmdMsg(nID, nCode);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper != nullptr) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Uses the parameters as they arrived, so changes a handler makes to its own arguments have no
// effect here.
LRESULT CWnd::Default() {
  return DefWindowProc(g_msgCurrent.message, g_msgCurrent.wParam, g_msgCurrent.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// --- Reflection -------------------------------------------------------------

BOOL CWnd::ReflectToChild(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT* pResult) {
  CWnd* pChild = FromHandlePermanent(hWndChild);
  if (pChild == nullptr) return FALSE;
  LRESULT lResult = 0;
  return pChild->OnChildNotify(message, wParam, lParam, pResult != nullptr ? pResult : &lResult);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  return ReflectToChild(hWndChild, g_msgCurrent.message, g_msgCurrent.wParam, g_msgCurrent.lParam,
                        pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The reflected command is looked up with ID 0 and a code holding the notification in the low
  // word and the reflected message in the high word. The qualified call bypasses any OnCmdMsg
  // override in the control's class.
  if (message == WM_COMMAND)
    return CCmdTarget::OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND));
  return DispatchToMap(WM_REFLECT_BASE, message, wParam, lParam, pResult);
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
  LRESULT lResult = 0;
  if (pWnd != nullptr && ReflectLastMsg(pWnd->m_hWnd, &lResult))
    return reinterpret_cast<HBRUSH>(lResult);
  return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // For a menu, hwndItem holds a menu handle and not a window, so there is no control to ask.
  if (lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem)) return;
  Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (lpMeasureItemStruct->CtlType != ODT_MENU) {
    // This structure carries no window handle, so the control is found by its ID. A control that
    // has no object yet cannot take the message, and the default applies.
    HWND hWndItem = ::GetDlgItem(m_hWnd, static_cast<int>(lpMeasureItemStruct->CtlID));
    if (hWndItem != nullptr && ReflectLastMsg(hWndItem)) return;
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

// --- Operations of more than one call ---------------------------------------

void CWnd::GetWindowText(CString& rString) const {
  int nLength = ::GetWindowTextLengthA(m_hWnd);
  ::GetWindowTextA(m_hWnd, rString.GetBufferSetLength(nLength), nLength + 1);
  rString.ReleaseBuffer();  // the text may be shorter than its reported length
}

void CWnd::CenterWindow() {
  BOOL bChild = (GetStyle() & WS_CHILD) != 0;
  HWND hWndParent = ::GetParent(m_hWnd);
  HWND hWndCenter = bChild ? hWndParent : ::GetWindow(m_hWnd, GW_OWNER);
  CRect rcArea;
  CRect rcCenter;
  if (bChild) {
    ::GetClientRect(hWndParent, &rcArea);
    rcCenter = rcArea;
  } else {
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
    // An owner that cannot be seen is no point of reference.
    if (hWndCenter != nullptr && ::IsWindowVisible(hWndCenter) && !::IsIconic(hWndCenter))
      ::GetWindowRect(hWndCenter, &rcCenter);
    else
      rcCenter = rcArea;
  }

  CRect rcWindow;
  GetWindowRect(&rcWindow);
  // GetWindowRect gives screen coordinates, while a child is positioned in its parent's client
  // coordinates.
  if (bChild) ::MapWindowPoints(nullptr, hWndParent, reinterpret_cast<LPPOINT>(&rcWindow), 2);
  int x = (rcCenter.left + rcCenter.right) / 2 - rcWindow.Width() / 2;
  int y = (rcCenter.top + rcCenter.bottom) / 2 - rcWindow.Height() / 2;
  // Keep the whole window inside the area where it can be seen.
  if (x + rcWindow.Width() > rcArea.right) x = rcArea.right - rcWindow.Width();
  // The left and top edges are checked last, so they win when the window is too large: width 1000
  // in an area from 0 to 800 gives x = -200, then 0.
  if (x < rcArea.left) x = rcArea.left;
  if (y + rcWindow.Height() > rcArea.bottom) y = rcArea.bottom - rcWindow.Height();
  if (y < rcArea.top) y = rcArea.top;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- Message loops ------------------------------------------------------------

BOOL AfxPreTranslateMessage(HWND hWndStop, MSG* pMsg) {
  // GetParent returns the owner of a popup, so the walk can pass from a popup to its owner unless
  // hWndStop ends it. The stop window itself still gets its turn.
  for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hWnd == hWndStop) break;
  }
  return FALSE;
}

static void DispatchOne(HWND hWndStop, MSG* pMsg) {
  if (!AfxPreTranslateMessage(hWndStop, pMsg)) {
    ::TranslateMessage(pMsg);
    ::DispatchMessageA(pMsg);
  }
}

BOOL AfxPumpMessage(HWND hWndStop) {
  MSG msg = {};
  // Returns 0 for WM_QUIT and -1 for an error, and both end the loop. Posting the quit message
  // again ends the enclosing loops too; the zeroed msg gives an error the code 0.
  if (::GetMessageA(&msg, nullptr, 0, 0) <= 0) {
    ::PostQuitMessage(static_cast<int>(msg.wParam));
    return FALSE;
  }
  DispatchOne(hWndStop, &msg);
  return TRUE;
}

void AfxPumpPendingMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The message is put back for the main loop to find. Returning at once matters, because the
    // next PeekMessageA would fetch it again.
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    DispatchOne(nullptr, &msg);
  }
}
