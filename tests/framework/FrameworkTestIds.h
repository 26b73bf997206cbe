// Ids of the framework tests' resources, shared by the resource script and
// the tests.
#pragma once

#define IDD_CLASSIC 200
#define IDD_EXTENDED 201
#define IDD_BAD_DLGINIT 202
#define IDD_UNTERMINATED_DLGINIT 203
#define IDD_MISSING 299

#define IDC_NUMBER 1001
#define IDC_TEXT 1002
#define IDC_CHECK 1003
#define IDC_COMBO 1004
#define IDC_LIST 1005
#define IDC_LABEL 1006
#define IDC_BUTTON 1007
#define IDC_SECOND_NUMBER 1008

#define IDR_POPUP 400
#define IDR_MISSING_MENU 499

#define IDS_GREETING 300
#define IDS_LONG 301
#define IDS_MISSING 399

// Commands that only the test application's message map handles.
#define ID_TEST_APP_COMMAND 0x8100
#define ID_TEST_RANGE_FIRST 0x8200
#define ID_TEST_RANGE_LAST 0x8203
