/*
 * Wraps Win32 menu handles in CMenu objects. Attach and Detach move a handle in and out, loading
 * and destroying go through them, and FromHandle supplies temporary wrappers that last until
 * AfxFreeTempMenus.
 */
#include "framework/Framework.h"
#include "framework/Internal.h"
#include "framework/TempMap.h"

static CTempMap<CMenu>& TempMenus() {
  static CTempMap<CMenu> map;
  return map;
}

void AfxFreeTempMenus() {
  TempMenus().FreeAll([](CMenu* pMenu) { pMenu->m_hMenu = NULL; });
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
  if (hMenu == NULL) return NULL;
  // The same handle gives the same wrapper until the temporaries are freed, so callers must not
  // keep the pointer beyond that.
  return TempMenus().FromHandle(hMenu, [hMenu](CMenu* pMenu) { pMenu->m_hMenu = hMenu; });
}

BOOL CMenu::Attach(HMENU hMenu) {
  if (hMenu == NULL || m_hMenu != NULL) return FALSE;
  m_hMenu = hMenu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU hMenu = m_hMenu;
  m_hMenu = NULL;
  return hMenu;
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
  return Attach(::LoadMenuA(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName));
}

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == NULL) return FALSE;
  // Detach clears m_hMenu first, so a second call returns FALSE.
  return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  // Without a buffer, the call only measures the text.
  int nLength = ::GetMenuStringA(m_hMenu, nIDItem, NULL, 0, nFlags);
  if (nLength <= 0) {
    rString.Empty();
    return 0;
  }
  nLength =
      ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBufferSetLength(nLength), nLength + 1, nFlags);
  rString.ReleaseBuffer();
  return nLength;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}
