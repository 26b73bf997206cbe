// Ids of the control tests' dialog, menu and strings.
#pragma once

#define IDD_CONTROLS_TEST 200
#define IDC_TEST_LOG 1001
#define IDC_TEST_FIND 1009
#define IDC_TEST_INDEX 1010
#define IDC_TEST_BUTTON 1020
#define IDC_LINK_LEFT 1030
#define IDC_LINK_CENTER 1031
#define IDC_LINK_RIGHT 1032
#define IDC_LINK_EMPTY 1033
#define IDR_TEST_LOG_MENU 129
#define IDS_TEST_FORMAT 300
#define IDS_TEST_MISSING 399
