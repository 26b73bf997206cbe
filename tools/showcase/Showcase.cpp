// A viewer, not a test: one dialog with the controls in use (log lines in
// several colours, tabs and a selection, the prompt edits, the link labels
// in their three alignments) for a person to look at.  Escape or the close
// box ends it.
#include "controls/ColorLogListBox.h"
#include "controls/LinkLabel.h"
#include "controls/PromptEdit.h"
#include "ShowcaseIds.h"

namespace {

class CShowcaseDialog : public CDialog {
 public:
  CShowcaseDialog() : CDialog(IDD_SHOWCASE) {}

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual BOOL OnInitDialog();

 private:
  void FillLog();

  CColorLogListBox m_Log;
  CPromptEdit m_edtFind;
  CPromptEdit m_edtIndex;
  CLinkLabel m_lnkLeft;
  CLinkLabel m_lnkCenter;
  CLinkLabel m_lnkRight;
};

void CShowcaseDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SHOWCASE_LOG, m_Log);
  DDX_Control(pDX, IDC_SHOWCASE_FIND, m_edtFind);
  DDX_Control(pDX, IDC_SHOWCASE_INDEX, m_edtIndex);
  DDX_Control(pDX, IDC_SHOWCASE_LINK_LEFT, m_lnkLeft);
  DDX_Control(pDX, IDC_SHOWCASE_LINK_CENTER, m_lnkCenter);
  DDX_Control(pDX, IDC_SHOWCASE_LINK_RIGHT, m_lnkRight);
}

BOOL CShowcaseDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  FillLog();
  m_edtFind.SetPromptText("<Enter file/directory name>");
  m_edtIndex.SetEditText("1");
  return TRUE;
}

void CShowcaseDialog::FillLog() {
  m_Log.SetTabWidth(4);
  m_Log.SetPopupMenuId(IDR_SHOWCASE_LOG_MENU);
  m_Log.AppendLine(Blue, White, "Pandrel Part 3  v1.0");
  m_Log.AppendLine(Blue, White, "");
  m_Log.AppendLine(Blue, White, "=== Listing zip entries ===");
  m_Log.AppendFormatted(Black, White, 0, "\t\t%4d:\t%s\t%s", 0, "Dir", "docs/");
  m_Log.AppendFormatted(Black, White, 0, "\t\t%4d:\t%s\t%s", 1, "File", "docs/readme.txt");
  m_Log.AppendLine(Green, White, "\tZip resource closed");
  m_Log.AppendLine(Red, White, "Failed to open the archive");
  m_Log.AppendLine(Maroon, Yellow, "Maroon on yellow");
  m_Log.AppendLine(White, Navy, "White on navy");
  m_Log.AppendLine(Black, White, "A selected line");
  m_Log.SetSel(9);
}

class CShowcaseApp : public CWinApp {
 public:
  virtual BOOL InitInstance() {
    CShowcaseDialog dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    return FALSE;  // the dialog has closed: no message loop
  }
};

CShowcaseApp theShowcaseApp;

}  // namespace
