// The application object and the framework's entry point, in a program of
// its own (framework_probe.exe next to this test), and the Afx functions.
#include "tests/framework/TestApp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the probe with the command line; its exit code, or -1.
int RunProbe(const char* pszArguments) {
  char szPath[MAX_PATH];
  DWORD nLength = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
  std::string strProgram(szPath, nLength);
  strProgram = strProgram.substr(0, strProgram.find_last_of("\\/") + 1) + "framework_probe.exe";
  std::string strCommand = "\"" + strProgram + "\" " + pszArguments;

  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!::CreateProcessA(strProgram.c_str(), &strCommand[0], NULL, NULL, FALSE, 0, NULL, NULL, &si,
                        &pi))
    return -1;
  DWORD dwExitCode = static_cast<DWORD>(-1);
  if (::WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0)
    ::GetExitCodeProcess(pi.hProcess, &dwExitCode);
  else
    ::TerminateProcess(pi.hProcess, 1);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return static_cast<int>(dwExitCode);
}

TEST(AppTest, InitInstanceRunsOnceAndFalseEndsTheProgramWithoutAMessageLoop) {
  EXPECT_EQ(RunProbe(""), 11);
}

TEST(AppTest, InitInstanceReturningTrueRunsTheMessageLoopUntilQuitWhoseCodeEndsTheProgram) {
  EXPECT_EQ(RunProbe("loop"), 411);
}

TEST(AppTest, TheApplicationIsReachableAndNamedAfterTheProgramFile) {
  EXPECT_EQ(AfxGetApp(), &theTestApp);
  EXPECT_STREQ(AfxGetAppName(), "framework_tests");
  EXPECT_EQ(AfxGetInstanceHandle(), ::GetModuleHandleA(NULL));
  EXPECT_EQ(AfxGetMainWnd(), static_cast<CWnd*>(NULL));
}

TEST(AppTest, ResourcesAreFoundInTheModuleThatHoldsThem) {
  HINSTANCE hProgram = ::GetModuleHandleA(NULL);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDD_EXTENDED), RT_DIALOG), hProgram);
  // Looked for in another module, still found in the program.
  HINSTANCE hUser32 = ::GetModuleHandleA("user32.dll");
  AfxSetResourceHandle(hUser32);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDD_EXTENDED), RT_DIALOG), hProgram);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDD_MISSING), RT_DIALOG), hUser32);
  AfxSetResourceHandle(NULL);
}

TEST(AppTest, TheMainWindowIsForgottenWhenItsObjectGoes) {
  {
    CDialog dlg;
    theTestApp.m_pMainWnd = &dlg;
  }
  EXPECT_EQ(theTestApp.m_pMainWnd, static_cast<CWnd*>(NULL));
}

}  // namespace
