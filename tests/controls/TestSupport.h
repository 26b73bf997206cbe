// Helpers of the control tests: waiting with a deadline while the thread's
// messages are handled, reading a window's pixels, and the recording
// program that stands in for a browser.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Handles the thread's messages until the condition holds or the deadline
// passes (polling every 10 ms); the condition's last value.
bool WaitFor(const std::function<bool()>& condition, DWORD dwTimeoutMs = 5000);
// Handles the messages already queued.
void PumpMessages();

// A window's client area as drawn by its own painting (WM_PRINTCLIENT into
// a memory bitmap), top-down rows of COLORREF-comparable pixels.
class WindowPixels {
 public:
  explicit WindowPixels(HWND hWnd);
  // The same, taken from the screen where the window shows.
  static WindowPixels FromScreen(HWND hWnd);
  // What the drawing function draws into a white bitmap of this size.
  static WindowPixels FromDrawing(int nWidth, int nHeight, const std::function<void(HDC)>& draw);

  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  COLORREF At(int x, int y) const;
  // Pixels of exactly this colour inside the rectangle.
  int Count(COLORREF cr, const RECT& rc) const;
  int Count(COLORREF cr) const;
  // Leftmost column in the rectangle holding the colour; -1 when none.
  int FirstColumn(COLORREF cr, const RECT& rc) const;

 private:
  WindowPixels() = default;
  int m_nWidth = 0;
  int m_nHeight = 0;
  std::vector<COLORREF> m_pixels;
};

// The recording program next to the test program.
std::string RecorderPath();

// The file that the recorder writes into (named through the environment).
class UrlRecording {
 public:
  UrlRecording();
  ~UrlRecording();
  void Reset();
  bool Exists() const;
  // The first recorded command line; empty when none came in time.
  std::string WaitForLine() const;

 private:
  std::string m_strPath;
};

// HKEY_CLASSES_ROOT of this process, redirected to an empty private key for
// the object's life, so that tests register commands without touching the
// prefix's own classes.
class PrivateClassesRoot {
 public:
  PrivateClassesRoot();
  ~PrivateClassesRoot();
  // Sets the default value of a key below the root, with or without its NUL.
  void SetDefault(const std::string& strKey, const std::string& strValue, bool bWithNul = true);
  // Registers this command as the browser for ".htm" files.
  void SetHtmCommand(const std::string& strCommand);
  // Removes the ".htm" registration.
  void RemoveHtm();

 private:
  HKEY m_hKey = NULL;
};
