/*
 * Supplies the list box functions that need more than one message call: reading an item into a
 * CString, and routing reflected owner-draw messages.
 */
#include "framework/Framework.h"

void CListBox::GetText(int nIndex, CString& rString) const {
  int nLength = GetTextLen(nIndex);
  if (nLength == LB_ERR) {
    rString.Empty();
    return;
  }
  // The length query sizes the buffer; the count actually copied then sets the string's length, or
  // 0 if the read fails.
  int nRead = GetText(nIndex, rString.GetBufferSetLength(nLength));
  rString.ReleaseBuffer(nRead != LB_ERR ? nRead : 0);
}

// The owner-draw messages that the parent reflects go to the virtual
// functions; the rest to the message map.
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_DRAWITEM:
      DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      *pResult = TRUE;
      return TRUE;
    case WM_MEASUREITEM:
      MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      *pResult = TRUE;
      return TRUE;
    // The result here is the sort order from CompareItem, while the returned TRUE only says the
    // message was handled.
    case WM_COMPAREITEM:
      *pResult = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
      return TRUE;
    case WM_DELETEITEM:
      DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
      *pResult = TRUE;
      return TRUE;
    default:
      return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  }
}
