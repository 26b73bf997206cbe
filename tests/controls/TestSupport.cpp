/*
 * Pumps the thread's messages, turns drawings into pixel arrays, reads back a recorded command
 * line and redirects HKEY_CLASSES_ROOT. The three pixel sources share one route: draw or copy into
 * a Canvas, flush GDI, then convert each bitmap word to a COLORREF. WaitForLine polls through
 * WaitFor, so windows keep responding while another process works. UrlRecording and
 * PrivateClassesRoot change state of the whole process and clear it in their destructors, so only
 * one object of each should live at a time.
 */
#include "tests/controls/TestSupport.h"

#include "framework/Framework.h"

#include <stdio.h>
#include <string.h>

bool WaitFor(const std::function<bool()>& condition, DWORD dwTimeoutMs) {
  const DWORD dwStart = ::GetTickCount();
  // Queued messages are handled first, so the condition sees their effect. The wait at the end
  // also returns after 10 ms, because a condition such as a new file posts no message.
  for (;;) {
    PumpMessages();
    if (condition()) return true;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms. The condition gets one last look at the deadline.
    if (::GetTickCount() - dwStart > dwTimeoutMs) return condition();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// Runs as the framework's own message loop does: windows get their
// PreTranslateMessage (the link label relays to its tooltip there).
void PumpMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A message taken here is finished; dispatching it as well would handle it twice.
    if (AfxPreTranslateMessage(nullptr, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

namespace {

// A 32-bit top-down DIB section selected into a memory DC.
struct Canvas {
  Canvas(int nWidth, int nHeight) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = nWidth;
    // The negative height puts the top row first, and 32-bit rows need no padding, so pixel (x, y)
    // is pBits[y * width + x].
    bmi.bmiHeader.biHeight = -nHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    hDC = ::CreateCompatibleDC(nullptr);
    hBitmap =
        ::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&pBits), nullptr, 0);
    hOld = ::SelectObject(hDC, hBitmap);
  }
  // The old bitmap goes back first, since a bitmap still selected into a DC cannot be deleted.
  ~Canvas() {
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hDC);
  }
  HDC hDC = nullptr;
  HBITMAP hBitmap = nullptr;
  HGDIOBJ hOld = nullptr;
  // Memory of hBitmap, valid only until the destructor deletes the bitmap.
  DWORD* pBits = nullptr;
};

// A DIB word holds red in the high colour byte, a COLORREF in the lowest: 0x00123456 becomes
// 0x00563412. The unused top byte is dropped.
COLORREF FromDib(DWORD dw) { return RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF); }

}  // namespace

WindowPixels::WindowPixels(HWND hWnd) {
  RECT rc;
  ::GetClientRect(hWnd, &rc);
  m_nWidth = rc.right;
  m_nHeight = rc.bottom;
  Canvas canvas(m_nWidth, m_nHeight);
  ::SendMessageA(hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.hDC),
                 PRF_CLIENT | PRF_ERASEBKGND);
  ::GdiFlush();
  // The bits are read directly, which is right only after the flush above, as GDI may hold drawing
  // calls back in a batch.
  m_pixels.resize(static_cast<size_t>(m_nWidth) * m_nHeight);
  for (size_t i = 0; i < m_pixels.size(); ++i) m_pixels[i] = FromDib(canvas.pBits[i]);
}

WindowPixels WindowPixels::FromScreen(HWND hWnd) {
  ::RedrawWindow(hWnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // The forced repaint and whatever it queued must be done before the copy, or the bitmap would
  // hold an older picture.
  PumpMessages();
  WindowPixels pixels;
  RECT rc;
  ::GetClientRect(hWnd, &rc);
  pixels.m_nWidth = rc.right;
  pixels.m_nHeight = rc.bottom;
  Canvas canvas(rc.right, rc.bottom);
  HDC hWindowDC = ::GetDC(hWnd);
  ::BitBlt(canvas.hDC, 0, 0, rc.right, rc.bottom, hWindowDC, 0, 0, SRCCOPY);
  ::ReleaseDC(hWnd, hWindowDC);
  ::GdiFlush();
  pixels.m_pixels.resize(static_cast<size_t>(rc.right) * rc.bottom);
  for (size_t i = 0; i < pixels.m_pixels.size(); ++i) pixels.m_pixels[i] = FromDib(canvas.pBits[i]);
  return pixels;
}

WindowPixels WindowPixels::FromDrawing(int nWidth, int nHeight,
                                       const std::function<void(HDC)>& draw) {
  WindowPixels pixels;
  pixels.m_nWidth = nWidth;
  pixels.m_nHeight = nHeight;
  Canvas canvas(nWidth, nHeight);
  // A new DIB section is all zero, which is black, so the white ground has to be painted.
  const RECT rc = {0, 0, nWidth, nHeight};
  ::FillRect(canvas.hDC, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  draw(canvas.hDC);
  ::GdiFlush();
  pixels.m_pixels.resize(static_cast<size_t>(nWidth) * nHeight);
  for (size_t i = 0; i < pixels.m_pixels.size(); ++i) pixels.m_pixels[i] = FromDib(canvas.pBits[i]);
  return pixels;
}

// Outside the area the answer is CLR_INVALID, which no stored pixel equals because FromDib leaves
// the top byte 0. Count and FirstColumn may therefore be given rectangles that reach past the
// edges.
COLORREF WindowPixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return CLR_INVALID;
  return m_pixels[static_cast<size_t>(y) * m_nWidth + x];
}

int WindowPixels::Count(COLORREF cr, const RECT& rc) const {
  int n = 0;
  // Right and bottom are excluded, as usual for a RECT: {0, 0, 2, 2} covers four pixels.
  for (int y = rc.top; y < rc.bottom; ++y)
    for (int x = rc.left; x < rc.right; ++x) n += At(x, y) == cr ? 1 : 0;
  return n;
}

int WindowPixels::Count(COLORREF cr) const {
  const RECT rc = {0, 0, m_nWidth, m_nHeight};
  return Count(cr, rc);
}

int WindowPixels::FirstColumn(COLORREF cr, const RECT& rc) const {
  // Columns form the outer loop, so the first hit is the leftmost one whatever its row.
  for (int x = rc.left; x < rc.right; ++x)
    for (int y = rc.top; y < rc.bottom; ++y)
      if (At(x, y) == cr) return x;
  return -1;
}

std::string RecorderPath() {
  char szPath[MAX_PATH];
  const DWORD n = ::GetModuleFileNameA(nullptr, szPath, sizeof(szPath));
  std::string strPath(szPath, n);
  // The + 1 keeps the backslash. Without any separator npos + 1 is 0, which leaves the bare file
  // name.
  return strPath.substr(0, strPath.find_last_of("\\/") + 1) + "controls_url_recorder.exe";
}

UrlRecording::UrlRecording() {
  char szDir[MAX_PATH];
  ::GetTempPathA(sizeof(szDir), szDir);
  // GetTempPath ends its result with a backslash. The variable set next reaches the recorder
  // because a started process inherits the environment.
  m_strPath = std::string(szDir) + "pandrel-url-record.txt";
  ::SetEnvironmentVariableA("PANDREL_URL_RECORD", m_strPath.c_str());
  // Removes a file left by an earlier run, which Exists and WaitForLine would take for a new
  // recording.
  Reset();
}

UrlRecording::~UrlRecording() {
  Reset();
  ::SetEnvironmentVariableA("PANDREL_URL_RECORD", nullptr);
}

void UrlRecording::Reset() { ::DeleteFileA(m_strPath.c_str()); }

bool UrlRecording::Exists() const {
  return ::GetFileAttributesA(m_strPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string UrlRecording::WaitForLine() const {
  std::string strLine;
  WaitFor(
      [&] {
        FILE* pFile = fopen(m_strPath.c_str(), "rb");
        if (pFile == nullptr) return false;
        char szLine[2048] = "";
        // The recorder writes the line feed last, so a line without one is still being written and
        // is polled again. The file is reopened for each poll.
        const bool bComplete =
            fgets(szLine, sizeof(szLine), pFile) != nullptr && strchr(szLine, '\n') != nullptr;
        fclose(pFile);
        if (bComplete) strLine.assign(szLine, strchr(szLine, '\n'));
        return bComplete;
      },
      10000);
  return strLine;
}

namespace {
// The tree is deleted both before and after use, so a run that was cut off leaves no entries for
// the next.
const char PrivateClasses[] = "Software\\PandrelControlsTest\\Classes";
}

PrivateClassesRoot::PrivateClassesRoot() {
  ::RegDeleteTreeA(HKEY_CURRENT_USER, PrivateClasses);
  ::RegCreateKeyExA(HKEY_CURRENT_USER, PrivateClasses, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &m_hKey, nullptr);
  ::RegOverridePredefKey(HKEY_CLASSES_ROOT, m_hKey);
}

// The redirection ends first, so HKEY_CLASSES_ROOT no longer points at the key when it is closed
// and deleted.
PrivateClassesRoot::~PrivateClassesRoot() {
  ::RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
  ::RegCloseKey(m_hKey);
  ::RegDeleteTreeA(HKEY_CURRENT_USER, PrivateClasses);
}

void PrivateClassesRoot::SetDefault(const std::string& strKey, const std::string& strValue,
                                    bool bWithNul) {
  HKEY hKey = nullptr;
  if (::RegCreateKeyExA(m_hKey, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                        nullptr) != ERROR_SUCCESS)
    return;
  // Without the NUL, "abc" is stored as 3 bytes instead of 4, which lets a test present a value
  // that lacks its terminator.
  const DWORD cb = static_cast<DWORD>(strValue.size() + (bWithNul ? 1 : 0));
  ::RegSetValueExA(hKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(strValue.c_str()), cb);
  ::RegCloseKey(hKey);
}

// Takes two steps: the extension's default value names a class, and the command is stored below
// that class.
void PrivateClassesRoot::SetHtmCommand(const std::string& strCommand) {
  SetDefault(".htm", "PandrelTestPage");
  SetDefault("PandrelTestPage\\shell\\open\\command", strCommand);
}

// Only the extension's key goes; the class with its command stays.
void PrivateClassesRoot::RemoveHtm() { ::RegDeleteTreeA(m_hKey, ".htm"); }
