// The controls give back what they make: fonts, brushes, tooltips and
// timers go with the dialog that holds them.
#include "tests/controls/TestDialog.h"
#include "tests/controls/TestSupport.h"

namespace {

class LifetimeTest : public DialogTest {};

// Live GDI objects of the process.  Wine reports none through
// GetGuiResources, but finds an object by its table index alone when the
// handle's high word is zero, so every index is tried.
DWORD GdiObjects() {
  const DWORD dwReported = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  if (dwReported != 0) return dwReported;
  DWORD dwCount = 0;
  for (UINT_PTR nIndex = 1; nIndex < 0x10000; ++nIndex)
    dwCount += ::GetObjectType(reinterpret_cast<HGDIOBJ>(nIndex)) != 0 ? 1 : 0;
  return dwCount;
}

BOOL CALLBACK CountWindow(HWND, LPARAM lParam) {
  ++*reinterpret_cast<int*>(lParam);
  return TRUE;
}

// Top-level windows of this thread: the dialog and the labels' tooltips.
int ThreadWindows() {
  int nCount = 0;
  ::EnumThreadWindows(::GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&nCount));
  return nCount;
}

TEST_F(LifetimeTest, OpeningAndClosingLeavesNoObjectsBehind) {
  // Everything created once per process (stock objects, classes) exists
  // after the first dialog.
  Reopen();
  const DWORD dwGdi = GdiObjects();
  const int nWindows = ThreadWindows();
  ASSERT_GT(dwGdi, 0u);
  for (int i = 0; i < 10; ++i) {
    Dlg().m_Log.AppendLine(Red, White, "line");
    ::SendMessageA(Item(IDC_LINK_LEFT), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    Reopen();
  }
  EXPECT_EQ(dwGdi, GdiObjects());
  EXPECT_EQ(nWindows, ThreadWindows());
  ::printf("GDI objects with the dialog open: %lu; top-level windows: %d\n", dwGdi, nWindows);
}

}  // namespace
