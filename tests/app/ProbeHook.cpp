#include "tests/app/ProbeHook.h"

namespace {

void ReadSystemMenu(HWND hwnd, ProbeBlock* block) {
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (menu == NULL) {
    block->menuItemCount = -1;
    return;
  }
  const int count = GetMenuItemCount(menu);
  block->menuItemCount = 0;
  for (int i = 0; i < count && i < 40; ++i) {
    ProbeMenuItem& item = block->menuItems[i];
    MENUITEMINFOA info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STRING;
    info.dwTypeData = item.text;
    info.cch = sizeof(item.text);
    item.text[0] = '\0';
    if (!GetMenuItemInfoA(menu, i, TRUE, &info)) break;
    item.id = info.wID;
    item.type = info.fType;
    block->menuItemCount = i + 1;
  }
}

// Under Wine a GDI handle whose high word is zero is looked up by its table
// index alone, so trying every index finds every live object of the
// process.  On Windows GetGuiResources answers directly.
DWORD CountGdiObjects(DWORD* byType) {
  for (int type = 0; type < 16; ++type) byType[type] = 0;
  const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (reported != 0) return reported;
  DWORD count = 0;
  for (UINT_PTR index = 1; index < 0x10000; ++index) {
    const DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(index));
    if (type != 0) {
      ++count;
      ++byType[type & 15];
    }
  }
  return count;
}

BOOL IsIconHandle(HANDLE handle) {
  ICONINFO info;
  if (!GetIconInfo(static_cast<HICON>(handle), &info)) return FALSE;
  if (info.hbmColor != NULL) DeleteObject(info.hbmColor);
  if (info.hbmMask != NULL) DeleteObject(info.hbmMask);
  return TRUE;
}

// USER handles under Wine are likewise found by index (even values from
// 0x20): windows of this process, menus, icons and cursors.
DWORD CountUserObjects() {
  const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  if (reported != 0) return reported;
  const DWORD self = GetCurrentProcessId();
  DWORD count = 0;
  for (UINT_PTR value = 0x20; value < 0x10000; value += 2) {
    HANDLE handle = reinterpret_cast<HANDLE>(value);
    HWND hwnd = static_cast<HWND>(handle);
    if (IsWindow(hwnd)) {
      DWORD owner = 0;
      GetWindowThreadProcessId(hwnd, &owner);
      if (owner == self) ++count;
    } else if (IsMenu(static_cast<HMENU>(handle)) || IsIconHandle(handle)) {
      ++count;
    }
  }
  return count;
}

void ReadIcons(HWND hwnd, ProbeBlock* block) {
  block->bigIcon = reinterpret_cast<HICON>(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0));
  block->smallIcon = reinterpret_cast<HICON>(SendMessageA(hwnd, WM_GETICON, ICON_SMALL, 0));
  block->dragIcon = reinterpret_cast<HICON>(SendMessageA(hwnd, WM_QUERYDRAGICON, 0, 0));
  // A shared icon: loading it again gives the handle the program has.
  block->resourceIcon = LoadIconA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(128));
}

// Walks every heap of the process (the C run-time's included) and adds up
// the blocks in use.
void ReadHeaps(ProbeBlock* block) {
  HANDLE heaps[64];
  const DWORD count = GetProcessHeaps(64, heaps);
  block->heapBlocks = 0;
  block->heapBytes = 0;
  for (DWORD i = 0; i < count && i < 64; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry;
    entry.lpData = NULL;
    while (HeapWalk(heaps[i], &entry)) {
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) {
        ++block->heapBlocks;
        block->heapBytes += entry.cbData;
      }
    }
    HeapUnlock(heaps[i]);
  }
}

void Answer(HWND hwnd, WPARAM query) {
  char name[64];
  ProbeBlockName(GetCurrentProcessId(), name, sizeof(name));
  HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
  if (mapping == NULL) return;
  ProbeBlock* block =
      static_cast<ProbeBlock*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(ProbeBlock)));
  if (block != NULL) {
    if (query == ProbeSystemMenu) {
      ReadSystemMenu(hwnd, block);
    } else if (query == ProbeHeap) {
      ReadHeaps(block);
    } else if (query == ProbeIcons) {
      ReadIcons(hwnd, block);
    } else if (query == ProbeObjectCounts) {
      // GDI first: looking at icons makes and deletes bitmaps.
      block->gdiObjects = CountGdiObjects(block->gdiByType);
      block->userObjects = CountUserObjects();
    }
    block->answered = static_cast<LONG>(query);
    UnmapViewOfFile(block);
  }
  CloseHandle(mapping);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    ProbeHookProc(int code, WPARAM wParam, LPARAM lParam) {
  static const UINT probeMessage = RegisterWindowMessageA(kProbeMessageName);
  const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && message != NULL && message->message == probeMessage)
    Answer(message->hwnd, message->wParam);
  return CallNextHookEx(NULL, code, wParam, lParam);
}
