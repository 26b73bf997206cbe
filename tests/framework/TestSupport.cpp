/*
 * Polls conditions against a deadline and, on top of that, finds windows, answers a message box
 * that another thread shows, and reads back painted pixels. Both searches fill an OwnedSearch and
 * let MatchWindow stop at the first hit. A thread that owns windows must wait with PumpUntil,
 * since WaitUntil dispatches none of its messages.
 */
#include "tests/framework/TestSupport.h"

#include <chrono>

namespace {

bool Poll(const std::function<bool()>& condition, int nTimeoutMs, bool bPump) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
  for (;;) {
    if (bPump) AfxPumpPendingMessages();
    if (condition()) return true;
    // The time is checked after the condition, so even a timeout of 0 tests the condition once.
    if (std::chrono::steady_clock::now() > deadline) return false;
    ::Sleep(10);
  }
}

struct OwnedSearch {
  HWND hWndOwner;
  const char* pszClass;
  const char* pszCaption;
  HWND hWndFound;
};

BOOL CALLBACK MatchWindow(HWND hWnd, LPARAM lParam) {
  OwnedSearch* pSearch = reinterpret_cast<OwnedSearch*>(lParam);
  if (!::IsWindowVisible(hWnd)) return TRUE;
  // A null class skips the owner test as well, so FindTopLevel matches by caption whatever the
  // owner. TRUE continues the enumeration.
  if (pSearch->pszClass != NULL &&
      (::GetWindow(hWnd, GW_OWNER) != pSearch->hWndOwner || WindowClass(hWnd) != pSearch->pszClass))
    return TRUE;
  if (pSearch->pszCaption != NULL && WindowText(hWnd) != pSearch->pszCaption) return TRUE;
  pSearch->hWndFound = hWnd;
  return FALSE;
}

}  // namespace

bool PumpUntil(const std::function<bool()>& condition, int nTimeoutMs) {
  return Poll(condition, nTimeoutMs, true);
}

bool WaitUntil(const std::function<bool()>& condition, int nTimeoutMs) {
  return Poll(condition, nTimeoutMs, false);
}

std::string WindowText(HWND hWnd) {
  char szText[512] = "";
  ::GetWindowTextA(hWnd, szText, sizeof(szText));
  return szText;
}

std::string WindowClass(HWND hWnd) {
  char szClass[128] = "";
  ::GetClassNameA(hWnd, szClass, sizeof(szClass));
  return szClass;
}

HWND FindOwnedWindow(HWND hWndOwner, const char* pszClass) {
  OwnedSearch search = {hWndOwner, pszClass, NULL, NULL};
  ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.hWndFound;
}

HWND FindTopLevel(const char* pszCaption) {
  OwnedSearch search = {NULL, NULL, pszCaption, NULL};
  ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.hWndFound;
}

MessageBoxSeen AnswerMessageBox(HWND hWndOwner, const std::atomic<bool>& bGiveUp, int nTimeoutMs) {
  MessageBoxSeen seen;
  HWND hBox = NULL;
  // Giving up ends the wait as a success with hBox still NULL, so hBox, not the wait's result,
  // tells whether a box was found.
  if (!WaitUntil([&] { return bGiveUp || (hBox = FindOwnedWindow(hWndOwner, "#32770")) != NULL; },
                 nTimeoutMs)) {
    // A box with another owner would block the test for good: close it,
    // reporting that none was seen where it belongs.
    HWND hStray = FindTopLevel(AfxGetAppName());
    if (hStray != NULL && WindowClass(hStray) == "#32770")
      ::PostMessageA(hStray, WM_COMMAND, IDOK, 0);
  }
  if (hBox == NULL) return seen;
  seen.bSeen = true;
  seen.strCaption = WindowText(hBox);
  seen.strText = WindowText(::GetDlgItem(hBox, 0xFFFF));
  ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
  // Posting does not wait for the box to close; without this wait the next call could find the
  // same box again.
  WaitUntil([&] { return !::IsWindow(hBox); }, nTimeoutMs);
  return seen;
}

COLORREF PaintedPixel(HWND hWnd, int x, int y) {
  RECT rc;
  ::GetClientRect(hWnd, &rc);
  HDC hScreen = ::GetDC(hWnd);
  HDC hMemory = ::CreateCompatibleDC(hScreen);
  // Made from the window's DC, because a new memory DC holds a monochrome bitmap and would yield
  // another one.
  HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, rc.right, rc.bottom);
  HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
  ::SendMessageA(hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hMemory),
                 PRF_CLIENT | PRF_ERASEBKGND);
  COLORREF cr = ::GetPixel(hMemory, x, y);
  ::SelectObject(hMemory, hOld);
  ::DeleteObject(hBitmap);
  ::DeleteDC(hMemory);
  ::ReleaseDC(hWnd, hScreen);
  return cr;
}
