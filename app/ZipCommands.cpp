// The test commands of the main dialog: each opens the archive anew (plain,
// or deciphered under the pass phrase), asks it one kind of question, logs
// every step and closes everything before it returns.
#include "app/DemoDialog.h"

#include "embedded/EmbeddedTextFile.h"
#include "embedded/EmbeddedZip.h"
#include "embedded/EncryptedEmbeddedFile.h"
#include "embedded/Md5Digest.h"

#include <mbstring.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Colours of the log line styles.
const LogColor Heading = Blue;
const LogColor Step = Black;
const LogColor Success = Green;
const LogColor Failure = Red;

const char* const kZipResource = "IDU_ZIP";
const char* const kEncryptedResource = "IDU_ENC";
const char* const kResourceType = "BINARY";

const int kMemberCount = 11;
const int kHighestIndex = 10;
const int kUtf16Member = 6;

// The pass phrase is copied into a zeroed buffer; a longer one is cut.
const int kKeyBufferSize = 200;
const int kKeyCopyLimit = 198;

// "View Contents" reads member lines into a zeroed buffer of this size.
const int kLineBufferSize = 100;
const int kLineCapacity = 99;

LPCTSTR MatchModeName(int nMatchMode) {
  if (nMatchMode == FindSuffix) return "suffix";
  if (nMatchMode == FindAnywhere) return "anywhere";
  return "prefix";
}

BOOL IsDirectory(const ZipMemberInfo& info) {
  return (info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

int CDemoDialog::OpenEncryptedResource(BYTE** ppBuffer) {
  char szKey[kKeyBufferSize];
  memset(szKey, 0, sizeof(szKey));
  _mbsnbcpy(reinterpret_cast<unsigned char*>(szKey),
            reinterpret_cast<const unsigned char*>(static_cast<LPCTSTR>(m_strKey)), kKeyCopyLimit);

  // An empty pass phrase is the digest of no bytes: a key like any other.
  CMd5Digest digest;
  digest.Update(szKey, static_cast<int>(strlen(szKey)));
  const BYTE* pKey = digest.Final();

  Log(Step, "\tOpening encrypted resource IDU_ENC");
  CEncryptedEmbeddedFile file;
  if (pKey == nullptr || !file.OpenWithKey(nullptr, kEncryptedResource, kResourceType, pKey))
    return 0;
  // Detached, the buffer outlives `file`, whose destruction leaves it alone.
  *ppBuffer = file.DetachBuffer();
  return file.GetLength();
}

CDemoDialog::ArchiveState CDemoDialog::OpenArchive(CEmbeddedZip& zip,
                                                   CDecryptedArchive& decrypted) {
  BOOL bOpened = FALSE;
  if (m_bEncrypted) {
    decrypted.SetLength(OpenEncryptedResource(decrypted.BufferSlot()));
    if (decrypted.GetBuffer() != nullptr) {
      Log(Success, "\tEncrypted resource opened OK");
      // Bytes that are no archive leave the view closed; the member
      // count then tells.
      zip.AttachBuffer(decrypted.GetBuffer(), decrypted.GetLength());
      bOpened = TRUE;
    } else {
      Log(Failure, "\tFailed to decrypt %d", m_nIndex);
    }
  } else {
    Log(Step, "\tOpening unencrypted resource IDU_ZIP");
    bOpened = zip.Open(nullptr, kZipResource, kResourceType);
  }

  if (!bOpened) {
    Log(Failure, "Failed to open zip resource IDU_ZIP");
    decrypted.Release();
    return ArchiveNotOpened;
  }
  Log(Success, "\tZip resource opened OK");
  const int nCount = zip.GetMemberCount();
  if (nCount != kMemberCount) {
    Log(Failure, "\tZip resource contains %d entries, incorrect count", nCount);
    return ArchiveWrongCount;
  }
  return ArchiveReady;
}

// The view reads the attached bytes until it is closed, so the deciphered
// block goes after the Close.
void CDemoDialog::CloseArchive(CEmbeddedZip& zip, CDecryptedArchive& decrypted) {
  zip.Close();
  Log(Success, "\tZip resource closed");
  decrypted.Release();
}

void CDemoDialog::OnListEntries() {
  UpdateData(TRUE);
  CDecryptedArchive decrypted;
  CEmbeddedZip zip;
  Log(Heading, "");
  Log(Heading, "=== Listing zip entries ===");

  const ArchiveState state = OpenArchive(zip, decrypted);
  if (state == ArchiveNotOpened) return;
  if (state == ArchiveReady) ListMembers(zip);
  CloseArchive(zip, decrypted);
}

void CDemoDialog::ListMembers(CEmbeddedZip& zip) {
  Log(Success, "\tZip resource contains %d entries", kMemberCount);
  ZipMemberInfo info;
  memset(&info, 0, sizeof(info));
  for (int i = 0; i < kMemberCount; ++i) {
    zip.GetMemberInfo(i, &info);
    Log(Step, "\t\t%4d:\t%s\t%s", i, IsDirectory(info) ? "Dir" : "File", info.name);
  }
}

void CDemoDialog::OnFindEntries() {
  UpdateData(TRUE);
  if (m_strFind.IsEmpty()) {
    AfxMessageBox("Please enter a file or directory to find.", MB_OK);
    return;
  }
  CDecryptedArchive decrypted;
  CEmbeddedZip zip;
  Log(Heading, "");
  Log(Heading, "=== Finding zip entries ===");
  LPCTSTR lpszModeName = MatchModeName(m_nMatchMode);
  Log(Step, "\tLooking for entries matching '%s' (%s)", static_cast<LPCTSTR>(m_strFind),
      lpszModeName);

  const ArchiveState state = OpenArchive(zip, decrypted);
  if (state == ArchiveNotOpened) return;
  if (state == ArchiveReady) FindMembers(zip, lpszModeName);
  CloseArchive(zip, decrypted);
}

void CDemoDialog::FindMembers(CEmbeddedZip& zip, LPCTSTR lpszModeName) {
  LPCTSTR lpszFind = m_strFind;
  ZipMemberInfo info;
  memset(&info, 0, sizeof(info));
  if (!zip.FindFirst(lpszFind, m_nMatchMode, &info)) {
    Log(Failure,
        m_nMatchMode == FindAnywhere ? "\t\tCannot locate '%s' %s" : "\t\tCannot locate '%s' as %s",
        lpszFind, lpszModeName);
    return;
  }
  int nFound = 0;
  do {
    Log(Step, "\t\t%4d:\t%s", info.index, info.name);
    ++nFound;
  } while (zip.FindNext(&info));
  Log(Success, "\tFound %d entries matching '%s' (%s)", nFound, lpszFind, lpszModeName);
}

void CDemoDialog::OnViewContents() {
  UpdateData(TRUE);
  CDecryptedArchive decrypted;
  CEmbeddedZip zip;
  Log(Heading, "");
  Log(Heading, "=== Displaying zip entry %d ===", m_nIndex);

  const ArchiveState state = OpenArchive(zip, decrypted);
  if (state == ArchiveNotOpened) return;
  // After a message box the command ends without a closing line; the view
  // is closed as it is destroyed, and the deciphered block after it.
  if (state == ArchiveReady && !ShowMember(zip)) return;
  CloseArchive(zip, decrypted);
}

// The member's own part of "View Contents".  FALSE when a message box ended
// the command; TRUE when the closing steps follow.
BOOL CDemoDialog::ShowMember(CEmbeddedZip& zip) {
  if (m_nIndex < 0 || m_nIndex > kHighestIndex) {
    CString strMessage;
    strMessage.Format("Please enter a number between 0 and %d", kHighestIndex);
    AfxMessageBox(strMessage, MB_OK);
    return FALSE;
  }
  ZipMemberInfo info;
  memset(&info, 0, sizeof(info));
  if (!zip.GetMemberInfo(m_nIndex, &info)) {
    CString strMessage;
    strMessage.Format("Entry %d is a directory.\r\nPlease select a file.", m_nIndex);
    AfxMessageBox(strMessage, MB_OK);
    return FALSE;
  }
  if (IsDirectory(info)) {
    Log(Failure, "\t\tEntry %d is a directory", m_nIndex);
    return TRUE;
  }
  BYTE* pBytes = zip.UnzipMember(m_nIndex);
  if (pBytes == nullptr) {
    Log(Failure, "\tUnZip() failed for %d", m_nIndex);
    return TRUE;
  }
  Log(Success, "\tOpened entry %d: '%s'", m_nIndex, info.name);
  LogMemberLines(pBytes, static_cast<int>(info.uncompressedSize));
  free(pBytes);
  return TRUE;
}

// Logs the member's text line by line, read from a copy of the text view;
// member 6 is UTF-16 and is shown in ANSI.
void CDemoDialog::LogMemberLines(const BYTE* pBytes, int nCount) {
  CEmbeddedTextFile text;
  text.SetText(pBytes, nCount, m_nIndex == kUtf16Member ? ConvertUtf16ToAnsi : ConvertNone,
               BomKeep);
  CEmbeddedTextFile copy;
  copy = text;

  int nLine = 0;
  while (copy.GetPosition() < copy.GetLength()) {
    ++nLine;
    char szLine[kLineBufferSize];
    memset(szLine, 0, sizeof(szLine));
    const int nPosition = copy.GetPosition();
    const int nLength = copy.ReadLine(szLine, kLineCapacity);
    Log(Step, "\t\t%d:  length=%d  <%s>", nLine, nLength, szLine);
    if (copy.GetPosition() <= nPosition) break;  // a reader that stops moving would loop for ever
  }
}
