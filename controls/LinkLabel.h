// A static text turned into a hyperlink: link, hover and visited colours,
// underlined while the mouse is over it, a hand cursor, a tooltip with the
// URL, sized to its text, and opened with the shell when clicked.
#pragma once

#include "controls/OpenUrl.h"
#include "framework/Framework.h"

// Registered at start-up from the name "WM_QUENTOR_CLICKED"; a parent that
// registers the same name receives it for a click when notification is on,
// with the label's dialog id in wParam.
extern const UINT WM_QUENTOR_CLICKED;

class CLinkLabel : public CStatic {
 public:
  enum UnderlineMode { UnderlineOnHover = -1, UnderlineNever = 0, UnderlineAlways = 1 };

  CLinkLabel();
  virtual ~CLinkLabel();

  void SetUrl(CString strUrl);
  void SetDisplayText(LPCTSTR lpszText);
  void SetVisited(BOOL bVisited);
  void SetUnderlineMode(int nMode);
  // Resizes the window to its text in the underlined font plus borders,
  // keeping the side (or centre) that its alignment style anchors.
  void FitToText();
  void LoadHandCursor();
  LRESULT NotifyParent();
  void ReportOpenError(int nResult);

  virtual BOOL DestroyWindow();
  virtual BOOL PreTranslateMessage(MSG* pMsg);

 protected:
  virtual void PreSubclassWindow();

  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnClicked();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

  COLORREF m_crLink;
  COLORREF m_crVisited;
  COLORREF m_crHover;
  COLORREF m_crBackground;
  CBrush m_brBackground;
  BOOL m_bHovering;
  BOOL m_bVisited;
  int m_nUnderlineMode;
  BOOL m_bAutoSize;
  CString m_strUrl;
  CFont m_fontUnderlined;
  CFont m_fontNormal;
  HCURSOR m_hHandCursor;
  CToolTipCtrl m_toolTip;
  UINT m_nTimerId;
  BOOL m_bOpenOnClick;
  BOOL m_bNotifyParent;
  BOOL m_bShowToolTip;
  BOOL m_bUseNewVerb;

 private:
  BOOL m_bOwnsHandCursor;  // m_hHandCursor is a copy made here

  void CreateFonts();
  void CreateToolTip();
  void SelectFont(CFont& font);
  SIZE MeasureText();
};
