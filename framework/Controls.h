// The standard controls as window objects: thin wrappers over their
// messages.  A dialog's control becomes one of these (or of a class derived
// from one) by DDX_Control or SubclassDlgItem.
#pragma once

#include "framework/Wnd.h"

class CStatic : public CWnd {
 public:
  BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID = 0xFFFF);
  HICON SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
  }
  HICON GetIcon() const {
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, STM_GETICON, 0, 0));
  }
};

class CButton : public CWnd {
 public:
  BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCheck() const { return static_cast<int>(::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0)); }
  void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
  UINT GetState() const { return static_cast<UINT>(::SendMessageA(m_hWnd, BM_GETSTATE, 0, 0)); }
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) {
    SendMessage(BM_SETSTYLE, nStyle, bRedraw);
  }
};

class CEdit : public CWnd {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  void GetSel(int& nStartChar, int& nEndChar) const;
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) {
    SendMessage(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
  }
  void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
  void SetMargins(UINT nLeft, UINT nRight) {
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
  }
  void SetPasswordChar(TCHAR ch) {
    SendMessage(EM_SETPASSWORDCHAR, static_cast<WPARAM>(static_cast<BYTE>(ch)));
  }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly));
  }
};

// Owner-drawn list boxes get their items drawn, measured, compared and
// deleted through the virtual functions below, reflected from the parent.
class CListBox : public CWnd {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetCount() const { return Send(LB_GETCOUNT); }
  int GetTopIndex() const { return Send(LB_GETTOPINDEX); }
  int SetTopIndex(int nIndex) { return Send(LB_SETTOPINDEX, nIndex); }
  int GetCurSel() const { return Send(LB_GETCURSEL); }
  int SetCurSel(int nSelect) { return Send(LB_SETCURSEL, nSelect); }
  int GetSel(int nIndex) const { return Send(LB_GETSEL, nIndex); }
  int SetSel(int nIndex, BOOL bSelect = TRUE) { return Send(LB_SETSEL, bSelect, nIndex); }
  int GetSelCount() const { return Send(LB_GETSELCOUNT); }
  int GetSelItems(int nMaxItems, LPINT rgIndex) const {
    return Send(LB_GETSELITEMS, nMaxItems, reinterpret_cast<LPARAM>(rgIndex));
  }
  int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem);
  int GetTextLen(int nIndex) const { return Send(LB_GETTEXTLEN, nIndex); }
  int GetText(int nIndex, LPTSTR lpszBuffer) const {
    return Send(LB_GETTEXT, nIndex, reinterpret_cast<LPARAM>(lpszBuffer));
  }
  // The whole item string; empty when there is no such item.
  void GetText(int nIndex, CString& rString) const;
  int GetItemHeight(int nIndex) const { return Send(LB_GETITEMHEIGHT, nIndex); }
  int SetItemHeight(int nIndex, UINT cyItemHeight) {
    return Send(LB_SETITEMHEIGHT, nIndex, MAKELPARAM(cyItemHeight, 0));
  }
  int GetItemRect(int nIndex, LPRECT lpRect) const {
    return Send(LB_GETITEMRECT, nIndex, reinterpret_cast<LPARAM>(lpRect));
  }
  int GetHorizontalExtent() const { return Send(LB_GETHORIZONTALEXTENT); }
  void SetHorizontalExtent(int cxExtent) { Send(LB_SETHORIZONTALEXTENT, cxExtent); }

  int AddString(LPCTSTR lpszItem) {
    return Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem));
  }
  int InsertString(int nIndex, LPCTSTR lpszItem) {
    return Send(LB_INSERTSTRING, nIndex, reinterpret_cast<LPARAM>(lpszItem));
  }
  int DeleteString(UINT nIndex) { return Send(LB_DELETESTRING, nIndex); }
  void ResetContent() { Send(LB_RESETCONTENT); }

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
  virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

 protected:
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

 private:
  int Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<int>(::SendMessageA(m_hWnd, message, wParam, lParam));
  }
};

class CComboBox : public CWnd {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetCount() const { return Send(CB_GETCOUNT); }
  int GetCurSel() const { return Send(CB_GETCURSEL); }
  int SetCurSel(int nSelect) { return Send(CB_SETCURSEL, nSelect); }
  int GetLBTextLen(int nIndex) const { return Send(CB_GETLBTEXTLEN, nIndex); }
  void GetLBText(int nIndex, CString& rString) const;
  int AddString(LPCTSTR lpszString) {
    return Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString));
  }
  int InsertString(int nIndex, LPCTSTR lpszString) {
    return Send(CB_INSERTSTRING, nIndex, reinterpret_cast<LPARAM>(lpszString));
  }
  int DeleteString(UINT nIndex) { return Send(CB_DELETESTRING, nIndex); }
  void ResetContent() { Send(CB_RESETCONTENT); }
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return Send(CB_FINDSTRINGEXACT, nIndexStart, reinterpret_cast<LPARAM>(lpszFind));
  }

 private:
  int Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<int>(::SendMessageA(m_hWnd, message, wParam, lParam));
  }
};

// A tooltip window.  Tools added here do not watch the mouse themselves:
// the owner relays its mouse messages with RelayEvent (typically from
// PreTranslateMessage), which the framework's message loops call.
class CToolTipCtrl : public CWnd {
 public:
  virtual ~CToolTipCtrl();

  // A tooltip owned by pParentWnd, style WS_POPUP | dwStyle.
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
  // Tool nIDTool (0: the window itself) over lpRectTool of pWnd's client
  // area, showing lpszText.
  BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = NULL,
               UINT_PTR nIDTool = 0);
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
  void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate); }
  int GetToolCount() const {
    return static_cast<int>(::SendMessageA(m_hWnd, TTM_GETTOOLCOUNT, 0, 0));
  }
  void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }

 private:
  static void FillInToolInfo(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool);
};
