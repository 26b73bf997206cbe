// The test side of the probe hook: loads ProbeHook.dll, hooks the program's
// thread, and asks its questions (see ProbeHook.h).
#pragma once

#include "tests/app/DemoProgram.h"
#include "tests/app/ProbeHook.h"

class CProbeClient {
 public:
  explicit CProbeClient(const CDemoProgram& program);
  ~CProbeClient();

  bool IsReady() const { return m_block != NULL && m_hook != NULL; }
  // Sends the query and returns the block with its answer, or null.
  const ProbeBlock* Ask(ProbeQuery query);

 private:
  const CDemoProgram& m_program;
  HMODULE m_module;
  HHOOK m_hook;
  HANDLE m_mapping;
  ProbeBlock* m_block;
  UINT m_message;
};
