// CWinApp: the program's one application object, and the Afx functions
// that reach it.
//
// The framework's own WinMain (in WinApp.cpp) calls InitInstance once; when
// it returns FALSE the program ends with ExitInstance's code, without a
// message loop; otherwise Run runs the message loop until WM_QUIT.
#pragma once

#include "framework/Wnd.h"

class CWinApp : public CCmdTarget {
 public:
  // The title: lpszAppName when given, else the string table's
  // AFX_IDS_APP_TITLE, else the program file's name without extension.
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  virtual ~CWinApp();

  virtual BOOL InitInstance() { return TRUE; }
  // The message loop, until WM_QUIT; then ExitInstance's code.
  virtual int Run();
  // The program's exit code: the WM_QUIT code when Run ended, else 0.
  virtual int ExitInstance() { return m_nQuitCode; }

  // The three-dimensional control look: with visual styles this is what
  // the controls have anyway, so there is nothing to switch on.
  BOOL Enable3dControls() { return TRUE; }

  // Resources of the application's resource module.
  HICON LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCE(nIDResource)); }
  HICON LoadIcon(LPCTSTR lpszResourceName) const;

  // The standard response to ID_HELP.  The framework knows no help file of
  // the program's, so there is nothing to open.
  afx_msg void OnHelp() {}

  HINSTANCE m_hInstance;
  LPTSTR m_lpCmdLine;
  int m_nCmdShow;
  LPCTSTR m_pszAppName;  // the title (captions of AfxMessageBox)
  LPCTSTR m_pszExeName;  // the program file's name without extension
  CWnd* m_pMainWnd;      // owner of dialogs made without a parent

  DECLARE_MESSAGE_MAP()

 private:
  int m_nQuitCode;
  CString m_strAppName;
  CString m_strExeName;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
// The module that holds the resource: the resource module or the program
// itself; the resource module when neither has it.
HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
// A message box captioned with the application title, owned by the modal
// dialog that runs (else the active window, else the main window).
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
