/*
 * Holds the program's single application object and drives its life from start to exit. The
 * CWinApp constructor registers itself in a global pointer, and WinMain then fills in the start
 * parameters, calls InitInstance and either ends at once or enters Run. The Afx functions read the
 * same pointer and have fallbacks for when no application object exists. Resource lookups go
 * through a second global, the resource module, which stands for the program itself until it is
 * set.
 */
#include "framework/Framework.h"
#include "framework/Internal.h"

#include <string.h>

namespace {

CWinApp* g_pApp = nullptr;
HINSTANCE g_hInstResource = nullptr;

// The program file's name without directory and extension.
CString ProgramBaseName() {
  CString strPath;
  // GetModuleFileNameA returns the full buffer size when the path was cut off, so a length equal
  // to nSize means another try with 520, 1040 and so on. A failed call returns 0, which ends the
  // loop with an empty path.
  for (int nSize = MAX_PATH;; nSize *= 2) {
    DWORD nLength =
        ::GetModuleFileNameA(nullptr, strPath.GetBuffer(nSize), static_cast<DWORD>(nSize));
    strPath.ReleaseBuffer(static_cast<int>(nLength));
    if (nLength < static_cast<DWORD>(nSize)) break;
  }
  int nSlash = -1;
  for (int i = 0; i < strPath.GetLength(); ++i) {
    if (strPath[i] == '\\' || strPath[i] == '/' || strPath[i] == ':') nSlash = i;
  }
  CString strName = strPath.Mid(nSlash + 1);
  int nDot = strName.ReverseFind('.');
  // Only the last extension goes: "tool.v2.exe" gives "tool.v2". A dot at position 0 is kept, so
  // the name cannot become empty that way.
  return nDot > 0 ? strName.Left(nDot) : strName;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_hInstance(::GetModuleHandleA(nullptr)),
      m_lpCmdLine(nullptr),
      m_nCmdShow(SW_SHOWNORMAL),
      m_pszAppName(nullptr),
      m_pszExeName(nullptr),
      m_pMainWnd(nullptr),
      m_nQuitCode(0) {
  g_pApp = this;
  m_strExeName = ProgramBaseName();
  if (lpszAppName != nullptr)
    m_strAppName = lpszAppName;
  else if (!m_strAppName.LoadString(AFX_IDS_APP_TITLE))
    m_strAppName = m_strExeName;
  // Both pointers refer to the text inside the member strings, so those strings must not change
  // afterwards without setting the pointers again.
  m_pszAppName = m_strAppName;
  m_pszExeName = m_strExeName;
}

CWinApp::~CWinApp() {
  if (g_pApp == this) g_pApp = nullptr;
}

int CWinApp::Run() {
  while (AfxPumpMessage(nullptr)) {
  }
  MSG msg;
  // AfxPumpMessage posts WM_QUIT again before it returns FALSE. Taking it out here yields the exit
  // code and leaves no quit message to end a later loop, such as that of a message box shown from
  // ExitInstance.
  if (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))  // put back for loops outside
    m_nQuitCode = static_cast<int>(msg.wParam);
  return ExitInstance();
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
  return ::LoadIconA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}

// --- The program's entry point ------------------------------------------

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
  // The application object must already be constructed here, as a global one is, because its
  // constructor sets the pointer.
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr) return -1;
  pApp->m_hInstance = hInstance;
  pApp->m_lpCmdLine = lpCmdLine;
  pApp->m_nCmdShow = nCmdShow;
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&icc);

  if (!pApp->InitInstance()) {
    if (pApp->m_pMainWnd != nullptr) pApp->m_pMainWnd->DestroyWindow();
    return pApp->ExitInstance();
  }
  return pApp->Run();
}

// --- Afx functions --------------------------------------------------------

CWinApp* AfxGetApp() { return g_pApp; }

CWnd* AfxGetMainWnd() { return g_pApp != nullptr ? g_pApp->m_pMainWnd : nullptr; }

void AfxForgetWindow(CWnd* pWnd) {
  // The CWnd destructor calls this, so that m_pMainWnd does not outlive the object it points to.
  if (g_pApp != nullptr && g_pApp->m_pMainWnd == pWnd) g_pApp->m_pMainWnd = nullptr;
}

LPCTSTR AfxGetAppName() {
  if (g_pApp != nullptr) return g_pApp->m_pszAppName;
  // Static, so that the returned pointer stays valid after the call.
  static const CString strName = ProgramBaseName();
  return strName;
}

HINSTANCE AfxGetInstanceHandle() {
  return g_pApp != nullptr ? g_pApp->m_hInstance : ::GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle() {
  return g_hInstResource != nullptr ? g_hInstResource : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) { g_hInstResource = hInstResource; }

HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
  HINSTANCE hResource = AfxGetResourceHandle();
  if (::FindResourceA(hResource, lpszName, lpszType) != nullptr) return hResource;
  HINSTANCE hProgram = ::GetModuleHandleA(nullptr);
  // The second search is skipped when the resource module is the program, since it would only
  // repeat the first.
  if (hProgram != hResource && ::FindResourceA(hProgram, lpszName, lpszType) != nullptr)
    return hProgram;
  return hResource;
}

static HWND MessageBoxOwner() {
  if (g_pModalDialog != nullptr && g_pModalDialog->m_hWnd != nullptr) return g_pModalDialog->m_hWnd;
  HWND hWndActive = ::GetActiveWindow();
  if (hWndActive != nullptr) return hWndActive;
  CWnd* pMainWnd = AfxGetMainWnd();
  // The last active popup is preferred to the main window itself, so that the box appears above a
  // popup that the main window owns.
  return pMainWnd != nullptr && pMainWnd->m_hWnd != nullptr ? ::GetLastActivePopup(pMainWnd->m_hWnd)
                                                            : nullptr;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
  return ::MessageBoxA(MessageBoxOwner(), lpszText, AfxGetAppName(), nType);
}
