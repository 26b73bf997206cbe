// Drawing: fonts and brushes (CFont, CBrush own their handle; CFontHandle,
// CBrushHandle borrow one) and device contexts (CDC borrows its handle;
// CPaintDC takes one from BeginPaint and gives it back with EndPaint).
#pragma once

#include "framework/Geometry.h"
#include "framework/Handle.h"
#include "framework/String.h"

class CWnd;

// The way CGdiObjectT's handles are destroyed, passed to CHandleT as a template argument;
// ::DeleteObject serves fonts and brushes alike.
struct CGdiTraits {
  static BOOL Destroy(HGDIOBJ h) { return ::DeleteObject(h); }
};

// Adds the GDI names to CHandleT. t_bManaged goes through to the base and tells the owning form
// (true) from the borrowing one (false), so both share this code.
template <class THandle, bool t_bManaged>
class CGdiObjectT : public CHandleT<THandle, CGdiTraits, t_bManaged> {
 public:
  CGdiObjectT(THandle h = nullptr) : CHandleT<THandle, CGdiTraits, t_bManaged>(h) {}
  // The base depends on template parameters, so its members are found only through this->.
  THandle GetSafeHandle() const { return this->m_h; }
  BOOL DeleteObject() { return this->Destroy(); }
};

template <bool t_bManaged>
class CFontT : public CGdiObjectT<HFONT, t_bManaged> {
 public:
  CFontT(HFONT hFont = nullptr) : CGdiObjectT<HFONT, t_bManaged>(hFont) {}
  BOOL CreateFontIndirect(const LOGFONT* lpLogFont) {
    // Attach takes the new font's handle, and its result is the caller's.
    return this->Attach(::CreateFontIndirectA(lpLogFont));
  }
};
typedef CFontT<true> CFont;
typedef CFontT<false> CFontHandle;

template <bool t_bManaged>
class CBrushT : public CGdiObjectT<HBRUSH, t_bManaged> {
 public:
  CBrushT(HBRUSH hBrush = nullptr) : CGdiObjectT<HBRUSH, t_bManaged>(hBrush) {}
  // Explicit because COLORREF is a plain integer type, which would otherwise turn into a brush
  // unasked. The base starts with a null handle, then the new brush is attached.
  explicit CBrushT(COLORREF crColor) { CreateSolidBrush(crColor); }
  BOOL CreateSolidBrush(COLORREF crColor) { return this->Attach(::CreateSolidBrush(crColor)); }
};
typedef CBrushT<true> CBrush;
typedef CBrushT<false> CBrushHandle;

// Separate from CGdiTraits because a memory DC is ended by ::DeleteDC, not ::DeleteObject.
struct CDCTraits {
  static BOOL Destroy(HDC h) { return ::DeleteDC(h); }
};

// CDCT<true> would own a memory DC; the framework's users only borrow.
template <bool t_bManaged>
class CDCT : public CHandleT<HDC, CDCTraits, t_bManaged> {
 public:
  CDCT(HDC hDC = nullptr) : CHandleT<HDC, CDCTraits, t_bManaged>(hDC) {}
  HDC GetSafeHdc() const { return this->m_h; }

  // Returns the bare handle of the previous object, which the caller selects back when done.
  HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(this->m_h, hObject); }
  COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(this->m_h, crColor); }
  COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(this->m_h, crColor); }
  int SetBkMode(int nBkMode) { return ::SetBkMode(this->m_h, nBkMode); }

  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                  LPINT lpDxWidths) {
    return ::ExtTextOutA(this->m_h, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
  }
  CSize TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                      LPINT lpnTabStopPositions, int nTabOrigin) {
    LONG nExtent = ::TabbedTextOutA(this->m_h, x, y, lpszString, nCount, nTabPositions,
                                    lpnTabStopPositions, nTabOrigin);
    // Height in the high word, width in the low one; a failed call returns 0 and so gives an empty
    // size.
    return CSize(LOWORD(nExtent), HIWORD(nExtent));
  }
  CSize GetTextExtent(LPCTSTR lpszString, int nCount) const {
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(this->m_h, lpszString, nCount, &size);
    return CSize(size);
  }
  CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
  BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const {
    // lpBuffer needs nLastChar - nFirstChar + 1 entries: 'A' to 'Z' writes 26 ints.
    return ::GetCharWidthA(this->m_h, nFirstChar, nLastChar, lpBuffer);
  }

  // Fills with the colour, leaving the background colour as it was.
  void FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    COLORREF crOld = ::SetBkColor(this->m_h, clr);
    ::ExtTextOutA(this->m_h, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(this->m_h, crOld);
  }
  // Drawn by XOR, so a second call with the same rectangle removes it.
  void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(this->m_h, lpRect); }
  BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(this->m_h, x, y, hIcon); }
};
// The borrowing form suits CPaintDC, whose DC goes back through EndPaint and not ::DeleteDC.
typedef CDCT<false> CDC;

// The device context of WM_PAINT: BeginPaint at construction, EndPaint with
// the object.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC();
  // A copy would call EndPaint a second time for the same painting.
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  // Filled by BeginPaint and needed unchanged by EndPaint; rcPaint is the area to redraw.
  PAINTSTRUCT m_ps;

 private:
  // Kept because EndPaint needs the same window as BeginPaint.
  HWND m_hWnd;
};
