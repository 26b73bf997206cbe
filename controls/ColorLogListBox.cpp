#include "controls/ColorLogListBox.h"

#include <new>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

// Both the format and the formatted line live in buffers of this size; the
// last byte is always the terminating NUL.
const int FormatBufferSize = 1024;

// Lines dropped at once when the list box is full.
const int DropBatch = 20;

// Extra room requested beyond the widest line, as a divisor of its width,
// so that slightly wider lines later do not each send a new extent.
const int ExtentSlackDivisor = 32;

// An index byte from an item string back to a palette index; a byte that
// does not name a palette entry gives the fallback.
int IndexFromByte(char chByte, LogColor fallback) {
  const int nIndex = static_cast<signed char>(chByte) - 1;
  return IsLogColor(nIndex) ? nIndex : fallback;
}

}  // namespace

BEGIN_MESSAGE_MAP(CColorLogListBox, CListBox)
  ON_WM_CONTEXTMENU()
  ON_COMMAND(ID_EDIT_SELECT_ALL, SelectAllLines)
  ON_COMMAND(ID_EDIT_COPY, CopySelectedLines)
  ON_COMMAND(ID_EDIT_CLEAR, ClearLines)
END_MESSAGE_MAP()

CColorLogListBox::CColorLogListBox()
    : m_nWidestLine(0),
      m_nTabWidth(8),
      m_crSelectedBack(::GetSysColor(COLOR_HIGHLIGHT)),
      m_crSelectedText(::GetSysColor(COLOR_HIGHLIGHTTEXT)),
      m_anTabStops(),
      m_nCharWidth(0),
      m_nPopupMenuId(-1) {}

void CColorLogListBox::SetTabWidth(int nTabWidth) { m_nTabWidth = nTabWidth; }

void CColorLogListBox::SetPopupMenuId(int nMenuId) { m_nPopupMenuId = nMenuId; }

void CColorLogListBox::AppendLine(LogColor crText, LogColor crBack, LPCTSTR lpszText) {
  if (!IsWindow()) return;

  CString strText(lpszText != nullptr ? lpszText : "");
  // An index outside the palette would be stored as a colour byte that
  // names no entry (or as a NUL that ends the item string).
  const int nText = IsLogColor(crText) ? crText : Black;
  const int nBack = IsLogColor(crBack) ? crBack : White;

  // A log line is one list box item, so line breaks become blanks.
  for (int i = strText.FindOneOf("\r\n"); i >= 0; i = strText.FindOneOf("\r\n"))
    strText.SetAt(i, ' ');

  const char szColors[3] = {static_cast<char>(nText + 1), static_cast<char>(nBack + 1), '\0'};
  CString strItem(szColors);
  strItem += strText;

  int nIndex = AddItemString(strItem);
  if (nIndex == LB_ERRSPACE) {
    nIndex = DropOldestLinesAndAdd(strItem);
    if (nIndex == LB_ERRSPACE) return;
  }
  if (nIndex >= 0) SetTopIndex(nIndex);
  // No effect in a multiple-selection list box: the user's selection stays.
  SetCurSel(-1);
}

int CColorLogListBox::AddItemString(const CString& strItem) { return AddString(strItem); }

// The list box is full: make room by deleting the oldest lines with
// redrawing held off, then add the line again.  LB_ERRSPACE when too few
// lines exist to make room.
int CColorLogListBox::DropOldestLinesAndAdd(const CString& strItem) {
  const int nCount = GetCount();
  if (nCount < 2) return LB_ERRSPACE;
  const int nDrop = nCount >= DropBatch ? DropBatch : nCount - 1;

  SetRedraw(FALSE);
  for (int i = 0; i < nDrop; ++i) DeleteString(0);
  const int nIndex = AddItemString(strItem);
  SetRedraw(TRUE);
  return nIndex;
}

void CColorLogListBox::AppendFormatted(LogColor crText, LogColor crBack, UINT nFormatId,
                                       LPCTSTR lpszFormat, ...) {
  char szFormat[FormatBufferSize];
  char szResult[FormatBufferSize];

  CString strFormat;
  if (nFormatId != 0) {
    if (!strFormat.LoadString(nFormatId)) {
      char szMissing[81];
      snprintf(szMissing, sizeof(szMissing), "Failed to load string resource %u", nFormatId);
      strFormat = szMissing;
    }
  } else if (lpszFormat != nullptr) {
    strFormat = lpszFormat;
  }
  // _mbsnbcpy never splits a double-byte character at the cut.
  memset(szFormat, 0, sizeof(szFormat));
  _mbsnbcpy(reinterpret_cast<unsigned char*>(szFormat),
            reinterpret_cast<const unsigned char*>(static_cast<LPCTSTR>(strFormat)),
            FormatBufferSize - 1);
  szFormat[FormatBufferSize - 1] = '\0';

  va_list args;
  va_start(args, lpszFormat);
  _vsnprintf(szResult, FormatBufferSize - 1, szFormat, args);
  va_end(args);
  // A longer result is cut here; _vsnprintf leaves it unterminated.
  szResult[FormatBufferSize - 1] = '\0';

  AppendLine(crText, crBack, szResult);
}

void CColorLogListBox::GetLineText(int nIndex, CString& strText) {
  if (!IsWindow()) return;
  CString strItem;
  GetText(nIndex, strItem);
  strText = strItem.GetLength() > 2 ? strItem.Mid(2) : CString();
}

void CColorLogListBox::ClearLines() {
  if (!IsWindow()) return;
  ResetContent();
  m_nWidestLine = 0;
  SetHorizontalExtent(0);
}

void CColorLogListBox::SetLineFont(CFont* pFont, BOOL bRedraw) {
  if (!IsWindow()) return;
  SetFont(pFont != nullptr ? pFont->GetSafeHandle() : nullptr, bRedraw);
}

void CColorLogListBox::MeasureItem(LPMEASUREITEMSTRUCT) {
  // The list box's default height for its font is kept.
}

int CColorLogListBox::CompareItem(LPCOMPAREITEMSTRUCT) {
  return 0;  // the log is never sorted
}

void CColorLogListBox::ComputeTabStops(CDC* pDC) {
  int nWidth = 0;
  pDC->GetCharWidth('c', 'c', &nWidth);
  m_nCharWidth = nWidth;
  for (int k = 0; k < TabStopCount; ++k) m_anTabStops[k] = (k + 1) * m_nTabWidth * m_nCharWidth;
}

void CColorLogListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  const DRAWITEMSTRUCT& item = *lpDrawItemStruct;
  CDC dc(item.hDC);
  CDC* pDC = &dc;
  ComputeTabStops(pDC);

  if (static_cast<int>(item.itemID) == -1) {
    // An empty list box that shows its focus.
    if (item.itemAction & ODA_FOCUS) pDC->DrawFocusRect(&item.rcItem);
    return;
  }

  if ((item.itemAction & (ODA_SELECT | ODA_DRAWENTIRE)) && IsWindow()) {
    const int nLength = GetTextLen(static_cast<int>(item.itemID));
    char* pszItem = nLength == LB_ERR ? nullptr : new (std::nothrow) char[nLength + 16];
    if (pszItem != nullptr) {
      // Zeroed, so that an item shorter than its two colour bytes
      // reads as colour bytes that name no entry and an empty text.
      memset(pszItem, 0, nLength + 16);
      if (GetText(static_cast<int>(item.itemID), pszItem) != LB_ERR) DrawLine(pDC, item, pszItem);
      delete[] pszItem;
    }
  }

  if ((item.itemAction & ODA_FOCUS) ||
      ((item.itemAction & ODA_DRAWENTIRE) && (item.itemState & ODS_FOCUS)))
    pDC->DrawFocusRect(&item.rcItem);
}

void CColorLogListBox::DrawLine(CDC* pDC, const DRAWITEMSTRUCT& item, const char* pszItem) {
  COLORREF crText = m_crSelectedText;
  COLORREF crBack = m_crSelectedBack;
  if (!(item.itemState & ODS_SELECTED)) {
    crText = LogPaletteColor(IndexFromByte(pszItem[0], Black), Black);
    crBack = LogPaletteColor(IndexFromByte(pszItem[1], White), White);
  }
  // An item too short for its colour bytes has no text.
  const char* pszText = pszItem[0] != '\0' && pszItem[1] != '\0' ? pszItem + 2 : "";
  const int nText = static_cast<int>(strlen(pszText));

  pDC->SetTextColor(crText);
  pDC->SetBkColor(crBack);
  pDC->ExtTextOut(0, 0, ETO_OPAQUE, &item.rcItem, nullptr, 0, nullptr);
  pDC->TabbedTextOut(item.rcItem.left + 2, item.rcItem.top, pszText, nText, TabStopCount,
                     m_anTabStops, 0);
  GrowHorizontalExtent(pDC, pszText);
}

// The extent follows the widest line drawn so far (tabs measured as
// characters) with the vertical scroll bar's width and some slack added.
void CColorLogListBox::GrowHorizontalExtent(CDC* pDC, const char* pszText) {
  const CSize size = pDC->GetTextExtent(pszText, static_cast<int>(strlen(pszText)));
  const int nWidth = size.cx + ::GetSystemMetrics(SM_CXVSCROLL);
  if (nWidth > m_nWidestLine) {
    m_nWidestLine = nWidth;
    SetHorizontalExtent(nWidth + nWidth / ExtentSlackDivisor);
  }
}

void CColorLogListBox::SelectAllLines() {
  if (!IsWindow()) return;
  SelItemRangeEx(0, GetCount() - 1);
}

void CColorLogListBox::CopySelectedLines() {
  CString strResult;
  const int nCount = GetCount();
  for (int i = 0; i < nCount; ++i) {
    if (GetSel(i) <= 0) continue;
    CString strLine;
    GetLineText(i, strLine);
    if (strLine.IsEmpty()) continue;
    strLine.TrimLeft("\r\n");
    strLine.TrimRight("\r\n");
    if (strLine.Find('\n') < 0) strLine += "\n";
    strLine.Replace('\t', ' ');
    strResult += strLine;
  }
  if (!strResult.IsEmpty()) PutTextOnClipboard(strResult);
}

void CColorLogListBox::OnContextMenu(CWnd*, CPoint point) {
  if (m_nPopupMenuId == -1) return;
  CMenu menu;
  if (!menu.LoadMenu(static_cast<UINT>(m_nPopupMenuId))) return;
  // The list box owns the popup, so the chosen command comes back to the
  // handlers above.
  CMenuHandle popup = menu.GetSubMenu(0);
  if (!popup.IsNull()) popup.TrackPopupMenu(0, point.x, point.y, m_hWnd);
}

BOOL PutTextOnClipboard(LPCTSTR lpszText) {
  if (!::OpenClipboard(nullptr)) return FALSE;
  ::EmptyClipboard();
  const size_t nSize = strlen(lpszText) + 1;
  HGLOBAL hMem = ::GlobalAlloc(GMEM_ZEROINIT, nSize);
  void* pMem = hMem != nullptr ? ::GlobalLock(hMem) : nullptr;
  if (pMem == nullptr) {
    if (hMem != nullptr) ::GlobalFree(hMem);
    ::CloseClipboard();
    return FALSE;
  }
  memcpy(pMem, lpszText, nSize);
  ::GlobalUnlock(hMem);
  ::SetClipboardData(CF_TEXT, hMem);
  ::CloseClipboard();
  return TRUE;
}
