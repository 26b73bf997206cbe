// Not a check: shows the test dialog with every control in use, for a
// person to look at.  Run with --gtest_also_run_disabled_tests and
// --gtest_filter=*Showcase*; the dialog stays until the file named by the
// environment variable PANDREL_SHOWCASE_DONE exists (at most a minute).
#include "tests/controls/TestDialog.h"
#include "tests/controls/TestSupport.h"

namespace {

class ShowcaseTest : public DialogTest {};

TEST_F(ShowcaseTest, DISABLED_Showcase) {
  CColorLogListBox& log = Dlg().m_Log;
  log.SetTabWidth(4);
  log.AppendLine(Blue, White, "Pandrel Part 3  v1.0");
  log.AppendLine(Blue, White, "");
  log.AppendLine(Blue, White, "=== Listing zip entries ===");
  log.AppendFormatted(Black, White, 0, "\t\t%4d:\t%s\t%s", 0, "Dir", "docs/");
  log.AppendFormatted(Black, White, 0, "\t\t%4d:\t%s\t%s", 1, "File", "docs/readme.txt");
  log.AppendLine(Green, White, "\tZip resource closed");
  log.AppendLine(Red, White, "Failed to open the archive");
  log.AppendLine(Maroon, Yellow, "Maroon on yellow");
  log.AppendLine(White, Navy, "White on navy");
  log.AppendLine(Black, White, "A selected line");
  ::SendMessageA(log.GetSafeHwnd(), LB_SETSEL, TRUE, 9);
  Dlg().m_edtFind.SetPromptText("<Enter file/directory name>");
  Dlg().m_edtIndex.SetEditText("1");
  RECT rc;
  ::GetWindowRect(Dlg().m_lnkCenter.GetSafeHwnd(), &rc);
  ::SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);

  char szDone[MAX_PATH] = "";
  ::GetEnvironmentVariableA("PANDREL_SHOWCASE_DONE", szDone, sizeof(szDone));
  WaitFor(
      [&] { return szDone[0] == '\0' || ::GetFileAttributesA(szDone) != INVALID_FILE_ATTRIBUTES; },
      60000);
}

}  // namespace
