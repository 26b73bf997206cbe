/*
 * Lets tests count, in m_nAppCommands, the commands that reach the shared application object.
 */
#pragma once

#include "framework/Framework.h"
#include "tests/framework/FrameworkTestIds.h"

class CTestApp : public CWinApp {
 public:
  int m_nAppCommands = 0;

  afx_msg void OnAppCommand() { ++m_nAppCommands; }
  DECLARE_MESSAGE_MAP()
};

extern CTestApp theTestApp;
