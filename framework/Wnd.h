// CWnd: a C++ object over a window handle.  A window becomes "ours" by
// subclassing (SubclassWindow, DDX_Control) or by creation through CreateEx;
// from then on its messages pass through WindowProc and the message map of
// the object's class, and whatever no entry takes goes to DefWindowProc,
// which calls the window procedure that was there before.
//
// The window keeps a pointer to its object in a window property, set when
// the object takes the window and removed when it lets go; that is how
// AfxWndProc and FromHandlePermanent find the object.  A CWnd constructed
// over a handle only borrows it: it never destroys the window.
//
// The framework is single-threaded: every window object lives on the
// thread that runs the message loop.
#pragma once

#include "framework/CmdTarget.h"
#include "framework/Gdi.h"
#include "framework/Geometry.h"
#include "framework/Menu.h"
#include "framework/String.h"

class CWnd : public CCmdTarget {
 public:
  explicit CWnd(HWND hWnd = nullptr);
  virtual ~CWnd();  // destroys a window that it took over and is still there

  HWND m_hWnd;

  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object of a window that is ours (subclassed or created); nullptr
  // for any other window and for nullptr.
  static CWnd* FromHandlePermanent(HWND hWnd);

  // Binding to a window without (Attach) and with (SubclassWindow) taking
  // its messages.  SubclassWindow calls PreSubclassWindow once, before the
  // window procedure is replaced.  FALSE when the window is not a window
  // or already has an object.
  BOOL Attach(HWND hWndNew);
  HWND Detach();
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  // Creation; the new window is subclassed at once (messages sent during
  // CreateWindowEx itself, such as WM_CREATE, do not reach the map).
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();

  // Message processing, in the order a message meets them.
  virtual BOOL PreTranslateMessage(MSG* pMsg);  // from the message loop; TRUE: consumed
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // A notification that the parent reflects to this control; TRUE when
  // the control handled it (the parent then does not).
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Default processing of the message being handled now.
  LRESULT Default();

  // Window data and relatives.
  BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
  LONG_PTR SetWindowLongPtr(int nIndex, LONG_PTR dwNewLong) {
    return ::SetWindowLongPtrA(m_hWnd, nIndex, dwNewLong);
  }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  HWND GetParent() const { return ::GetParent(m_hWnd); }
  void SetWindowText(LPCTSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
  void GetWindowText(CString& rString) const;
  void SetFont(HFONT hFont, BOOL bRedraw = TRUE) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), bRedraw);
  }
  CFontHandle GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
  void SetRedraw(BOOL bRedraw = TRUE) { SendMessage(WM_SETREDRAW, bRedraw); }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }

  // State, position and size.
  BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
  BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
  void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
  void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
  void ScreenToClient(LPRECT lpRect) const { MapPoints(nullptr, m_hWnd, lpRect); }
  // From this window's client coordinates to hWndTo's (nullptr: the screen).
  void MapWindowPoints(HWND hWndTo, LPRECT lpRect) const { MapPoints(m_hWnd, hWndTo, lpRect); }
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
  }
  BOOL SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, hWndInsertAfter, x, y, cx, cy, nFlags);
  }
  // Centres the window over its owner (a popup) or parent (a child); over
  // the work area when there is none to see.
  void CenterWindow();

  // Painting.
  void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
  BOOL RedrawWindow(LPCRECT lpRectUpdate, HRGN hRgnUpdate, UINT flags) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, hRgnUpdate, flags);
  }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  // The client area's device context, given back with ReleaseDC.
  CDC GetDC() { return ::GetDC(m_hWnd); }
  int ReleaseDC(HDC hDC) { return ::ReleaseDC(m_hWnd, hDC); }

  // Timers and menus.
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
  }
  BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
  // The window's system menu (bRevert FALSE: the changeable copy), or a
  // null handle.
  CMenuHandle GetSystemMenu(BOOL bRevert) const { return ::GetSystemMenu(m_hWnd, bRevert); }

  // Default handlers: each gives the message its default processing, so
  // that a derived handler can call its base class's one first or last.
  afx_msg void OnPaint() { Default(); }
  afx_msg BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
  afx_msg void OnSysCommand(UINT, LPARAM) { Default(); }
  afx_msg HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
  afx_msg void OnMouseMove(UINT, CPoint) { Default(); }
  afx_msg void OnLButtonDown(UINT, CPoint) { Default(); }
  afx_msg void OnMButtonDown(UINT, CPoint) { Default(); }
  afx_msg void OnRButtonDown(UINT, CPoint) { Default(); }
  afx_msg void OnKeyDown(UINT, UINT, UINT) { Default(); }
  afx_msg void OnChar(UINT, UINT, UINT) { Default(); }
  afx_msg void OnSetFocus(CWnd*) { Default(); }
  afx_msg BOOL OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
  afx_msg void OnTimer(UINT_PTR) { Default(); }
  afx_msg void OnContextMenu(CWnd*, CPoint) { Default(); }
  // The parent's share of control messages: reflect them to the control
  // that sent them, and give them default processing when it declines.
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct);

 protected:
  // Called once when an object takes over a window, before its messages
  // arrive; derived classes adjust the window here.
  virtual void PreSubclassWindow() {}

  // Looks up the reflected form (WM_REFLECT_BASE + message) of a parent's
  // notification in this control's map.
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Gives the control hWndChild the first chance at the message the
  // parent is handling; TRUE when it took it.
  static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);

  WNDPROC m_pfnSuper;  // the window procedure we replaced

  DECLARE_MESSAGE_MAP()

 private:
  friend LRESULT AfxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);
  void HookWindowProc();
  // The map entry of the message (nBase + message; WM_REFLECT_BASE for the
  // reflected form), run; FALSE when there is none or it declined.
  BOOL DispatchToMap(UINT nBase, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  static void MapPoints(HWND hWndFrom, HWND hWndTo, LPRECT lpRect) {
    ::MapWindowPoints(hWndFrom, hWndTo, reinterpret_cast<LPPOINT>(lpRect), 2);
  }
  static BOOL ReflectToChild(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT* pResult);
};

// The window procedure of every window that has an object.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the message loop's pre-translation for one message: the windows from
// the message's own up to hWndStop get PreTranslateMessage, innermost first.
BOOL AfxPreTranslateMessage(HWND hWndStop, MSG* pMsg);
// Processes the messages waiting in this thread's queue as the framework's
// message loops do (PreTranslateMessage first), without waiting for more.
void AfxPumpPendingMessages();
