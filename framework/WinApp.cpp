#include "framework/Framework.h"
#include "framework/Internal.h"

#include <string.h>

namespace {

CWinApp* g_pApp = NULL;
HINSTANCE g_hInstResource = NULL;

// The program file's name without directory and extension.
CString ProgramBaseName() {
  CString strPath;
  for (int nSize = MAX_PATH;; nSize *= 2) {
    DWORD nLength = ::GetModuleFileNameA(NULL, strPath.GetBuffer(nSize), static_cast<DWORD>(nSize));
    strPath.ReleaseBuffer(static_cast<int>(nLength));
    if (nLength < static_cast<DWORD>(nSize)) break;
  }
  int nSlash = -1;
  for (int i = 0; i < strPath.GetLength(); ++i) {
    if (strPath[i] == '\\' || strPath[i] == '/' || strPath[i] == ':') nSlash = i;
  }
  CString strName = strPath.Mid(nSlash + 1);
  int nDot = strName.ReverseFind('.');
  return nDot > 0 ? strName.Left(nDot) : strName;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_hInstance(::GetModuleHandleA(NULL)),
      m_lpCmdLine(NULL),
      m_nCmdShow(SW_SHOWNORMAL),
      m_pszAppName(NULL),
      m_pszExeName(NULL),
      m_pMainWnd(NULL),
      m_nQuitCode(0) {
  g_pApp = this;
  m_strExeName = ProgramBaseName();
  if (lpszAppName != NULL)
    m_strAppName = lpszAppName;
  else if (!m_strAppName.LoadString(AFX_IDS_APP_TITLE))
    m_strAppName = m_strExeName;
  m_pszAppName = m_strAppName;
  m_pszExeName = m_strExeName;
}

CWinApp::~CWinApp() {
  if (g_pApp == this) g_pApp = NULL;
}

int CWinApp::Run() {
  ++g_nMessageLoopDepth;
  while (AfxPumpMessage(NULL)) {
  }
  --g_nMessageLoopDepth;
  MSG msg;
  if (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))  // put back for loops outside
    m_nQuitCode = static_cast<int>(msg.wParam);
  return ExitInstance();
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
  return ::LoadIconA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
  LPCTSTR lpszName = MAKEINTRESOURCE(nIDResource);
  return ::LoadCursorA(AfxFindResourceHandle(lpszName, RT_GROUP_CURSOR), lpszName);
}

// --- The program's entry point ------------------------------------------

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return -1;
  pApp->m_hInstance = hInstance;
  pApp->m_lpCmdLine = lpCmdLine;
  pApp->m_nCmdShow = nCmdShow;
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&icc);

  if (!pApp->InitInstance()) {
    if (pApp->m_pMainWnd != NULL) pApp->m_pMainWnd->DestroyWindow();
    return pApp->ExitInstance();
  }
  return pApp->Run();
}

// --- Afx functions --------------------------------------------------------

CWinApp* AfxGetApp() { return g_pApp; }

CWnd* AfxGetMainWnd() { return g_pApp != NULL ? g_pApp->m_pMainWnd : NULL; }

void AfxForgetWindow(CWnd* pWnd) {
  if (g_pApp != NULL && g_pApp->m_pMainWnd == pWnd) g_pApp->m_pMainWnd = NULL;
}

LPCTSTR AfxGetAppName() {
  if (g_pApp != NULL) return g_pApp->m_pszAppName;
  static const CString strName = ProgramBaseName();
  return strName;
}

HINSTANCE AfxGetInstanceHandle() {
  return g_pApp != NULL ? g_pApp->m_hInstance : ::GetModuleHandleA(NULL);
}

HINSTANCE AfxGetResourceHandle() {
  return g_hInstResource != NULL ? g_hInstResource : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) { g_hInstResource = hInstResource; }

HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
  HINSTANCE hResource = AfxGetResourceHandle();
  if (::FindResourceA(hResource, lpszName, lpszType) != NULL) return hResource;
  HINSTANCE hProgram = ::GetModuleHandleA(NULL);
  if (hProgram != hResource && ::FindResourceA(hProgram, lpszName, lpszType) != NULL)
    return hProgram;
  return hResource;
}

static HWND MessageBoxOwner() {
  if (g_pModalDialog != NULL && g_pModalDialog->m_hWnd != NULL) return g_pModalDialog->m_hWnd;
  HWND hWndActive = ::GetActiveWindow();
  if (hWndActive != NULL) return hWndActive;
  CWnd* pMainWnd = AfxGetMainWnd();
  return pMainWnd != NULL && pMainWnd->m_hWnd != NULL ? ::GetLastActivePopup(pMainWnd->m_hWnd)
                                                      : NULL;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
  return ::MessageBoxA(MessageBoxOwner(), lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT) {
  CString strPrompt;
  strPrompt.LoadString(nIDPrompt);
  return AfxMessageBox(strPrompt, nType, nIDPrompt);
}
