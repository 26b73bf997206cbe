// The standard controls as window objects: thin wrappers over their
// messages, one message per method.  A dialog's control becomes one of
// these (or of a class derived from one) by DDX_Control or SubclassDlgItem.
#pragma once

#include "framework/Wnd.h"

class CStatic : public CWnd {};

class CButton : public CWnd {};

class CEdit : public CWnd {};

// Owner-drawn list boxes get their items drawn, measured, compared and
// deleted through the virtual functions below, reflected from the parent.
class CListBox : public CWnd {
 public:
  int GetCount() const { return Send(LB_GETCOUNT); }
  int SetTopIndex(int nIndex) { return Send(LB_SETTOPINDEX, nIndex); }
  int SetCurSel(int nSelect) { return Send(LB_SETCURSEL, nSelect); }
  int GetSel(int nIndex) const { return Send(LB_GETSEL, nIndex); }
  int SetSel(int nIndex, BOOL bSelect = TRUE) { return Send(LB_SETSEL, bSelect, nIndex); }
  // Selects the items from nFirstItem to nLastItem.
  int SelItemRangeEx(int nFirstItem, int nLastItem) {
    return Send(LB_SELITEMRANGEEX, nFirstItem, nLastItem);
  }
  int GetTextLen(int nIndex) const { return Send(LB_GETTEXTLEN, nIndex); }
  int GetText(int nIndex, LPTSTR lpszBuffer) const {
    return Send(LB_GETTEXT, nIndex, reinterpret_cast<LPARAM>(lpszBuffer));
  }
  // The whole item string; empty when there is no such item.
  void GetText(int nIndex, CString& rString) const;
  void SetHorizontalExtent(int cxExtent) { Send(LB_SETHORIZONTALEXTENT, cxExtent); }
  int AddString(LPCTSTR lpszItem) {
    return Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem));
  }
  int DeleteString(UINT nIndex) { return Send(LB_DELETESTRING, nIndex); }
  void ResetContent() { Send(LB_RESETCONTENT); }

  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  virtual int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
  virtual void DeleteItem(LPDELETEITEMSTRUCT) {}

 protected:
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

 private:
  int Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<int>(SendMessage(message, wParam, lParam));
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
  BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr,
               UINT_PTR nIDTool = 0);
  void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
  void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }

 private:
  static void FillInToolInfo(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool);
};
