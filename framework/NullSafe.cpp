// The GetSafe... accessors, which MFC code calls on pointers that may be
// NULL (pWnd->GetSafeHwnd() for an absent window).  They live apart and are
// compiled with -fno-delete-null-pointer-checks, so that the compiler keeps
// the test of `this` that the language lets it assume away.
#include "framework/Framework.h"

template <class T>
static bool IsNull(const T* p) {
  const void* volatile pAddress = p;  // hide the test from -Wnonnull-compare
  return pAddress == NULL;
}

HWND CWnd::GetSafeHwnd() const { return IsNull(this) ? NULL : m_hWnd; }

HDC CDC::GetSafeHdc() const { return IsNull(this) ? NULL : m_hDC; }

HGDIOBJ CGdiObject::GetSafeHandle() const { return IsNull(this) ? NULL : m_hObject; }

HMENU CMenu::GetSafeHmenu() const { return IsNull(this) ? NULL : m_hMenu; }
