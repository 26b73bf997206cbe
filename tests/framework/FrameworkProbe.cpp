// A program on the framework's own entry point.  Its exit code tells the
// test what the framework did: InitInstance's calls, the title, the loop.
//   (no argument)  InitInstance returns FALSE: no message loop
//   "loop"         InitInstance returns TRUE after posting WM_QUIT(4): Run
#include "framework/Framework.h"

#include <string.h>

class CProbeApp : public CWinApp {
 public:
  int m_nInitCalls = 0;
  bool m_bLoop = false;

  virtual BOOL InitInstance() {
    ++m_nInitCalls;
    m_bLoop = m_lpCmdLine != NULL && strcmp(m_lpCmdLine, "loop") == 0;
    if (!m_bLoop) return FALSE;
    ::PostQuitMessage(4);
    return TRUE;
  }

  // Calls of InitInstance in the units, 10 when the title is the file's
  // name, 100 times the framework's own exit code (WM_QUIT's after Run).
  virtual int ExitInstance() {
    bool bTitle =
        strcmp(AfxGetAppName(), "framework_probe") == 0 && strcmp(m_pszAppName, m_pszExeName) == 0;
    return m_nInitCalls + (bTitle ? 10 : 0) + 100 * CWinApp::ExitInstance();
  }

  // The map names a handler of the base class, as applications do.
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeApp, CWinApp)
  ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CProbeApp theProbeApp;
