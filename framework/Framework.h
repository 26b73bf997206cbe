// Our Win32 framework layer, for ANSI programs, with the names and
// signatures of MFC 4.2 for what our programs use.  Include this one header.
//
//   WinApp.h      CWinApp (the framework's WinMain calls InitInstance once;
//                 FALSE ends the program), AfxGetApp, AfxMessageBox,
//                 AfxFindResourceHandle and the other Afx functions
//   CmdTarget.h   message maps: DECLARE_MESSAGE_MAP, BEGIN_/END_MESSAGE_MAP
//   MessageMap.h  the ON_ macros: window messages, commands, notifications,
//                 notifications reflected to the control that sent them
//   Wnd.h         CWnd: subclassing, HWND-to-object lookup, Default,
//                 DefWindowProc, PreTranslateMessage, window operations
//   Dialog.h      CDialog (modal and modeless, RT_DLGINIT, OK/Cancel),
//                 CDataExchange and the DDX_ functions
//   Controls.h    CStatic, CButton, CEdit, CListBox (owner-draw), CToolTipCtrl
//   Handle.h      CHandleT: the one wrapper of owned and borrowed handles
//   Gdi.h         CDC, CPaintDC, CFont, CBrush (and their ...Handle forms)
//   Menu.h        CMenu, CMenuHandle
//   String.h      CString;  Geometry.h  CPoint, CSize, CRect
//   AfxRes.h      standard command ids (ID_EDIT_COPY, ID_HELP, ...), for
//                 resource scripts too
#pragma once

#if defined(UNICODE) || defined(_UNICODE)
#error "the framework is ANSI: build without UNICODE and _UNICODE"
#endif

#include "platform/Win32.h"

#include <commctrl.h>
#include <shellapi.h>

#include "framework/AfxRes.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "framework/CmdTarget.h"
#include "framework/Wnd.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/WinApp.h"
#include "framework/MessageMap.h"
