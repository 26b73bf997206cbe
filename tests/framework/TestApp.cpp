// The test program's application object: constructed without a name, so its
// title is the program file's name; its message map takes the commands that
// dialogs pass on to the application.
#include "tests/framework/TestApp.h"

CTestApp theTestApp;

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_COMMAND(ID_TEST_APP_COMMAND, OnAppCommand)
END_MESSAGE_MAP()
