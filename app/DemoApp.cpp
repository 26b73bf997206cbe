#include "app/DemoApp.h"

#include "app/DemoDialog.h"

BEGIN_MESSAGE_MAP(CDemoApp, CWinApp)
  ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

// No name of our own: the framework takes the title (the caption of its
// message boxes) from the program file's name.
CDemoApp::CDemoApp() : CWinApp(nullptr) {}

// The one application object.
CDemoApp theDemoApp;

BOOL CDemoApp::InitInstance() {
  Enable3dControls();

  CDemoDialog dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();

  // The dialog has closed: end the program instead of running a message
  // loop with no window.
  return FALSE;
}
