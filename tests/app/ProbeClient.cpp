/*
 * Creates the shared block, then loads the hook DLL and hooks the program's thread; a step that
 * fails leaves a null handle, which IsReady reports and the destructor skips. Ask sends one query
 * at a time and returns the same block for each, so values needed later must be copied out first.
 */
#include "tests/app/ProbeClient.h"

#include <string>

namespace {

// The hook DLL lies next to this test program.
std::wstring HookPath() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(NULL, self, MAX_PATH);
  std::wstring path(self, length);
  path.erase(path.find_last_of(L"\\/") + 1);
  return path + L"ProbeHook.dll";
}

}  // namespace

CProbeClient::CProbeClient(const CDemoProgram& program)
    : m_program(program),
      m_module(NULL),
      m_hook(NULL),
      m_mapping(NULL),
      m_block(NULL),
      m_message(RegisterWindowMessageA(kProbeMessageName)) {
  char name[64];
  ProbeBlockName(program.ProcessId(), name, sizeof(name));
  m_mapping =
      CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, sizeof(ProbeBlock), name);
  if (m_mapping != NULL)
    m_block = static_cast<ProbeBlock*>(
        MapViewOfFile(m_mapping, FILE_MAP_WRITE, 0, 0, sizeof(ProbeBlock)));
  m_module = LoadLibraryW(HookPath().c_str());
  if (m_module == NULL) return;
  HOOKPROC proc = reinterpret_cast<HOOKPROC>(
      reinterpret_cast<void*>(GetProcAddress(m_module, "ProbeHookProc")));
  if (proc != NULL) m_hook = SetWindowsHookExW(WH_CALLWNDPROC, proc, m_module, program.ThreadId());
}

CProbeClient::~CProbeClient() {
  // The hook goes before the library, because its procedure lives in that DLL.
  if (m_hook != NULL) UnhookWindowsHookEx(m_hook);
  if (m_module != NULL) FreeLibrary(m_module);
  if (m_block != NULL) UnmapViewOfFile(m_block);
  if (m_mapping != NULL) CloseHandle(m_mapping);
}

const ProbeBlock* CProbeClient::Ask(ProbeQuery query) {
  if (!IsReady()) return NULL;
  // Query values start at 1, so 0 matches none, and an answer left from an earlier call cannot
  // pass for a new one.
  m_block->answered = 0;
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(m_program.Dialog(), m_message, query, 0, SMTO_NORMAL, 30000, &result))
    return NULL;
  return m_block->answered == static_cast<LONG>(query) ? m_block : NULL;
}
