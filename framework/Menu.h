// Menus: CMenu owns its menu (LoadMenu) and destroys it with itself;
// CMenuHandle borrows one (a submenu, the system menu).
#pragma once

#include "framework/Handle.h"
#include "framework/String.h"

HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);

struct CMenuTraits {
  static BOOL Destroy(HMENU h) { return ::DestroyMenu(h); }
};

template <bool t_bManaged>
class CMenuT : public CHandleT<HMENU, CMenuTraits, t_bManaged> {
 public:
  CMenuT(HMENU hMenu = nullptr) : CHandleT<HMENU, CMenuTraits, t_bManaged>(hMenu) {}

  // The menu resource from the module that holds it; FALSE when missing.
  BOOL LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }
  BOOL LoadMenu(LPCTSTR lpszResourceName) {
    return this->Attach(
        ::LoadMenuA(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName));
  }
  BOOL DestroyMenu() { return this->Destroy(); }

  CMenuT<false> GetSubMenu(int nPos) const { return ::GetSubMenu(this->m_h, nPos); }
  int GetMenuItemCount() const { return ::GetMenuItemCount(this->m_h); }
  UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(this->m_h, nPos); }
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    int nLength = ::GetMenuStringA(this->m_h, nIDItem, nullptr, 0, nFlags);
    if (nLength <= 0) nLength = 0;
    LPSTR pszBuffer = rString.GetBufferSetLength(nLength);
    if (nLength > 0) nLength = ::GetMenuStringA(this->m_h, nIDItem, pszBuffer, nLength + 1, nFlags);
    rString.ReleaseBuffer(nLength);
    return nLength;
  }
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr) {
    return ::AppendMenuA(this->m_h, nFlags, nIDNewItem, lpszNewItem);
  }
  // Shows the popup at the screen point; the chosen command goes to hWnd
  // as WM_COMMAND.
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, HWND hWnd) {
    return ::TrackPopupMenu(this->m_h, nFlags, x, y, 0, hWnd, nullptr);
  }
};
typedef CMenuT<true> CMenu;
typedef CMenuT<false> CMenuHandle;
