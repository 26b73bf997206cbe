// Identifiers of the demo program's resources and controls, shared by the
// resource script and the code.
#pragma once

// Dialog templates, menu, icon.
#define IDD_ABOUTBOX 100
#define IDD_PANDREL_DIALOG 102
#define IDR_LOG_MENU 129
#define IDR_MAINFRAME 128

// String table.
#define IDS_ABOUTBOX 101
#define IDS_EMAIL_URL 103

// System-menu command that opens the About box: a multiple of 16 below 0xF000.
#define IDM_ABOUTBOX_ENTRY 0x0010

// Controls of the About box.
#define IDC_EMAIL_LINK 1000

// Controls of the main dialog.
#define IDC_LOG 1001
#define IDC_LIST_ENTRIES 1006
#define IDC_FIND_ENTRIES 1007
#define IDC_VIEW_CONTENTS 1008
#define IDC_FIND_TEXT 1009
#define IDC_ENTRY_INDEX 1010
#define IDC_MATCH_MODE 1011
#define IDC_USE_ENCRYPTED 1012
#define IDC_KEY 1013
#define IDC_KEY_LABEL 1014
#define IDC_RESET_KEY 1015
