/*
 * Wraps GDI objects and device contexts in C++ objects. Attach and Detach move a handle in and
 * out, and the creating methods pass their new handle through Attach, so a failed creation comes
 * back as FALSE. FromHandle goes the other way and finds an object for a bare handle in a map of
 * temporary objects, one map per type. SelectObject returns the previous object in this form.
 * AfxFreeTempGdiObjects empties the maps, so such pointers must not be kept beyond it.
 */
#include "framework/Framework.h"
#include "framework/Internal.h"
#include "framework/TempMap.h"

namespace {

template <class T>
CTempMap<T>& TempObjects() {
  // Each T has a map of its own, built at the first call.
  static CTempMap<T> map;
  return map;
}

template <class T>
T* TempGdiObject(HGDIOBJ hObject) {
  // A failed ::SelectObject or ::GetCurrentObject thus reaches the caller as NULL.
  if (hObject == NULL) return NULL;
  return TempObjects<T>().FromHandle(hObject,
                                     [hObject](T* pObject) { pObject->m_hObject = hObject; });
}

template <class T>
void FreeTempGdiObjects() {
  // Temporary objects only borrow their handles, so these are cleared and not deleted.
  TempObjects<T>().FreeAll([](T* pObject) { pObject->m_hObject = NULL; });
}

}  // namespace

// Each type with a FromHandle in this code has its line here; a new one needs a line too.
void AfxFreeTempGdiObjects() {
  FreeTempGdiObjects<CGdiObject>();
  FreeTempGdiObjects<CFont>();
  FreeTempGdiObjects<CBrush>();
  FreeTempGdiObjects<CPen>();
  FreeTempGdiObjects<CBitmap>();
  FreeTempGdiObjects<CRgn>();
  // CDC keeps its handle in m_hDC, so it cannot share the helper above.
  TempObjects<CDC>().FreeAll([](CDC* pDC) { pDC->m_hDC = NULL; });
}

// --- GDI objects ------------------------------------------------------------

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return TempGdiObject<CGdiObject>(hObject); }

// The object must be empty: call Detach or DeleteObject before giving it another handle. On FALSE
// the handle stays the caller's.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (hObject == NULL || m_hObject != NULL) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ hObject = m_hObject;
  m_hObject = NULL;
  return hObject;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == NULL) return FALSE;
  // Detach runs first, so the object is empty whether or not the deletion succeeds.
  return ::DeleteObject(Detach());
}

CFont* CFont::FromHandle(HFONT hFont) { return TempGdiObject<CFont>(hFont); }

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName) {
  // Fields left at zero ask for the defaults, such as FW_DONTCARE for the weight.
  LOGFONTA logFont = {};
  HDC hDC = ::GetDC(NULL);
  // nPointSize is in tenths of a point, and an inch has 72 points, hence 720. At 96 dpi, 120 (12
  // points) gives 120 * 96 / 720 = 16. The minus sign asks for that character height rather than
  // cell height.
  logFont.lfHeight = -::MulDiv(nPointSize, ::GetDeviceCaps(hDC, LOGPIXELSY), 720);
  ::ReleaseDC(NULL, hDC);
  logFont.lfCharSet = DEFAULT_CHARSET;
  ::lstrcpynA(logFont.lfFaceName, lpszFaceName, LF_FACESIZE);
  return CreateFontIndirect(&logFont);
}

CBrush* CBrush::FromHandle(HBRUSH hBrush) { return TempGdiObject<CBrush>(hBrush); }

CPen* CPen::FromHandle(HPEN hPen) { return TempGdiObject<CPen>(hPen); }

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return TempGdiObject<CBitmap>(hBitmap); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  // A new memory DC holds a monochrome bitmap, so passing one as pDC makes a monochrome bitmap; a
  // window's DC gives its colours.
  return Attach(::CreateCompatibleBitmap(pDC->GetSafeHdc(), nWidth, nHeight));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
  LPCTSTR lpszName = MAKEINTRESOURCE(nIDResource);
  return Attach(::LoadBitmapA(AfxFindResourceHandle(lpszName, RT_BITMAP), lpszName));
}

CRgn* CRgn::FromHandle(HRGN hRgn) { return TempGdiObject<CRgn>(hRgn); }

// --- Device contexts ------------------------------------------------------

CDC::~CDC() {
  // Only a DC from CreateCompatibleDC is deleted here; one that was attached is left alone.
  if (m_bCreated) DeleteDC();
}

CDC* CDC::FromHandle(HDC hDC) {
  if (hDC == NULL) return NULL;
  return TempObjects<CDC>().FromHandle(hDC, [hDC](CDC* pDC) { pDC->m_hDC = hDC; });
}

BOOL CDC::Attach(HDC hDC) {
  if (hDC == NULL || m_hDC != NULL) return FALSE;
  m_hDC = hDC;
  return TRUE;
}

HDC CDC::Detach() {
  HDC hDC = m_hDC;
  m_hDC = NULL;
  // Whoever takes the handle now has to delete it; the destructor no longer will.
  m_bCreated = FALSE;
  return hDC;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  if (!Attach(::CreateCompatibleDC(pDC->GetSafeHdc()))) return FALSE;
  m_bCreated = TRUE;
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (m_hDC == NULL) return FALSE;
  return ::DeleteDC(Detach());
}

CFont* CDC::SelectObject(CFont* pFont) {
  // Returns the font selected before. Select it back before deleting pFont, as a GDI object must
  // not be deleted while a DC uses it.
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, pFont->GetSafeHandle())));
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, pBrush->GetSafeHandle())));
}

CPen* CDC::SelectObject(CPen* pPen) {
  return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pPen->GetSafeHandle())));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, pBitmap->GetSafeHandle())));
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}

CFont* CDC::GetCurrentFont() const {
  return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CSize CDC::TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                         LPINT lpnTabStopPositions, int nTabOrigin) {
  LONG nExtent = ::TabbedTextOutA(m_hDC, x, y, lpszString, nCount, nTabPositions,
                                  lpnTabStopPositions, nTabOrigin);
  // The width is in the low word and the height in the high word: 0x00100040 gives 64 by 16.
  return CSize(LOWORD(nExtent), HIWORD(nExtent));
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
  // Stays 0 by 0 if the measuring call fails.
  SIZE size = {0, 0};
  ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
  return CSize(size);
}

CSize CDC::GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions,
                               LPINT lpnTabStopPositions) const {
  DWORD nExtent =
      ::GetTabbedTextExtentA(m_hDC, lpszString, nCount, nTabPositions, lpnTabStopPositions);
  return CSize(LOWORD(nExtent), HIWORD(nExtent));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  // ETO_OPAQUE fills the rectangle with the background colour even without text, so no brush has
  // to be made.
  COLORREF crOld = ::SetBkColor(m_hDC, clr);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
  ::SetBkColor(m_hDC, crOld);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  // The right and bottom edges are exclusive: 10, 20, 30, 5 gives {10, 20, 40, 25}.
  RECT rect = {x, y, x + cx, y + cy};
  FillSolidRect(&rect, clr);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop) {
  return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, dwRop);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) {
  // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
  Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // The handle went back with EndPaint, so it is dropped here, not deleted.
  Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) { Attach(::GetDC(m_hWnd)); }

// A DC from GetDC must be released, not deleted; Detach empties the object in the same step.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

// Unlike GetDC, this covers the frame and caption too, with the origin at the window's corner.
CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
