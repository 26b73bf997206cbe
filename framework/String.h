// CString: the program's ANSI string, a value type (every copy owns its
// characters) with the operations window code uses: formatting, string
// resources, searching, trimming and direct buffer access.
//
// Passing a CString through a `...` argument list does not pass its
// characters: write (LPCTSTR)str or str.GetString().  The framework adds
// -Wconditionally-supported to its users so that the compiler says so.
#pragma once

#include "platform/Win32.h"

#include <stdarg.h>
#include <string>

class CString {
 public:
  CString() {}
  CString(const CString& stringSrc) : m_str(stringSrc.m_str) {}
  CString(LPCSTR lpsz);  // nullptr: empty; MAKEINTRESOURCE(id): the string table entry
  CString(LPCSTR lpch, int nLength);
  CString(char ch, int nRepeat = 1);

  CString& operator=(const CString& stringSrc);
  CString& operator=(LPCSTR lpsz);
  CString& operator=(char ch);
  CString& operator+=(const CString& string) {
    m_str += string.m_str;
    return *this;
  }
  CString& operator+=(LPCSTR lpsz);
  CString& operator+=(char ch) {
    m_str += ch;
    return *this;
  }

  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  // An index outside the string reads as NUL and writes nothing.
  char GetAt(int nIndex) const {
    return IsIndex(nIndex) ? m_str[static_cast<size_t>(nIndex)] : '\0';
  }
  void SetAt(int nIndex, char ch) {
    if (IsIndex(nIndex)) m_str[static_cast<size_t>(nIndex)] = ch;
  }
  char operator[](int nIndex) const { return GetAt(nIndex); }
  operator LPCSTR() const { return m_str.c_str(); }
  LPCSTR GetString() const { return m_str.c_str(); }

  int Compare(LPCSTR lpsz) const;
  int CompareNoCase(LPCSTR lpsz) const;

  // Substrings; out-of-range arguments are clamped to the string.
  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;

  void TrimLeft();  // white space
  void TrimLeft(char chTarget);
  void TrimLeft(LPCSTR lpszTargets);  // any of these characters
  void TrimRight();
  void TrimRight(char chTarget);
  void TrimRight(LPCSTR lpszTargets);
  int Replace(char chOld, char chNew);          // number replaced
  int Replace(LPCSTR lpszOld, LPCSTR lpszNew);  // number replaced

  // Searches give the zero-based position, or -1 when not found.
  int Find(char ch) const { return Find(ch, 0); }
  int Find(char ch, int nStart) const;
  int Find(LPCSTR lpszSub) const { return Find(lpszSub, 0); }
  int Find(LPCSTR lpszSub, int nStart) const;
  int ReverseFind(char ch) const;
  int FindOneOf(LPCSTR lpszCharSet) const;

  // printf-style formatting (the C run-time's _vsnprintf conventions).
  void Format(LPCSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(LPCSTR lpszFormat, va_list argList);
  // The string table entry nID of the resource module; FALSE, and an empty
  // string, when there is none.
  BOOL LoadString(UINT nID);

  // Direct access: room for at least nMinBufLength characters plus a NUL;
  // ReleaseBuffer sets the length (-1: up to the first NUL).
  LPSTR GetBuffer(int nMinBufLength);
  LPSTR GetBuffer() { return GetBuffer(0); }
  LPSTR GetBufferSetLength(int nNewLength);
  void ReleaseBuffer(int nNewLength = -1);

 private:
  BOOL IsIndex(int nIndex) const { return nIndex >= 0 && nIndex < GetLength(); }

  std::string m_str;
};

CString operator+(const CString& string1, const CString& string2);
CString operator+(const CString& string, LPCSTR lpsz);
CString operator+(LPCSTR lpsz, const CString& string);
CString operator+(const CString& string, char ch);
CString operator+(char ch, const CString& string);

inline bool operator==(const CString& s1, const CString& s2) { return s1.Compare(s2) == 0; }
inline bool operator==(const CString& s1, LPCSTR s2) { return s1.Compare(s2) == 0; }
inline bool operator==(LPCSTR s1, const CString& s2) { return s2.Compare(s1) == 0; }
inline bool operator!=(const CString& s1, const CString& s2) { return s1.Compare(s2) != 0; }
inline bool operator!=(const CString& s1, LPCSTR s2) { return s1.Compare(s2) != 0; }
inline bool operator!=(LPCSTR s1, const CString& s2) { return s2.Compare(s1) != 0; }
inline bool operator<(const CString& s1, const CString& s2) { return s1.Compare(s2) < 0; }
inline bool operator<(const CString& s1, LPCSTR s2) { return s1.Compare(s2) < 0; }
