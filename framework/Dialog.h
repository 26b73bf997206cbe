// CDialog: dialogs from dialog templates (classic and extended), modal
// (DoModal) or modeless (Create), with the framework's initialisation (the
// template's RT_DLGINIT data, then the first data exchange), OK and Cancel
// handling, and data exchange between controls and member variables.
#pragma once

#include "framework/Wnd.h"

#ifndef RT_DLGINIT
// Dialog initialisation data (in resource scripts: `<id> 240 BEGIN ... END`).
#define RT_DLGINIT MAKEINTRESOURCE(240)
#endif

class CDialog;

// One run of a dialog's DoDataExchange.  A DDX_ function that fails calls
// Fail(): the focus goes to the offending control and every later DDX_
// call of the run does nothing, so the members after it keep their values
// and UpdateData returns FALSE.
class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  BOOL m_bSaveAndValidate;  // TRUE: controls to members
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl;   // the control of the latest exchange
  BOOL m_bEditLastControl;  // ... and whether it is an edit box
  BOOL m_bFailed;

  // The control with the id (nullptr, and the exchange failed, when missing).
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  void Fail();
};

// Each does nothing once the exchange has failed.
// Subclasses the control as rControl the first time (rControl has no window
// yet); later calls leave it alone.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// A check box's or radio button's state (0, 1, 2) to and from value.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A decimal integer: a text that is not one (empty, other characters, out
// of range) gives the validation message box (owned by the dialog, with the
// application title) and fails the exchange.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// A combo box's selected index (-1 for none) to and from index.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);

class CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  virtual ~CDialog();

  // Runs the dialog in a nested message loop until EndDialog; the owner
  // (the parent given, else the application's main window) is disabled
  // meanwhile.  The result is EndDialog's code, -1 when the dialog could
  // not be made.
  virtual int DoModal();
  // A modeless dialog; FALSE when it could not be made.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  // Ends a modal dialog with the code (its window goes when DoModal
  // returns); hides a modeless one.
  void EndDialog(int nResult);

  // TRUE: controls to members, FALSE: members to controls.  FALSE when a
  // value failed to convert.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // Applies the RT_DLGINIT resource of the template name (LB_ADDSTRING and
  // CB_ADDSTRING entries); TRUE when there is none or all went in.
  BOOL ExecuteDlgInit(LPCTSTR lpszResourceName);

  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL OnCmdMsg(UINT nID, int nCode);

  // Applies the template's initialisation data, then exchanges the members
  // into the controls (ending the dialog with -1 if either fails);
  // TRUE: the system puts the focus on the first tab stop.
  virtual BOOL OnInitDialog();

  LPCTSTR m_lpszTemplateName;
  CWnd* m_pParentWnd;

 protected:
  virtual void DoDataExchange(CDataExchange*) {}
  // OK: UpdateData(TRUE), then EndDialog(IDOK) if it succeeded.
  virtual void OnOK();
  // Cancel (also Escape, the close box and the system menu's Close).
  virtual void OnCancel();

  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND CreateFromTemplate(HWND hWndOwner);
  HWND FindOwner() const;
  void RunModalLoop();

  int m_nModalResult;
  BOOL m_bContinueModal;  // the modal loop runs until EndDialog
};
