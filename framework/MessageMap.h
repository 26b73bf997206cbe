// The message-map macros and the dispatch functions they make.
//
//   class CMyDialog : public CDialog { ... DECLARE_MESSAGE_MAP() };
//
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//       ON_WM_PAINT()
//       ON_BN_CLICKED(IDC_LIST, OnList)
//   END_MESSAGE_MAP()
//
// Each ON_ macro turns the handler into a dispatch function AfxSig_xxx<&Fn>
// that checks the handler's signature at compile time and cracks the
// message parameters into its arguments.  Handles arrive as the window's
// own object or as borrowed wrappers that live for the handler's call.
#pragma once

#include "framework/Gdi.h"
#include "framework/Wnd.h"

#include <type_traits>

// --- Dispatch functions ------------------------------------------------------

template <class T>
struct AfxHandlerOf;
template <class C, class R, class... A>
struct AfxHandlerOf<R (C::*)(A...)> {
  typedef C Class;
};

// The object that a handler pfn runs on.
template <auto pfn>
inline typename AfxHandlerOf<decltype(pfn)>::Class* AfxThis(CCmdTarget* pTarget) {
  return static_cast<typename AfxHandlerOf<decltype(pfn)>::Class*>(pTarget);
}

#define AFX_CHECK_HANDLER(R, ...)                                                                 \
  static_assert(                                                                                  \
      std::is_same<decltype(pfn), R (AfxHandlerOf<decltype(pfn)>::Class::*)(__VA_ARGS__)>::value, \
      "message handler has the wrong signature for its ON_ macro")

// A handler's CWnd* for a window: the window's own object, else a borrowed
// one over the handle; nullptr for no window.
class CWndArg {
 public:
  explicit CWndArg(WPARAM wParam) : CWndArg(reinterpret_cast<HWND>(wParam)) {}
  explicit CWndArg(HWND hWnd) : m_borrowed(hWnd), m_pWnd(CWnd::FromHandlePermanent(hWnd)) {
    if (m_pWnd == nullptr && hWnd != nullptr) m_pWnd = &m_borrowed;
  }
  operator CWnd*() const { return m_pWnd; }

 private:
  CWnd m_borrowed;
  CWnd* m_pWnd;
};

// void Fn()
template <auto pfn>
BOOL AfxSig_v(CCmdTarget* p, WPARAM, LPARAM, LRESULT*) {
  AFX_CHECK_HANDLER(void);
  (AfxThis<pfn>(p)->*pfn)();
  return TRUE;
}
// BOOL Fn(): FALSE passes the notification on (ON_CONTROL_REFLECT_EX)
template <auto pfn>
BOOL AfxSig_b(CCmdTarget* p, WPARAM, LPARAM, LRESULT*) {
  AFX_CHECK_HANDLER(BOOL);
  return (AfxThis<pfn>(p)->*pfn)();
}
// void Fn(UINT nID) for command ranges
template <auto pfn>
BOOL AfxSig_vID(CCmdTarget* p, WPARAM wParam, LPARAM, LRESULT*) {
  AFX_CHECK_HANDLER(void, UINT);
  (AfxThis<pfn>(p)->*pfn)(static_cast<UINT>(wParam));
  return TRUE;
}
// LRESULT Fn(WPARAM, LPARAM)
template <auto pfn>
BOOL AfxSig_lwl(CCmdTarget* p, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  AFX_CHECK_HANDLER(LRESULT, WPARAM, LPARAM);
  *pResult = (AfxThis<pfn>(p)->*pfn)(wParam, lParam);
  return TRUE;
}
// void Fn(UINT nID, LPARAM) for WM_SYSCOMMAND
template <auto pfn>
BOOL AfxSig_vwl(CCmdTarget* p, WPARAM wParam, LPARAM lParam, LRESULT*) {
  AFX_CHECK_HANDLER(void, UINT, LPARAM);
  (AfxThis<pfn>(p)->*pfn)(static_cast<UINT>(wParam), lParam);
  return TRUE;
}
// HCURSOR Fn() for WM_QUERYDRAGICON
template <auto pfn>
BOOL AfxSig_hCursor(CCmdTarget* p, WPARAM, LPARAM, LRESULT* pResult) {
  AFX_CHECK_HANDLER(HCURSOR);
  *pResult = reinterpret_cast<LRESULT>((AfxThis<pfn>(p)->*pfn)());
  return TRUE;
}
// void Fn(UINT nFlags, CPoint point) for mouse messages
template <auto pfn>
BOOL AfxSig_vwp(CCmdTarget* p, WPARAM wParam, LPARAM lParam, LRESULT*) {
  AFX_CHECK_HANDLER(void, UINT, CPoint);
  (AfxThis<pfn>(p)->*pfn)(static_cast<UINT>(wParam), CPoint(lParam));
  return TRUE;
}
// void Fn(UINT nChar, UINT nRepCnt, UINT nFlags) for key messages
template <auto pfn>
BOOL AfxSig_vwww(CCmdTarget* p, WPARAM wParam, LPARAM lParam, LRESULT*) {
  AFX_CHECK_HANDLER(void, UINT, UINT, UINT);
  (AfxThis<pfn>(p)->*pfn)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
  return TRUE;
}
// void Fn(CWnd*) for WM_SETFOCUS
template <auto pfn>
BOOL AfxSig_vWnd(CCmdTarget* p, WPARAM wParam, LPARAM, LRESULT*) {
  AFX_CHECK_HANDLER(void, CWnd*);
  (AfxThis<pfn>(p)->*pfn)(CWndArg(wParam));
  return TRUE;
}
// BOOL Fn(CWnd* pWnd, UINT nHitTest, UINT message) for WM_SETCURSOR
template <auto pfn>
BOOL AfxSig_bWww(CCmdTarget* p, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  AFX_CHECK_HANDLER(BOOL, CWnd*, UINT, UINT);
  *pResult = (AfxThis<pfn>(p)->*pfn)(CWndArg(wParam), LOWORD(lParam), HIWORD(lParam));
  return TRUE;
}
// void Fn(UINT_PTR nIDEvent) for WM_TIMER
template <auto pfn>
BOOL AfxSig_vTimer(CCmdTarget* p, WPARAM wParam, LPARAM, LRESULT*) {
  AFX_CHECK_HANDLER(void, UINT_PTR);
  (AfxThis<pfn>(p)->*pfn)(static_cast<UINT_PTR>(wParam));
  return TRUE;
}
// void Fn(CWnd* pWnd, CPoint pos) for WM_CONTEXTMENU
template <auto pfn>
BOOL AfxSig_vWp(CCmdTarget* p, WPARAM wParam, LPARAM lParam, LRESULT*) {
  AFX_CHECK_HANDLER(void, CWnd*, CPoint);
  (AfxThis<pfn>(p)->*pfn)(CWndArg(wParam), CPoint(lParam));
  return TRUE;
}
// BOOL Fn(CDC*) for WM_ERASEBKGND
template <auto pfn>
BOOL AfxSig_bD(CCmdTarget* p, WPARAM wParam, LPARAM, LRESULT* pResult) {
  AFX_CHECK_HANDLER(BOOL, CDC*);
  CDC dc(reinterpret_cast<HDC>(wParam));
  *pResult = (AfxThis<pfn>(p)->*pfn)(&dc);
  return TRUE;
}
// HBRUSH Fn(CDC*, CWnd*, UINT nCtlColor) for the parent's WM_CTLCOLOR
// (lParam: AFX_CTLCOLOR); its brush is the answer.
template <auto pfn>
BOOL AfxSig_hDWw(CCmdTarget* p, WPARAM, LPARAM lParam, LRESULT* pResult) {
  AFX_CHECK_HANDLER(HBRUSH, CDC*, CWnd*, UINT);
  const AFX_CTLCOLOR* pCtl = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);
  CDC dc(pCtl->hDC);
  HBRUSH hBrush = (AfxThis<pfn>(p)->*pfn)(&dc, CWndArg(pCtl->hWnd), pCtl->nCtlType);
  *pResult = reinterpret_cast<LRESULT>(hBrush);
  return TRUE;
}
// HBRUSH Fn(CDC*, UINT nCtlColor) for the reflected WM_CTLCOLOR; nullptr
// leaves the colours to the parent.
template <auto pfn>
BOOL AfxSig_hDw(CCmdTarget* p, WPARAM, LPARAM lParam, LRESULT* pResult) {
  AFX_CHECK_HANDLER(HBRUSH, CDC*, UINT);
  const AFX_CTLCOLOR* pCtl = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);
  CDC dc(pCtl->hDC);
  HBRUSH hBrush = (AfxThis<pfn>(p)->*pfn)(&dc, pCtl->nCtlType);
  *pResult = reinterpret_cast<LRESULT>(hBrush);
  return hBrush != nullptr;
}
// void Fn(int nIDCtl, T*) for WM_DRAWITEM, WM_MEASUREITEM, WM_DELETEITEM
template <auto pfn, class T>
BOOL AfxSig_viS(CCmdTarget* p, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  AFX_CHECK_HANDLER(void, int, T*);
  (AfxThis<pfn>(p)->*pfn)(static_cast<int>(wParam), reinterpret_cast<T*>(lParam));
  *pResult = TRUE;
  return TRUE;
}
// int Fn(int nIDCtl, LPCOMPAREITEMSTRUCT) for WM_COMPAREITEM
template <auto pfn>
BOOL AfxSig_iiCompare(CCmdTarget* p, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  AFX_CHECK_HANDLER(int, int, LPCOMPAREITEMSTRUCT);
  *pResult = (AfxThis<pfn>(p)->*pfn)(static_cast<int>(wParam),
                                     reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
  return TRUE;
}

// One entry: message, notification code, id range, registered message.
#define AFX_ENTRY(message, code, id, idLast, pnRegistered, sig) \
  {message, (WORD)(code), (WORD)(id), (WORD)(idLast), pnRegistered, sig},
#define AFX_MSG_ENTRY(message, sig) AFX_ENTRY(message, 0, 0, 0, nullptr, sig)

// --- Window messages ---------------------------------------------------------

#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, &AfxSig_v<&ThisClass::OnPaint>)
#define ON_WM_ERASEBKGND() AFX_MSG_ENTRY(WM_ERASEBKGND, &AfxSig_bD<&ThisClass::OnEraseBkgnd>)
#define ON_WM_SYSCOMMAND() AFX_MSG_ENTRY(WM_SYSCOMMAND, &AfxSig_vwl<&ThisClass::OnSysCommand>)
#define ON_WM_QUERYDRAGICON() \
  AFX_MSG_ENTRY(WM_QUERYDRAGICON, &AfxSig_hCursor<&ThisClass::OnQueryDragIcon>)
#define ON_WM_MOUSEMOVE() AFX_MSG_ENTRY(WM_MOUSEMOVE, &AfxSig_vwp<&ThisClass::OnMouseMove>)
#define ON_WM_LBUTTONDOWN() AFX_MSG_ENTRY(WM_LBUTTONDOWN, &AfxSig_vwp<&ThisClass::OnLButtonDown>)
#define ON_WM_MBUTTONDOWN() AFX_MSG_ENTRY(WM_MBUTTONDOWN, &AfxSig_vwp<&ThisClass::OnMButtonDown>)
#define ON_WM_RBUTTONDOWN() AFX_MSG_ENTRY(WM_RBUTTONDOWN, &AfxSig_vwp<&ThisClass::OnRButtonDown>)
#define ON_WM_KEYDOWN() AFX_MSG_ENTRY(WM_KEYDOWN, &AfxSig_vwww<&ThisClass::OnKeyDown>)
#define ON_WM_CHAR() AFX_MSG_ENTRY(WM_CHAR, &AfxSig_vwww<&ThisClass::OnChar>)
#define ON_WM_SETFOCUS() AFX_MSG_ENTRY(WM_SETFOCUS, &AfxSig_vWnd<&ThisClass::OnSetFocus>)
#define ON_WM_SETCURSOR() AFX_MSG_ENTRY(WM_SETCURSOR, &AfxSig_bWww<&ThisClass::OnSetCursor>)
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, &AfxSig_vTimer<&ThisClass::OnTimer>)
#define ON_WM_CONTEXTMENU() AFX_MSG_ENTRY(WM_CONTEXTMENU, &AfxSig_vWp<&ThisClass::OnContextMenu>)
#define ON_WM_CTLCOLOR() AFX_MSG_ENTRY(WM_CTLCOLOR, &AfxSig_hDWw<&ThisClass::OnCtlColor>)
#define ON_WM_DRAWITEM() \
  AFX_MSG_ENTRY(WM_DRAWITEM, (&AfxSig_viS<&ThisClass::OnDrawItem, DRAWITEMSTRUCT>))
#define ON_WM_MEASUREITEM() \
  AFX_MSG_ENTRY(WM_MEASUREITEM, (&AfxSig_viS<&ThisClass::OnMeasureItem, MEASUREITEMSTRUCT>))
#define ON_WM_DELETEITEM() \
  AFX_MSG_ENTRY(WM_DELETEITEM, (&AfxSig_viS<&ThisClass::OnDeleteItem, DELETEITEMSTRUCT>))
#define ON_WM_COMPAREITEM() \
  AFX_MSG_ENTRY(WM_COMPAREITEM, &AfxSig_iiCompare<&ThisClass::OnCompareItem>)

// Any message: LRESULT Fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) AFX_MSG_ENTRY(message, &AfxSig_lwl<&ThisClass::memberFxn>)
// A registered message whose number is kept in the UINT variable named.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  AFX_ENTRY(AFX_REGISTERED_MESSAGE, 0, 0, 0, &nMessageVariable, &AfxSig_lwl<&ThisClass::memberFxn>)

// --- Commands and control notifications (to the parent) ---------------------

#define ON_COMMAND(id, memberFxn) \
  AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, nullptr, &AfxSig_v<&ThisClass::memberFxn>)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, nullptr, &AfxSig_vID<&ThisClass::memberFxn>)
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  AFX_ENTRY(WM_COMMAND, wNotifyCode, id, id, nullptr, &AfxSig_v<&ThisClass::memberFxn>)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// --- Notifications reflected to the control that sent them -----------------

// void Fn(): the control's own WM_COMMAND notification (STN_CLICKED, ...).
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                    \
  AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, nullptr, \
            &AfxSig_v<&ThisClass::memberFxn>)
// BOOL Fn(): FALSE lets the parent handle the notification as well.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                 \
  AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, nullptr, \
            &AfxSig_b<&ThisClass::memberFxn>)
// HBRUSH CtlColor(CDC* pDC, UINT nCtlColor): the control's colours; a null
// brush leaves them to the parent.
#define ON_WM_CTLCOLOR_REFLECT() \
  AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, &AfxSig_hDw<&ThisClass::CtlColor>)
