// The one place that chooses the platform for the library code: the real
// Win32 API on Windows, our small Linux layer elsewhere.  Library sources
// include this header instead of <windows.h>.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mbstring.h>
#else
#include "platform/linux/WinTypes.h"
#include "platform/linux/WinResource.h"
#include "platform/linux/WinCodePage.h"
#include "platform/linux/WinFile.h"
#include "platform/linux/WinTime.h"
#include "platform/linux/WinMbString.h"
#endif
