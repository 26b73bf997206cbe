#include "app/DemoDialog.h"

#include "app/AboutBox.h"
#include "app/DefaultPassPhrase.h"
#include "resources/Resource.h"

BEGIN_MESSAGE_MAP(CDemoDialog, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_BN_CLICKED(IDC_FIND_ENTRIES, OnFindEntries)
  ON_BN_CLICKED(IDC_LIST_ENTRIES, OnListEntries)
  ON_BN_CLICKED(IDC_VIEW_CONTENTS, OnViewContents)
  ON_BN_CLICKED(IDC_USE_ENCRYPTED, OnEncryptedToggle)
  ON_BN_CLICKED(IDC_RESET_KEY, OnResetKey)
END_MESSAGE_MAP()

CDemoDialog::CDemoDialog(CWnd* pParent) : CDialog(IDD_PANDREL_DIALOG, pParent) {
  m_strFind = "";
  m_nMatchMode = 0;
  m_nIndex = 1;
  m_bEncrypted = TRUE;
  m_strKey = kDefaultPassPhrase;
  m_hAppIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

CDemoDialog::~CDemoDialog() {}

void CDemoDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RESET_KEY, m_btnResetKey);
  DDX_Control(pDX, IDC_KEY_LABEL, m_lblKey);
  DDX_Control(pDX, IDC_USE_ENCRYPTED, m_chkEncrypted);
  DDX_Check(pDX, IDC_USE_ENCRYPTED, m_bEncrypted);
  DDX_Control(pDX, IDC_KEY, m_edtKey);
  DDX_Text(pDX, IDC_KEY, m_strKey);
  DDX_Control(pDX, IDC_ENTRY_INDEX, m_edtIndex);
  DDX_Control(pDX, IDC_FIND_TEXT, m_edtFind);
  DDX_Control(pDX, IDC_LOG, m_Log);
  DDX_Text(pDX, IDC_FIND_TEXT, m_strFind);
  DDX_CBIndex(pDX, IDC_MATCH_MODE, m_nMatchMode);
  // Last, so that an index box that holds no number leaves every other
  // member updated.
  DDX_Text(pDX, IDC_ENTRY_INDEX, m_nIndex);
}

BOOL CDemoDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  AddAboutEntry();

  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hAppIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hAppIcon));

  m_Log.SetTabWidth(4);
  m_Log.SetPopupMenuId(IDR_LOG_MENU);
  m_Log.AppendLine(Blue, White, "Pandrel Part 3  v1.0");

  m_edtFind.SetPromptText("<Enter file/directory name>");
  m_edtIndex.SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(2, 2));

  OnEncryptedToggle();
  return TRUE;  // the focus goes to the first control of the tab order
}

// Appends a separator and the About entry to the system menu, when there is
// a system menu and the entry's text is in the string table.
void CDemoDialog::AddAboutEntry() {
  CMenuHandle sysMenu = GetSystemMenu(FALSE);
  if (sysMenu.IsNull()) return;
  CString strAboutMenu;
  strAboutMenu.LoadString(IDS_ABOUTBOX);
  if (strAboutMenu.IsEmpty()) return;
  sysMenu.AppendMenu(MF_SEPARATOR);
  sysMenu.AppendMenu(MF_STRING, IDM_ABOUTBOX_ENTRY, strAboutMenu);
}

void CDemoDialog::OnSysCommand(UINT nID, LPARAM) {
  if ((nID & 0xFFF0) == IDM_ABOUTBOX_ENTRY) {
    CAboutBox dlgAbout;
    dlgAbout.DoModal();
  } else {
    Default();
  }
}

// Minimised, the dialog draws its icon centred in the client area itself.
void CDemoDialog::OnPaint() {
  if (!IsIconic()) {
    Default();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  const int cxIcon = GetSystemMetrics(SM_CXICON);
  const int cyIcon = GetSystemMetrics(SM_CYICON);
  CRect rect;
  GetClientRect(&rect);
  const int x = (rect.Width() - cxIcon + 1) / 2;
  const int y = (rect.Height() - cyIcon + 1) / 2;
  dc.DrawIcon(x, y, m_hAppIcon);
}

HCURSOR CDemoDialog::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hAppIcon); }

// The key controls are enabled exactly while the encrypted resource is used.
void CDemoDialog::OnEncryptedToggle() {
  UpdateData(TRUE);
  m_lblKey.EnableWindow(m_bEncrypted);
  m_edtKey.EnableWindow(m_bEncrypted);
  m_btnResetKey.EnableWindow(m_bEncrypted);
  Log(Blue, "");
  Log(Blue, "Switching to %scrypted resource", m_bEncrypted ? "en" : "de");
}

// Puts the default pass phrase back.  The controls are not read first, so
// every other control also shows its member's value again.
void CDemoDialog::OnResetKey() {
  m_strKey = kDefaultPassPhrase;
  UpdateData(FALSE);
}
