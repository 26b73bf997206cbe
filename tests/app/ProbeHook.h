// A hook DLL that answers questions from inside the demo program's own
// thread, where the answers are right: the system menu (which another
// process cannot read) and the process's GDI and USER object counts (which
// GetGuiResources does not give under Wine).
//
// The test process creates the shared block under ProbeBlockName(pid of the
// program), sets a WH_CALLWNDPROC hook with ProbeHookProc on the program's
// thread, and sends the message registered as kProbeMessageName to the main
// dialog with a ProbeQuery in wParam; the hook fills the block before the
// dialog sees the message, so the answer is there when SendMessage returns.
#pragma once

#include <windows.h>

#include <cstdio>

const char* const kProbeMessageName = "PandrelProbeQuery";

enum ProbeQuery { ProbeSystemMenu = 1, ProbeObjectCounts = 2, ProbeIcons = 3, ProbeHeap = 4 };

struct ProbeMenuItem {
  UINT id;
  UINT type;  // MFT_* flags
  char text[64];
};

struct ProbeBlock {
  LONG answered;      // the query last answered
  int menuItemCount;  // -1: no system menu
  ProbeMenuItem menuItems[40];
  DWORD gdiObjects;
  DWORD gdiByType[16];  // by GetObjectType (OBJ_PEN 1 ... OBJ_COLORSPACE 14), when counted
  DWORD userObjects;
  HICON bigIcon;       // WM_GETICON ICON_BIG
  HICON smallIcon;     // WM_GETICON ICON_SMALL
  HICON dragIcon;      // WM_QUERYDRAGICON
  HICON resourceIcon;  // icon 128 of the program
  DWORD heapBlocks;    // allocated blocks in all of the process's heaps
  DWORD heapBytes;     // and their bytes
};

inline void ProbeBlockName(DWORD processId, char* name, size_t size) {
  std::snprintf(name, size, "PandrelProbeBlock-%lu", static_cast<unsigned long>(processId));
}
