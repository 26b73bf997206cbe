// Message maps: every class that handles messages has a table of entries
// (DECLARE_MESSAGE_MAP in the class, BEGIN_MESSAGE_MAP ... END_MESSAGE_MAP
// in its source) that is searched before the table of its base class.
//
// An entry names the message (or command id, or notification code) and a
// dispatch function made from the handler by the ON_... macro; the
// dispatch function cracks WPARAM/LPARAM into the handler's arguments.
// Handlers are named as in MFC 4.2: unqualified (ON_BN_CLICKED(1006,
// OnListEntries)) or qualified by a base class (ON_COMMAND(ID_HELP,
// CWinApp::OnHelp)).  The ON_... macros themselves are in MessageMap.h.
#pragma once

#include "platform/Win32.h"

#include <commctrl.h>

class CCmdTarget;

// Offset of messages that a parent reflects back to the control that sent
// them (WM_REFLECT_BASE + WM_COMMAND, + WM_CTLCOLOR).
#define WM_REFLECT_BASE 0xBC00
// The one message that stands for WM_CTLCOLORMSGBOX ... WM_CTLCOLORSTATIC.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
// Marks an ON_REGISTERED_MESSAGE entry.
#define AFX_REGISTERED_MESSAGE 0xC000

// Command code of a menu or accelerator command in OnCmdMsg.
#define CN_COMMAND 0
#define IS_COMMAND_ID(nID) (((nID)&0x8000) != 0)

#define afx_msg

// Calls one handler; FALSE when the handler declined the message (a
// reflected colour handler returning no brush, an ..._EX handler returning
// FALSE), so that the message goes on to the next in line.
typedef BOOL (*AFX_DISPATCH)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;                    // message; WM_COMMAND for ids and codes
  UINT nCode;                       // notification code (low 16 bits)
  UINT nID;                         // first control or command id
  UINT nLastID;                     // last id of the range
  const UINT* pnRegisteredMessage;  // ON_REGISTERED_MESSAGE: where the number is kept
  AFX_DISPATCH pfnDispatch;         // nullptr ends the table
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// A colour message, cracked: WM_CTLCOLORxxx arrive as WM_CTLCOLOR with this.
struct AFX_CTLCOLOR {
  HWND hWnd;
  HDC hDC;
  UINT nCtlType;  // CTLCOLOR_MSGBOX ... CTLCOLOR_STATIC
};

// DECLARE_MESSAGE_MAP leaves the access at protected, as MFC's does.
#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                       \
  { 0, 0, 0, 0, nullptr, nullptr }                                                              \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

class CCmdTarget {
 public:
  CCmdTarget() {}
  virtual ~CCmdTarget() {}
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Runs the handler of a command or notification: nCode is the
  // notification code, with the message in its high word (0 stands for
  // WM_COMMAND).  FALSE when no entry of the map chain takes it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  // The first entry for the message, searching this class's table and
  // then its base classes'.  Command entries match nCode and an id range.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
};
