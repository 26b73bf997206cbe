/*
 * Finds the handler for a message by walking a chain of static tables, from the most derived class
 * to CCmdTarget, whose empty table and null base pointer end the search. OnCmdMsg feeds commands
 * and notifications into that search and calls the entry found.
 */
#include "framework/CmdTarget.h"

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

static bool EntryMatches(const AFX_MSGMAP_ENTRY& entry, UINT nMessage, UINT nCode, UINT nID) {
  // A registered message's number is read through the pointer at match time, since it is assigned
  // at run time.
  if (entry.nMessage == AFX_REGISTERED_MESSAGE)
    return nCode == 0 && nID == 0 && *entry.pnRegisteredMessage == nMessage;
  return entry.nMessage == nMessage && entry.nCode == nCode && entry.nID <= nID &&
         nID <= entry.nLastID;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const {
  for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
       pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->pfnDispatch != nullptr;
         ++pEntry) {
      if (EntryMatches(*pEntry, nMessage, nCode, nID)) return pEntry;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
  // For example, nCode 0x004E0005 searches for message 0x004E with code 5; plain 5 searches for
  // WM_COMMAND with code 5.
  UINT nMessage = HIWORD(nCode) != 0 ? HIWORD(nCode) : WM_COMMAND;
  const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(nMessage, LOWORD(nCode), LOWORD(nID));
  LRESULT lResult = 0;
  return pEntry != nullptr && pEntry->pfnDispatch(this, nID, 0, &lResult);
}
