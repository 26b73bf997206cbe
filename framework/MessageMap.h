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
// message parameters into its arguments.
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
// void Fn(NMHDR*, LRESULT*)
template <auto pfn>
BOOL AfxSig_vNMHDR(CCmdTarget* p, WPARAM, LPARAM lParam, LRESULT* pResult) {
  AFX_CHECK_HANDLER(void, NMHDR*, LRESULT*);
  (AfxThis<pfn>(p)->*pfn)(reinterpret_cast<NMHDR*>(lParam), pResult);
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
// UINT Fn() for WM_GETDLGCODE
template <auto pfn>
BOOL AfxSig_wv(CCmdTarget* p, WPARAM, LPARAM, LRESULT* pResult) {
  AFX_CHECK_HANDLER(UINT);
  *pResult = static_cast<LRESULT>((AfxThis<pfn>(p)->*pfn)());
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
// void Fn(CWnd*) for focus messages
template <auto pfn>
BOOL AfxSig_vWnd(CCmdTarget* p, WPARAM wParam, LPARAM, LRESULT*) {
  AFX_CHECK_HANDLER(void, CWnd*);
  (AfxThis<pfn>(p)->*pfn)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
  return TRUE;
}
// BOOL Fn(CWnd* pWnd, UINT nHitTest, UINT message) for WM_SETCURSOR
template <auto pfn>
BOOL AfxSig_bWww(CCmdTarget* p, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  AFX_CHECK_HANDLER(BOOL, CWnd*, UINT, UINT);
  *pResult = (AfxThis<pfn>(p)->*pfn)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),
                                     LOWORD(lParam), HIWORD(lParam));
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
  (AfxThis<pfn>(p)->*pfn)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam));
  return TRUE;
}
// BOOL Fn(CDC*) for WM_ERASEBKGND
template <auto pfn>
BOOL AfxSig_bD(CCmdTarget* p, WPARAM wParam, LPARAM, LRESULT* pResult) {
  AFX_CHECK_HANDLER(BOOL, CDC*);
  *pResult = (AfxThis<pfn>(p)->*pfn)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
  return TRUE;
}
// void Fn(UINT nType, int cx, int cy) for WM_SIZE
template <auto pfn>
BOOL AfxSig_vwii(CCmdTarget* p, WPARAM wParam, LPARAM lParam, LRESULT*) {
  AFX_CHECK_HANDLER(void, UINT, int, int);
  (AfxThis<pfn>(p)->*pfn)(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)),
                          static_cast<short>(HIWORD(lParam)));
  return TRUE;
}
// HBRUSH Fn(CDC*, CWnd*, UINT nCtlColor) for the parent's WM_CTLCOLOR
// (lParam: AFX_CTLCOLOR); its brush is the answer.
template <auto pfn>
BOOL AfxSig_hDWw(CCmdTarget* p, WPARAM, LPARAM lParam, LRESULT* pResult) {
  AFX_CHECK_HANDLER(HBRUSH, CDC*, CWnd*, UINT);
  const AFX_CTLCOLOR* pCtl = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);
  HBRUSH hBrush = (AfxThis<pfn>(p)->*pfn)(CDC::FromHandle(pCtl->hDC), CWnd::FromHandle(pCtl->hWnd),
                                          pCtl->nCtlType);
  *pResult = reinterpret_cast<LRESULT>(hBrush);
  return TRUE;
}
// HBRUSH Fn(CDC*, UINT nCtlColor) for the reflected WM_CTLCOLOR; NULL
// leaves the colours to the parent.
template <auto pfn>
BOOL AfxSig_hDw(CCmdTarget* p, WPARAM, LPARAM lParam, LRESULT* pResult) {
  AFX_CHECK_HANDLER(HBRUSH, CDC*, UINT);
  const AFX_CTLCOLOR* pCtl = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);
  HBRUSH hBrush = (AfxThis<pfn>(p)->*pfn)(CDC::FromHandle(pCtl->hDC), pCtl->nCtlType);
  *pResult = reinterpret_cast<LRESULT>(hBrush);
  return hBrush != NULL;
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
// void Fn(T*) for the reflected WM_DRAWITEM, WM_MEASUREITEM, WM_DELETEITEM
template <auto pfn, class T>
BOOL AfxSig_vS(CCmdTarget* p, WPARAM, LPARAM lParam, LRESULT* pResult) {
  AFX_CHECK_HANDLER(void, T*);
  (AfxThis<pfn>(p)->*pfn)(reinterpret_cast<T*>(lParam));
  *pResult = TRUE;
  return TRUE;
}

#define AFX_MSG_ENTRY(message, sig) {message, 0, 0, 0, NULL, sig},

// --- Window messages ---------------------------------------------------------

#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, &AfxSig_v<&ThisClass::OnPaint>)
#define ON_WM_ERASEBKGND() AFX_MSG_ENTRY(WM_ERASEBKGND, &AfxSig_bD<&ThisClass::OnEraseBkgnd>)
#define ON_WM_SYSCOMMAND() AFX_MSG_ENTRY(WM_SYSCOMMAND, &AfxSig_vwl<&ThisClass::OnSysCommand>)
#define ON_WM_QUERYDRAGICON() \
  AFX_MSG_ENTRY(WM_QUERYDRAGICON, &AfxSig_hCursor<&ThisClass::OnQueryDragIcon>)
#define ON_WM_MOUSEMOVE() AFX_MSG_ENTRY(WM_MOUSEMOVE, &AfxSig_vwp<&ThisClass::OnMouseMove>)
#define ON_WM_LBUTTONDOWN() AFX_MSG_ENTRY(WM_LBUTTONDOWN, &AfxSig_vwp<&ThisClass::OnLButtonDown>)
#define ON_WM_LBUTTONUP() AFX_MSG_ENTRY(WM_LBUTTONUP, &AfxSig_vwp<&ThisClass::OnLButtonUp>)
#define ON_WM_LBUTTONDBLCLK() \
  AFX_MSG_ENTRY(WM_LBUTTONDBLCLK, &AfxSig_vwp<&ThisClass::OnLButtonDblClk>)
#define ON_WM_MBUTTONDOWN() AFX_MSG_ENTRY(WM_MBUTTONDOWN, &AfxSig_vwp<&ThisClass::OnMButtonDown>)
#define ON_WM_MBUTTONUP() AFX_MSG_ENTRY(WM_MBUTTONUP, &AfxSig_vwp<&ThisClass::OnMButtonUp>)
#define ON_WM_RBUTTONDOWN() AFX_MSG_ENTRY(WM_RBUTTONDOWN, &AfxSig_vwp<&ThisClass::OnRButtonDown>)
#define ON_WM_RBUTTONUP() AFX_MSG_ENTRY(WM_RBUTTONUP, &AfxSig_vwp<&ThisClass::OnRButtonUp>)
#define ON_WM_KEYDOWN() AFX_MSG_ENTRY(WM_KEYDOWN, &AfxSig_vwww<&ThisClass::OnKeyDown>)
#define ON_WM_KEYUP() AFX_MSG_ENTRY(WM_KEYUP, &AfxSig_vwww<&ThisClass::OnKeyUp>)
#define ON_WM_CHAR() AFX_MSG_ENTRY(WM_CHAR, &AfxSig_vwww<&ThisClass::OnChar>)
#define ON_WM_SETFOCUS() AFX_MSG_ENTRY(WM_SETFOCUS, &AfxSig_vWnd<&ThisClass::OnSetFocus>)
#define ON_WM_KILLFOCUS() AFX_MSG_ENTRY(WM_KILLFOCUS, &AfxSig_vWnd<&ThisClass::OnKillFocus>)
#define ON_WM_SETCURSOR() AFX_MSG_ENTRY(WM_SETCURSOR, &AfxSig_bWww<&ThisClass::OnSetCursor>)
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, &AfxSig_vTimer<&ThisClass::OnTimer>)
#define ON_WM_CONTEXTMENU() AFX_MSG_ENTRY(WM_CONTEXTMENU, &AfxSig_vWp<&ThisClass::OnContextMenu>)
#define ON_WM_SIZE() AFX_MSG_ENTRY(WM_SIZE, &AfxSig_vwii<&ThisClass::OnSize>)
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, &AfxSig_v<&ThisClass::OnClose>)
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, &AfxSig_v<&ThisClass::OnDestroy>)
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, &AfxSig_wv<&ThisClass::OnGetDlgCode>)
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
  {AFX_REGISTERED_MESSAGE, 0, 0, 0, &nMessageVariable, &AfxSig_lwl<&ThisClass::memberFxn>},

// --- Commands and control notifications (to the parent) ---------------------

#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), NULL, &AfxSig_v<&ThisClass::memberFxn>},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), NULL, &AfxSig_vID<&ThisClass::memberFxn>},
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), NULL, &AfxSig_v<&ThisClass::memberFxn>},
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
  {WM_NOTIFY,  (WORD)(int)(wNotifyCode),      \
   (WORD)(id), (WORD)(id),                    \
   NULL,       &AfxSig_vNMHDR<&ThisClass::memberFxn>},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// --- Notifications reflected to the control that sent them -----------------

// void Fn(): the control's own WM_COMMAND notification (STN_CLICKED, ...).
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
  {WM_REFLECT_BASE + WM_COMMAND, (WORD)(wNotifyCode), 0, 0, NULL, &AfxSig_v<&ThisClass::memberFxn>},
// BOOL Fn(): FALSE lets the parent handle the notification as well.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
  {WM_REFLECT_BASE + WM_COMMAND, (WORD)(wNotifyCode), 0, 0, NULL, &AfxSig_b<&ThisClass::memberFxn>},
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                              \
  {WM_REFLECT_BASE + WM_NOTIFY,          (WORD)(int)(wNotifyCode), 0, 0, NULL, \
   &AfxSig_vNMHDR<&ThisClass::memberFxn>},
// HBRUSH CtlColor(CDC* pDC, UINT nCtlColor): the control's colours; a NULL
// brush leaves them to the parent.
#define ON_WM_CTLCOLOR_REFLECT() \
  AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, &AfxSig_hDw<&ThisClass::CtlColor>)
#define ON_WM_DRAWITEM_REFLECT() \
  AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, (&AfxSig_vS<&ThisClass::DrawItem, DRAWITEMSTRUCT>))
#define ON_WM_MEASUREITEM_REFLECT()               \
  AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, \
                (&AfxSig_vS<&ThisClass::MeasureItem, MEASUREITEMSTRUCT>))
#define ON_STN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(STN_CLICKED, memberFxn)
#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(BN_CLICKED, memberFxn)
