// The main dialog: the test buttons, their settings (encrypted mode, pass
// phrase, search text, match mode, member index) kept in step with the
// controls by data exchange, and the colour log that shows every step.
#pragma once

#include "controls/ColorLogListBox.h"
#include "controls/PromptEdit.h"
#include "framework/Framework.h"

#include "app/DecryptedArchive.h"

class CEmbeddedZip;

class CDemoDialog : public CDialog {
 public:
  explicit CDemoDialog(CWnd* pParent = nullptr);
  virtual ~CDemoDialog();

  // Deciphers "IDU_ENC" under the MD5 digest of the pass phrase.  Returns
  // the number of bytes and sets *ppBuffer to them (a new[] block that is
  // then the caller's); 0 with *ppBuffer untouched when it cannot.
  int OpenEncryptedResource(BYTE** ppBuffer);

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual BOOL OnInitDialog();

  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnFindEntries();
  afx_msg void OnListEntries();
  afx_msg void OnViewContents();
  afx_msg void OnEncryptedToggle();
  afx_msg void OnResetKey();
  DECLARE_MESSAGE_MAP()

  CButton m_btnResetKey;
  CButton m_chkEncrypted;
  CStatic m_lblKey;
  BOOL m_bEncrypted;
  CEdit m_edtKey;
  CString m_strKey;
  CPromptEdit m_edtIndex;
  CPromptEdit m_edtFind;
  CColorLogListBox m_Log;
  CString m_strFind;
  int m_nMatchMode;
  int m_nIndex;
  HICON m_hAppIcon;

 private:
  // How opening the archive for a test command ended.
  enum ArchiveState {
    ArchiveNotOpened,   // nothing to close; the command ends
    ArchiveWrongCount,  // open, but not the eleven members: close only
    ArchiveReady        // open with eleven members
  };

  void AddAboutEntry();
  ArchiveState OpenArchive(CEmbeddedZip& zip, CDecryptedArchive& decrypted);
  void CloseArchive(CEmbeddedZip& zip, CDecryptedArchive& decrypted);
  void ListMembers(CEmbeddedZip& zip);
  void FindMembers(CEmbeddedZip& zip, LPCTSTR lpszModeName);
  BOOL ShowMember(CEmbeddedZip& zip);
  void LogMemberLines(const BYTE* pBytes, int nCount);

  // One log line in a text colour on White, formatted printf-style.
  template <typename... Args>
  void Log(LogColor crText, LPCTSTR lpszFormat, Args... args) {
    m_Log.AppendFormatted(crText, White, 0, lpszFormat, args...);
  }
};
