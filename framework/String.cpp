/*
 * Implements CString over a single std::string, whose size is the length of the text. Formatting
 * and resource loading write through the raw buffer: GetBuffer grows the string, a C or Win32
 * function fills it, and ReleaseBuffer cuts it to the length written. Between those two calls
 * GetLength tells the size of the buffer, not of the text. Left and the one-argument Mid rest on
 * the two-argument Mid, which does the clamping.
 */
#include "framework/Framework.h"

#include <stdio.h>
#include <string.h>

CString::CString(LPCSTR lpsz) {
  // MAKEINTRESOURCE(id) stands for the string table entry, as in MFC.
  if (lpsz != nullptr && IS_INTRESOURCE(lpsz))
    LoadString(LOWORD(reinterpret_cast<UINT_PTR>(lpsz)));
  else if (lpsz != nullptr)
    m_str = lpsz;
}

CString::CString(LPCSTR lpch, int nLength) {
  if (lpch != nullptr && nLength > 0) m_str.assign(lpch, static_cast<size_t>(nLength));
}

CString::CString(char ch, int nRepeat) {
  if (nRepeat > 0) m_str.assign(static_cast<size_t>(nRepeat), ch);
}

CString& CString::operator=(const CString& stringSrc) {
  m_str = stringSrc.m_str;
  return *this;
}

CString& CString::operator=(LPCSTR lpsz) {
  // lpsz may point into this very string.
  std::string strNew(lpsz != nullptr ? lpsz : "");
  m_str.swap(strNew);
  return *this;
}

CString& CString::operator=(char ch) {
  m_str.assign(1, ch);
  return *this;
}

CString& CString::operator+=(LPCSTR lpsz) {
  // The argument is copied before m_str grows, so it may point into this very string; null adds
  // nothing.
  if (lpsz != nullptr) m_str += std::string(lpsz);
  return *this;
}

int CString::Compare(LPCSTR lpsz) const {
  // Compares byte values up to the first NUL, with null counting as empty text. The comparison
  // operators in the header rest on this result.
  return strcmp(m_str.c_str(), lpsz != nullptr ? lpsz : "");
}

int CString::CompareNoCase(LPCSTR lpsz) const {
  // lstrcmpiA orders by the user's locale, so the order can differ from Compare in more than
  // letter case.
  return ::lstrcmpiA(m_str.c_str(), lpsz != nullptr ? lpsz : "");
}

// --- Substrings -------------------------------------------------------------

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const {
  // A negative start moves to 0 without shortening the count: Mid(-2, 3) gives the first three
  // characters.
  if (nFirst < 0) nFirst = 0;
  if (nFirst >= GetLength() || nCount <= 0) return CString();
  // Subtracting avoids the overflow that nFirst + nCount could meet. For "hello", Mid(3, 10) has 5
  // - 3 = 2 characters left and gives "lo".
  if (nCount > GetLength() - nFirst) nCount = GetLength() - nFirst;
  return CString(m_str.c_str() + nFirst, nCount);
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const {
  if (nCount >= GetLength()) return *this;
  return nCount > 0 ? Mid(GetLength() - nCount, nCount) : CString();
}

// --- Changing the string -------------------------------------------------

static const char szWhiteSpace[] = " \t\r\n\v\f";

void CString::TrimLeft() { TrimLeft(szWhiteSpace); }

void CString::TrimLeft(char chTarget) {
  const char szTarget[2] = {chTarget, '\0'};
  TrimLeft(szTarget);
}

// If all characters are targets, the search gives npos and erase(0, npos) empties the string.
void CString::TrimLeft(LPCSTR lpszTargets) { m_str.erase(0, m_str.find_first_not_of(lpszTargets)); }

void CString::TrimRight() { TrimRight(szWhiteSpace); }

void CString::TrimRight(char chTarget) {
  const char szTarget[2] = {chTarget, '\0'};
  TrimRight(szTarget);
}

void CString::TrimRight(LPCSTR lpszTargets) {
  size_t nLast = m_str.find_last_not_of(lpszTargets);
  // For "ab" followed by two blanks, nLast is 1 and erasing starts at 2; npos means nothing but
  // targets, so all goes.
  m_str.erase(nLast == std::string::npos ? 0 : nLast + 1);
}

int CString::Replace(char chOld, char chNew) {
  int nCount = 0;
  for (char& ch : m_str) {
    if (ch == chOld) {
      ch = chNew;
      ++nCount;
    }
  }
  return nCount;
}

int CString::Replace(LPCSTR lpszOld, LPCSTR lpszNew) {
  size_t nOldLength = lpszOld != nullptr ? strlen(lpszOld) : 0;
  if (nOldLength == 0) return 0;
  std::string strNew(lpszNew != nullptr ? lpszNew : "");
  int nCount = 0;
  for (size_t nPos = m_str.find(lpszOld); nPos != std::string::npos;
       nPos = m_str.find(lpszOld, nPos)) {
    m_str.replace(nPos, nOldLength, strNew);
    // Goes on behind the inserted text, so a replacement that contains the old text is not
    // replaced again: "a" to "aa" in "aba" gives "aabaa" and a count of 2.
    nPos += strNew.size();
    ++nCount;
  }
  return nCount;
}

// --- Searching --------------------------------------------------------------

static int Position(size_t nPos) { return nPos == std::string::npos ? -1 : static_cast<int>(nPos); }

int CString::Find(char ch, int nStart) const {
  if (nStart < 0 || nStart >= GetLength()) return -1;
  return Position(m_str.find(ch, static_cast<size_t>(nStart)));
}

int CString::Find(LPCSTR lpszSub, int nStart) const {
  // Unlike the search for a character, a start equal to the length is allowed, and an empty
  // lpszSub is found there.
  if (lpszSub == nullptr || nStart < 0 || nStart > GetLength()) return -1;
  return Position(m_str.find(lpszSub, static_cast<size_t>(nStart)));
}

int CString::ReverseFind(char ch) const { return Position(m_str.rfind(ch)); }

int CString::FindOneOf(LPCSTR lpszCharSet) const {
  if (lpszCharSet == nullptr || *lpszCharSet == '\0') return -1;
  return Position(m_str.find_first_of(lpszCharSet));
}

// --- Formatting and resources ------------------------------------------------

void CString::Format(LPCSTR lpszFormat, ...) {
  va_list argList;
  va_start(argList, lpszFormat);
  FormatV(lpszFormat, argList);
  va_end(argList);
}

void CString::FormatV(LPCSTR lpszFormat, va_list argList) {
  va_list argCount;
  // Measuring uses up a va_list, so it works on a copy and leaves argList fresh for the real
  // formatting below.
  va_copy(argCount, argList);
  int nLength = _vscprintf(lpszFormat, argCount);
  va_end(argCount);
  if (nLength < 0) {
    Empty();  // a format the run-time rejects
    return;
  }
  _vsnprintf(GetBuffer(nLength), static_cast<size_t>(nLength) + 1, lpszFormat, argList);
  // GetBuffer never shrinks, so a longer earlier text is cut to the new length here.
  ReleaseBuffer(nLength);
}

BOOL CString::LoadString(UINT nID) {
  // String tables live in blocks of 16; the block's resource id says
  // which module holds the string.
  HINSTANCE hInstance = AfxFindResourceHandle(MAKEINTRESOURCE((nID >> 4) + 1), RT_STRING);
  for (int nSize = 256;; nSize *= 2) {
    int nLength = ::LoadStringA(hInstance, nID, GetBuffer(nSize), nSize + 1);
    ReleaseBuffer(nLength > 0 ? nLength : 0);
    // A result that fills all nSize characters may have been truncated, so the loop doubles the
    // buffer and loads again. A text of 256 characters takes a second pass with 512; a missing
    // entry gives 0 and ends the loop with FALSE.
    if (nLength < nSize) return nLength > 0;
  }
}

// --- Buffer access -------------------------------------------------------------

LPSTR CString::GetBuffer(int nMinBufLength) {
  // The present text stays in front and the added characters are NUL, so a later ReleaseBuffer()
  // finds the end of a shorter text.
  if (nMinBufLength > GetLength()) m_str.resize(static_cast<size_t>(nMinBufLength));
  return &m_str[0];  // std::string keeps a NUL after the last character
}

LPSTR CString::GetBufferSetLength(int nNewLength) {
  m_str.resize(static_cast<size_t>(nNewLength > 0 ? nNewLength : 0));
  return &m_str[0];
}

void CString::ReleaseBuffer(int nNewLength) {
  if (nNewLength < 0) nNewLength = static_cast<int>(strlen(m_str.c_str()));
  // The length can only shrink here, so a count larger than the buffer adds no characters.
  if (nNewLength > GetLength()) nNewLength = GetLength();
  m_str.resize(static_cast<size_t>(nNewLength));
}

// --- Concatenation --------------------------------------------------------------

CString operator+(const CString& string1, const CString& string2) {
  CString s(string1);
  s += string2;
  return s;
}

CString operator+(const CString& string, LPCSTR lpsz) {
  CString s(string);
  s += lpsz;
  return s;
}

CString operator+(LPCSTR lpsz, const CString& string) {
  // The constructor also accepts MAKEINTRESOURCE(id), so the left operand may name a string table
  // entry.
  CString s(lpsz);
  s += string;
  return s;
}

CString operator+(const CString& string, char ch) {
  CString s(string);
  s += ch;
  return s;
}

CString operator+(char ch, const CString& string) {
  CString s(ch);
  s += string;
  return s;
}
