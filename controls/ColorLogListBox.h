// An owner-drawn, multiple-selection list box used as a log: every line
// carries its own text and background colour from the log palette, tabs are
// expanded to stops measured in characters, and a context menu offers
// Select All, Copy and Clear.
//
// Each line is one item string: byte 0 is the text colour index + 1, byte 1
// the background colour index + 1 (so neither is a NUL), then the text.
// The list box must be LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_MULTIPLESEL,
// unsorted, with WS_HSCROLL for the horizontal extent to show.
#pragma once

#include "controls/LogColor.h"
#include "framework/Framework.h"

class CColorLogListBox : public CListBox {
 public:
  CColorLogListBox();

  // The width, in characters, of a tab; used from the next line drawn.
  void SetTabWidth(int nTabWidth);
  // Menu resource whose first popup is the context menu; -1 for none.
  void SetPopupMenuId(int nMenuId);

  // Adds one line.  A text colour outside the palette becomes Black, a
  // background outside it White; CR and LF in the text become blanks.
  // When the list box is full the oldest lines are dropped.
  void AppendLine(LogColor crText, LogColor crBack, LPCTSTR lpszText);
  // Formats with printf conventions and adds the result (cut at 1023
  // bytes).  A non-zero nFormatId names the format in the string table
  // and lpszFormat is ignored; 0 uses lpszFormat.
  void AppendFormatted(LogColor crText, LogColor crBack, UINT nFormatId, LPCTSTR lpszFormat, ...);
  // The text of line nIndex without its colour bytes; empty for an item of
  // two bytes or fewer; strText is left alone when there is no window.
  void GetLineText(int nIndex, CString& strText);

  // Removes every line and returns the horizontal extent to 0.
  virtual void ClearLines();
  // Draws the lines in pFont (nullptr: the system font).
  virtual void SetLineFont(CFont* pFont, BOOL bRedraw);

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);

  // The context menu's commands: select every line; copy the selected
  // lines' texts to the clipboard, each ended by a line feed, tabs as
  // blanks, lines without text left out.
  afx_msg void SelectAllLines();
  afx_msg void CopySelectedLines();

 protected:
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  DECLARE_MESSAGE_MAP()

  enum { TabStopCount = 100 };

  int m_nWidestLine;
  int m_nTabWidth;
  COLORREF m_crSelectedBack;
  COLORREF m_crSelectedText;
  int m_anTabStops[TabStopCount];
  int m_nCharWidth;
  int m_nPopupMenuId;

 private:
  int AddItemString(const CString& strItem);
  int DropOldestLinesAndAdd(const CString& strItem);
  void ComputeTabStops(CDC* pDC);
  void DrawLine(CDC* pDC, const DRAWITEMSTRUCT& item, const char* pszItem);
  void GrowHorizontalExtent(CDC* pDC, const char* pszText);
};

// Places the text on the clipboard as CF_TEXT; FALSE when the clipboard
// cannot be opened or the memory for the text cannot be had.
BOOL PutTextOnClipboard(LPCTSTR lpszText);
