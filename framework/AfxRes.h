// Standard command and string ids of the framework, usable from resource
// scripts as well as from C++ (only #defines here).
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// The application title, when a string table provides one.
#define AFX_IDS_APP_TITLE 0xE000

// Edit commands, as the standard context menus carry them.
#define ID_EDIT_CLEAR 0xE120
#define ID_EDIT_CLEAR_ALL 0xE121
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_FIND 0xE124
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_SELECT_ALL 0xE12A
#define ID_EDIT_UNDO 0xE12B

// Help commands.
#define ID_HELP_INDEX 0xE142
#define ID_HELP_FINDER 0xE143
#define ID_HELP_USING 0xE144
#define ID_CONTEXT_HELP 0xE145
#define ID_HELP 0xE146
#define ID_DEFAULT_HELP 0xE147
