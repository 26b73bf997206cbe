// The test dialog and its probe controls: each records what reached it, so
// that the tests can tell which message-map entry ran.
#pragma once

#include "tests/framework/FrameworkTestIds.h"
#include "tests/framework/TestApp.h"

#include <atomic>
#include <vector>

// A base and a derived class that both map WM_APP + 1.
class CBaseProbe : public CButton {
 public:
  afx_msg LRESULT OnFirst(WPARAM, LPARAM) { return 1; }
  afx_msg LRESULT OnSecond(WPARAM, LPARAM) { return 2; }
  afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM) { return 100 + static_cast<LRESULT>(wParam); }
  DECLARE_MESSAGE_MAP()
};

class CDerivedProbe : public CBaseProbe {
 public:
  afx_msg LRESULT OnFirstDerived(WPARAM, LPARAM) { return 11; }
  DECLARE_MESSAGE_MAP()
};

extern const UINT WM_TEST_REGISTERED;

// Counts PreSubclassWindow and the messages its PreTranslateMessage sees;
// can swallow Escape there.
class CCountingEdit : public CEdit {
 public:
  int m_nPreSubclass = 0;
  bool m_bHookedAtPreSubclass = false;  // our window procedure already in place then
  HWND m_hWndAtPreSubclass = NULL;
  std::atomic<int> m_nPreTranslatedMouseMoves{0};
  bool m_bEatEscape = false;

  virtual BOOL PreTranslateMessage(MSG* pMsg);

 protected:
  virtual void PreSubclassWindow();
};

// A label that handles its own click (passing it on to the parent when asked
// to) and its own colours (declining them when asked to).
class CReflectLabel : public CStatic {
 public:
  CReflectLabel() : m_brush(RGB(255, 0, 0)) {}

  int m_nClicks = 0;
  bool m_bPassClickOn = false;
  bool m_bDeclineColour = false;
  CBrush m_brush;

 protected:
  afx_msg BOOL OnClicked();
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
};

// Owner-drawn list: every item painted green, and which items were drawn.
class CProbeListBox : public CListBox {
 public:
  std::vector<UINT> m_drawnItems;

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
};

class CProbeDialog : public CDialog {
 public:
  explicit CProbeDialog(UINT nIDTemplate = IDD_CLASSIC, CWnd* pParent = NULL)
      : CDialog(nIDTemplate, pParent) {}

  CCountingEdit m_edtNumber;
  CReflectLabel m_lblLabel;
  CProbeListBox m_lstList;
  CDerivedProbe m_btnButton;

  int m_nNumber = 0;
  CString m_strText;
  BOOL m_bCheck = FALSE;
  int m_nCombo = -1;
  int m_nSecond = 0;

  // What the dialog's own handlers saw.
  int m_nButtonClicks = 0;
  int m_nLabelClicks = 0;
  int m_nTextChanges = 0;
  int m_nParentCtlColors = 0;
  std::vector<UINT> m_rangeCommands;
  // What OnInitDialog found after the framework's part.
  int m_nComboCountAtInit = -1;
  int m_nComboSelAtInit = -2;
  CString m_strComboItemsAtInit;

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual BOOL OnInitDialog();

  afx_msg void OnButtonClicked() { ++m_nButtonClicks; }
  afx_msg void OnLabelClicked() { ++m_nLabelClicks; }
  afx_msg void OnTextChange() { ++m_nTextChanges; }
  afx_msg void OnRangeCommand(UINT nID) { m_rangeCommands.push_back(nID); }
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
};
