// Pieces that the framework's own sources share and its users do not see.
#pragma once

#include "framework/Wnd.h"

class CDialog;

// Runs one message through the object's WindowProc, recording it as the
// current message for Default().
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window whose control notifications are ignored while its UpdateData
// moves values into the controls.
extern HWND g_hWndLockoutNotify;
// The innermost modal dialog that runs (owner of AfxMessageBox), or nullptr.
extern CDialog* g_pModalDialog;

// One turn of a framework message loop: waits for a message, gives it
// PreTranslateMessage from its window up to hWndStop, dispatches it.
// FALSE on WM_QUIT (which is posted again for the loops outside).
BOOL AfxPumpMessage(HWND hWndStop);

// A window object is going: the application forgets it as main window.
void AfxForgetWindow(CWnd* pWnd);
