// Starts the real PandrelPt3.exe and works it from this process as a person
// would, through window messages only: texts are set and read in their W
// form (the only one that crosses processes correctly under Wine), buttons
// are clicked with BM_CLICK from a helper thread (it returns only when the
// click's handler has, message boxes included), and message boxes are read
// and answered.  Every wait has a deadline.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// One log line: its colour indexes (the item's two leading bytes minus 1)
// and its text.
struct LogLine {
  int text;
  int back;
  std::string line;
  bool operator==(const LogLine& other) const {
    return text == other.text && back == other.back && line == other.line;
  }
};

class CDemoProgram {
 public:
  CDemoProgram();
  ~CDemoProgram();  // ends the program if it still runs

  // Starts the program and waits for its main dialog.
  bool Start();
  HWND Dialog() const { return m_hDialog; }
  HWND Control(int id) const { return GetDlgItem(m_hDialog, id); }
  HANDLE Process() const { return m_process.hProcess; }
  DWORD ProcessId() const { return m_process.dwProcessId; }
  DWORD ThreadId() const { return m_threadId; }

  std::string Text(HWND hwnd) const;
  std::string Text(int id) const { return Text(Control(id)); }
  void SetText(int id, const std::string& text) const;
  void SetMatchMode(int mode) const;

  // Clicks and waits until the click's handler has returned; false when a
  // message box stays open or the deadline passes.
  bool Click(int id) const;
  // Clicks, waits for the message box the click opens, returns its text
  // in `text`, answers it with OK and waits for the click to end.
  bool ClickAnsweringMessageBox(int id, std::string& text) const;
  // Clicks, answers every message box that opens (up to `limit`),
  // collects their texts and waits for the click to end.
  bool ClickAnsweringMessageBoxes(int id, std::vector<std::string>& texts, int limit) const;

  int LogCount() const;
  LogLine Line(int index) const;
  // The lines from `first` to the end.
  std::vector<LogLine> LinesFrom(int first) const;

  // A window of the program's thread with this caption and class
  // "#32770" other than the main dialog, or null.
  HWND FindOwnedDialog(const wchar_t* caption) const;
  bool WaitForExit(DWORD milliseconds) const;
  // The program's private memory in bytes.
  SIZE_T PrivateBytes() const;

 private:
  HWND FindMessageBox() const;
  static std::wstring Widen(const std::string& text);
  static std::string Narrow(const std::wstring& text);

  PROCESS_INFORMATION m_process;
  DWORD m_threadId;
  HWND m_hDialog;
};

// Waits, polling every 10 ms, until `condition` holds; false after the
// deadline.
template <typename Condition>
bool WaitFor(Condition condition, DWORD milliseconds = 10000) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start > milliseconds) return false;
    Sleep(10);
  }
}
