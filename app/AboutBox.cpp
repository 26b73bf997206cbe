#include "app/AboutBox.h"

#include "resources/Resource.h"

CAboutBox::CAboutBox() : CDialog(IDD_ABOUTBOX) {}

CAboutBox::~CAboutBox() {}

void CAboutBox::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EMAIL_LINK, m_lnkEmail);
}

BOOL CAboutBox::OnInitDialog() {
  CDialog::OnInitDialog();

  // A missing string leaves the link without a URL: clicking opens nothing.
  CString strUrl;
  strUrl.LoadString(IDS_EMAIL_URL);
  m_lnkEmail.SetUrl(strUrl);

  CenterWindow();
  return TRUE;  // the focus goes to the OK button
}
