// Waiting with deadlines, finding windows, and a driver thread that acts on
// the dialog while the test's own thread runs its message loop.
#pragma once

#include "framework/Framework.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// Polls the condition every 10 ms until it holds or the time is up; the
// caller's thread keeps its messages flowing (the framework's way) meanwhile.
bool PumpUntil(const std::function<bool()>& condition, int nTimeoutMs = 5000);
// The same for a thread that has no windows: it only sleeps between polls.
bool WaitUntil(const std::function<bool()>& condition, int nTimeoutMs = 5000);

std::string WindowText(HWND hWnd);
std::string WindowClass(HWND hWnd);
// A visible top-level window of the class, owned by hWndOwner; NULL if none.
HWND FindOwnedWindow(HWND hWndOwner, const char* pszClass);
// The visible top-level window with this caption; NULL if none.
HWND FindTopLevel(const char* pszCaption);

// The message box owned by hWndOwner, as the driver saw it.
struct MessageBoxSeen {
  bool bSeen = false;
  std::string strCaption;
  std::string strText;
};
// Waits for the message box owned by hWndOwner, records it, presses OK;
// gives up when bGiveUp turns true or the time is up.
MessageBoxSeen AnswerMessageBox(HWND hWndOwner, const std::atomic<bool>& bGiveUp,
                                int nTimeoutMs = 5000);

// Runs a function on its own thread; joined when the object goes.
class CDriver {
 public:
  explicit CDriver(std::function<void()> fn) : m_thread(std::move(fn)) {}
  ~CDriver() { Join(); }
  void Join() {
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  std::thread m_thread;
};

// The colour of a client pixel as the window paints itself into a bitmap
// (WM_PRINTCLIENT), whatever lies on top of it on the screen.
COLORREF PaintedPixel(HWND hWnd, int x, int y);
