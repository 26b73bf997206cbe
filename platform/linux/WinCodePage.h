// Conversion between the ANSI code page (Windows-1252 here) and UTF-16LE.
#pragma once

#include "platform/linux/WinTypes.h"

#define CP_ACP 0

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength,
                        LPWSTR destination, int destinationCapacity);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength,
                        LPSTR destination, int destinationCapacity, LPCSTR defaultChar,
                        LPBOOL usedDefaultChar);
