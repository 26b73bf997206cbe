// The demo program's application object: shows the main dialog modally and
// ends the program when it closes.
#pragma once

#include "framework/Framework.h"

class CDemoApp : public CWinApp {
 public:
  CDemoApp();

  virtual BOOL InitInstance();

 protected:
  DECLARE_MESSAGE_MAP()
};

extern CDemoApp theDemoApp;
