#include "controls/OpenUrl.h"

#include <limits.h>
#include <shellapi.h>
#include <string.h>

namespace {

// What OpenUrl reports for a URL that there is nothing to open for.
const int NothingToOpen = 36;

// Leaves the part of the command before its placeholder: a quoted "%1"
// goes with its opening quote; else a bare %1; else the whole command stays.
void CutAtPlaceholder(char* pszCommand) {
  unsigned char* pCommand = reinterpret_cast<unsigned char*>(pszCommand);
  unsigned char* pCut = _mbsstr(pCommand, reinterpret_cast<const unsigned char*>("\"%1\""));
  if (pCut == nullptr) pCut = _mbsstr(pCommand, reinterpret_cast<const unsigned char*>("%1"));
  if (pCut != nullptr) *pCut = '\0';
}

}  // namespace

LONG ReadDefaultRegValue(HKEY hRoot, LPCTSTR lpszSubKey, LPTSTR lpszOut) {
  HKEY hKey = nullptr;
  LONG lResult = ::RegOpenKeyExA(hRoot, lpszSubKey, 0, KEY_QUERY_VALUE, &hKey);
  if (lResult != ERROR_SUCCESS) return lResult;
  // Read aside, so that a failed read leaves the caller's buffer alone.
  char szValue[RegValueSize];
  LONG cbValue = sizeof(szValue);
  lResult = ::RegQueryValueA(hKey, nullptr, szValue, &cbValue);
  ::RegCloseKey(hKey);
  if (lResult != ERROR_SUCCESS) return lResult;
  // A value stored without its NUL comes back unterminated; one that fills
  // the whole buffer loses its last byte to the NUL.
  const LONG nEnd = cbValue < 0 ? 0 : cbValue < RegValueSize ? cbValue : RegValueSize - 1;
  szValue[nEnd] = '\0';
  memcpy(lpszOut, szValue, strlen(szValue) + 1);
  return ERROR_SUCCESS;
}

int OpenUrl(LPCTSTR lpszUrl, int nShowCmd, BOOL bUseNewVerb) {
  if (lpszUrl == nullptr || *lpszUrl == '\0') return NothingToOpen;

  // The shell's result is pointer-sized: it is judged whole before it is
  // narrowed, so that a 64-bit success whose low half is 32 or less does
  // not read as a failure code.  Callers judge the int as unsigned.
  const UINT_PTR nResult = reinterpret_cast<UINT_PTR>(
      ::ShellExecuteA(nullptr, bUseNewVerb ? "new" : "open", lpszUrl, nullptr, nullptr, nShowCmd));
  if (nResult > 32)
    return nResult <= static_cast<UINT_PTR>(UINT_MAX) ? static_cast<int>(nResult) : INT_MAX;
  const int nShell = static_cast<int>(nResult);

  // The shell refused: try the browser registered for web pages.
  char szCommand[UrlCommandSize];
  if (ReadDefaultRegValue(HKEY_CLASSES_ROOT, ".htm", szCommand) != ERROR_SUCCESS) return nShell;
  // The class name is below RegValueSize bytes, so the key name fits.
  strcat(szCommand, "\\shell\\open\\command");
  if (ReadDefaultRegValue(HKEY_CLASSES_ROOT, szCommand, szCommand) != ERROR_SUCCESS) return nShell;

  CutAtPlaceholder(szCommand);
  const size_t nCommand = strlen(szCommand);
  const size_t nUrl = strlen(lpszUrl);
  if (nCommand + 1 + nUrl + 1 > sizeof(szCommand))
    return nShell;  // a cut URL would open something else
  szCommand[nCommand] = ' ';
  memcpy(szCommand + nCommand + 1, lpszUrl, nUrl + 1);
  return static_cast<int>(::WinExec(szCommand, static_cast<UINT>(nShowCmd)));
}
