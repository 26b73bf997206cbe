/*
 * Launches the built program, finds its windows by process, class and caption, and drives them
 * with messages from the test process. Start has to succeed first, because the process and dialog
 * handles it stores serve the later calls. A click is sent from a helper thread while the calling
 * thread polls for message boxes, since the send would otherwise block until someone answered the
 * box. Text travels as UTF-16 and is converted to and from code page 1252 on this side.
 */
#include "tests/app/DemoProgram.h"

#include <psapi.h>

namespace {

// Both are in milliseconds. The click deadline covers the whole click, with all the boxes answered
// during it.
const DWORD kStartDeadline = 60000;
const DWORD kClickDeadline = 20000;

// Where the program lies, relative to this test program's folder.
std::wstring ProgramPath() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(NULL, self, MAX_PATH);
  std::wstring path(self, length);
  // Keeps the folder with its final separator, so the relative path can be appended directly:
  // "C:\out\t.exe" becomes "C:\out\".
  path.erase(path.find_last_of(L"\\/") + 1);
  const char* relative = PANDREL_PROGRAM_RELATIVE;
  for (const char* p = relative; *p != '\0'; ++p)
    path += static_cast<wchar_t>(*p == '/' ? '\\' : *p);
  return path;
}

std::wstring ClassName(HWND hwnd) {
  wchar_t name[64];
  const int length = GetClassNameW(hwnd, name, 64);
  return std::wstring(name, length > 0 ? length : 0);
}

// Carries the criteria into the enumeration callback and the result back out. A null caption asks
// for a message box instead of a titled dialog.
struct DialogSearch {
  DWORD processId;
  const wchar_t* caption;
  HWND exclude;
  HWND found;
};

// TRUE goes on to the next window and FALSE ends the enumeration, so the first match wins.
BOOL CALLBACK MatchDialog(HWND hwnd, LPARAM lParam) {
  DialogSearch* search = reinterpret_cast<DialogSearch*>(lParam);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner != search->processId || hwnd == search->exclude || !IsWindowVisible(hwnd)) return TRUE;
  if (ClassName(hwnd) != L"#32770") return TRUE;
  if (search->caption != NULL) {
    wchar_t caption[128];
    const int length =
        static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(caption)));
    if (std::wstring(caption, length > 0 ? length : 0) != search->caption) return TRUE;
  } else if (GetDlgItem(hwnd, 0xFFFF) == NULL) {
    return TRUE;  // a message box holds its text in static 0xFFFF
  }
  search->found = hwnd;
  return FALSE;
}

HWND FindDialog(DWORD processId, const wchar_t* caption, HWND exclude) {
  DialogSearch search = {processId, caption, exclude, NULL};
  // The return value is of no use here: it is also FALSE when the callback stops on a match. With
  // no match, found stays NULL.
  EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The thread ends only when the button's handler has returned, so waiting on the thread is waiting
// for the click.
DWORD WINAPI SendClick(LPVOID button) {
  SendMessageW(static_cast<HWND>(button), BM_CLICK, 0, 0);
  return 0;
}

}  // namespace

CDemoProgram::CDemoProgram() : m_threadId(0), m_hDialog(NULL) {
  // A null process handle tells the destructor that nothing was started.
  ZeroMemory(&m_process, sizeof(m_process));
}

CDemoProgram::~CDemoProgram() {
  if (m_process.hProcess == NULL) return;
  if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
    // Posted rather than sent, so a hung dialog cannot block the test here; after 10 seconds the
    // process is ended by force.
    if (m_hDialog != NULL) PostMessageW(m_hDialog, WM_CLOSE, 0, 0);
    if (!WaitForExit(10000)) TerminateProcess(m_process.hProcess, 1);
  }
  CloseHandle(m_process.hThread);
  CloseHandle(m_process.hProcess);
}

bool CDemoProgram::Start() {
  std::wstring path = ProgramPath();
  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof(startup));
  startup.cb = sizeof(startup);
  if (!CreateProcessW(path.c_str(), NULL, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &m_process))
    return false;
  const DWORD processId = m_process.dwProcessId;
  HWND found = NULL;
  if (!WaitFor([&] { return (found = FindDialog(processId, L"Pandrel Part 3", NULL)) != NULL; },
               kStartDeadline))
    return false;
  m_hDialog = found;
  m_threadId = GetWindowThreadProcessId(m_hDialog, NULL);
  // The dialog is shown before it has taken its first messages; wait
  // until its thread answers.
  DWORD_PTR result = 0;
  // WM_NULL does nothing, so an answer shows only that the thread is handling messages. This wait
  // has its own 60 seconds, on top of those for finding the dialog.
  return SendMessageTimeoutW(m_hDialog, WM_NULL, 0, 0, SMTO_NORMAL, kStartDeadline, &result) != 0;
}

std::wstring CDemoProgram::Widen(const std::string& text) {
  if (text.empty()) return std::wstring();
  // Code page 1252 has one byte per character, so the wide text never needs more units than there
  // are bytes.
  std::wstring wide(text.size(), L'\0');
  const int length = MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()),
                                         &wide[0], static_cast<int>(wide.size()));
  wide.resize(length > 0 ? length : 0);
  return wide;
}

std::string CDemoProgram::Narrow(const std::wstring& text) {
  if (text.empty()) return std::string();
  std::string narrow(text.size() * 2, '\0');
  const int length = WideCharToMultiByte(1252, 0, text.data(), static_cast<int>(text.size()),
                                         &narrow[0], static_cast<int>(narrow.size()), NULL, NULL);
  narrow.resize(length > 0 ? length : 0);
  return narrow;
}

std::string CDemoProgram::Text(HWND hwnd) const {
  const LRESULT length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
  // The spare 64 characters allow for text that grows between the two messages; the count actually
  // copied then sets the length.
  std::wstring text(static_cast<size_t>(length) + 64, L'\0');
  const LRESULT copied =
      SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return Narrow(text);
}

void CDemoProgram::SetText(int id, const std::string& text) const {
  const std::wstring wide = Widen(text);
  SendMessageW(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void CDemoProgram::SetMatchMode(int mode) const {
  // CB_SETCURSEL sends the dialog no selection-change notice, so code that reacts only to that
  // notice does not run.
  SendMessageW(Control(1011), CB_SETCURSEL, static_cast<WPARAM>(mode), 0);
}

bool CDemoProgram::Click(int id) const {
  std::vector<std::string> texts;
  // With a limit of 0 the first message box ends the wait, stays open and makes the click fail.
  return ClickAnsweringMessageBoxes(id, texts, 0) && texts.empty();
}

bool CDemoProgram::ClickAnsweringMessageBox(int id, std::string& text) const {
  std::vector<std::string> texts;
  // No box at all fails as well as a second one, and the caller's text is changed only on success.
  if (!ClickAnsweringMessageBoxes(id, texts, 1) || texts.size() != 1) return false;
  text = texts[0];
  return true;
}

bool CDemoProgram::ClickAnsweringMessageBoxes(int id, std::vector<std::string>& texts,
                                              int limit) const {
  HANDLE thread = CreateThread(NULL, 0, SendClick, Control(id), 0, NULL);
  if (thread == NULL) return false;
  const DWORD start = GetTickCount();
  bool done = false;
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms.
  while (GetTickCount() - start < kClickDeadline) {
    if (WaitForSingleObject(thread, 10) == WAIT_OBJECT_0) {
      done = true;
      break;
    }
    HWND box = FindMessageBox();
    if (box == NULL) continue;
    // Texts already in the vector count towards the limit, as it is not cleared here.
    if (static_cast<int>(texts.size()) >= limit)
      break;  // an unexpected message box: leave it for the caller to see
    texts.push_back(Text(GetDlgItem(box, 0xFFFF)));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    // Without this wait the next round could find the same box again and count it twice.
    WaitFor([box] { return !IsWindow(box); });
  }
  // This does not stop the thread: if a box is still open, its send goes on waiting until the box
  // is answered.
  CloseHandle(thread);
  return done;
}

HWND CDemoProgram::FindMessageBox() const {
  return FindDialog(m_process.dwProcessId, NULL, m_hDialog);
}

HWND CDemoProgram::FindOwnedDialog(const wchar_t* caption) const {
  return FindDialog(m_process.dwProcessId, caption, m_hDialog);
}

int CDemoProgram::LogCount() const {
  return static_cast<int>(SendMessageW(Control(1001), LB_GETCOUNT, 0, 0));
}

LogLine CDemoProgram::Line(int index) const {
  HWND log = Control(1001);
  const LRESULT length = SendMessageW(log, LB_GETTEXTLEN, index, 0);
  // Both colours stay -1 when the index is out of range or the item is too short to hold them.
  LogLine line = {-1, -1, std::string()};
  if (length == LB_ERR) return line;
  std::wstring item(static_cast<size_t>(length) + 16, L'\0');
  const LRESULT copied = SendMessageW(log, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&item[0]));
  if (copied < 2) return line;
  item.resize(static_cast<size_t>(copied));
  // Characters 3, 1, "A" give text colour 2, back colour 0 and the line "A". The stored values are
  // one higher than the indexes, so index 0 does not end the string.
  line.text = static_cast<int>(item[0]) - 1;
  line.back = static_cast<int>(item[1]) - 1;
  line.line = Narrow(item.substr(2));
  return line;
}

std::vector<LogLine> CDemoProgram::LinesFrom(int first) const {
  std::vector<LogLine> lines;
  // The count is taken once, so lines logged during the loop are left out; a first index at or
  // past it gives an empty vector.
  const int count = LogCount();
  for (int i = first; i < count; ++i) lines.push_back(Line(i));
  return lines;
}

bool CDemoProgram::WaitForExit(DWORD milliseconds) const {
  return WaitForSingleObject(m_process.hProcess, milliseconds) == WAIT_OBJECT_0;
}

SIZE_T CDemoProgram::PrivateBytes() const {
  PROCESS_MEMORY_COUNTERS counters;
  ZeroMemory(&counters, sizeof(counters));
  counters.cb = sizeof(counters);
  // A result of 0 means the query failed.
  if (!GetProcessMemoryInfo(m_process.hProcess, &counters, sizeof(counters))) return 0;
  return counters.PagefileUsage;
}
