// A single-line edit that shows a grey prompt until the user first works in
// it.  While the prompt shows, reading the text gives an empty string; the
// prompt goes for good at the first key or mouse button press, when the
// focus comes from another control, or when a different text is set.
#pragma once

#include "framework/Framework.h"

class CPromptEdit : public CEdit {
 public:
  CPromptEdit();
  virtual ~CPromptEdit();

  // Stores the prompt and shows it while the prompt still shows; an empty
  // prompt ends the prompt state, keeping the characters displayed.
  void SetPromptText(LPCTSTR lpszPrompt);
  // Puts a text into the window; an empty text while the prompt shows
  // changes nothing, a text other than the prompt ends the prompt.
  void SetEditText(LPCTSTR lpszText);

 protected:
  virtual void PreSubclassWindow();
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

  BOOL m_bPromptShown;
  CString m_strPrompt;
  COLORREF m_crPrompt;
  CBrush m_brBackground;

 private:
  void EndPrompt();
};
