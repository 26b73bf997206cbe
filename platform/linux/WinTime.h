// Time conversions.  FILETIME counts 100-nanosecond intervals since
// 1601-01-01 UTC, as on Windows.
#pragma once

#include "platform/linux/WinTypes.h"

BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, LPFILETIME fileTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
