// Our Win32 framework layer, for ANSI programs: application object, window
// objects with message maps, dialogs with data exchange, the standard
// controls, drawing, menus and strings.  Include this one header.
#pragma once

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
