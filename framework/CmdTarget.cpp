#include "framework/CmdTarget.h"

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, NULL, NULL}};
  static const AFX_MSGMAP map = {NULL, &entries[0]};
  return &map;
}

static bool EntryMatches(const AFX_MSGMAP_ENTRY& entry, UINT nMessage, UINT nCode, UINT nID) {
  if (entry.nMessage == AFX_REGISTERED_MESSAGE)
    return nCode == 0 && nID == 0 && *entry.pnRegisteredMessage == nMessage;
  return entry.nMessage == nMessage && entry.nCode == nCode && entry.nID <= nID &&
         nID <= entry.nLastID;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const {
  for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL;
       pMap = pMap->pfnGetBaseMap != NULL ? pMap->pfnGetBaseMap() : NULL) {
    for (const AFX_MSGMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->pfnDispatch != NULL; ++pEntry) {
      if (EntryMatches(*pEntry, nMessage, nCode, nID)) return pEntry;
    }
  }
  return NULL;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT nMessage = HIWORD(nCode) != 0 ? HIWORD(nCode) : WM_COMMAND;
  const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(nMessage, LOWORD(nCode), LOWORD(nID));
  if (pEntry == NULL) return FALSE;
  if (pHandlerInfo != NULL) {
    pHandlerInfo->pTarget = this;
    pHandlerInfo->pEntry = pEntry;
    return TRUE;
  }
  if (nMessage == WM_NOTIFY || nMessage == WM_REFLECT_BASE + WM_NOTIFY) {
    AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
    return pEntry->pfnDispatch(this, nID, reinterpret_cast<LPARAM>(pNotify->pNMHDR),
                               pNotify->pResult);
  }
  LRESULT lResult = 0;
  return pEntry->pfnDispatch(this, nID, reinterpret_cast<LPARAM>(pExtra), &lResult);
}
