// Opening a URL with the shell, falling back to the command registered for
// ".htm" files when the shell refuses.
#pragma once

#include "platform/Win32.h"

// Bytes of a registry value that ReadDefaultRegValue reads, its NUL included.
const int RegValueSize = 260;
// Bytes of the command line that OpenUrl builds for the fallback.
const int UrlCommandSize = 520;

// Reads the default (unnamed) value of hRoot\lpszSubKey into lpszOut, which
// has room for RegValueSize bytes; a value that fills them is cut by one
// byte to stay terminated.  ERROR_SUCCESS, or the registry's error with
// lpszOut left unchanged.  lpszSubKey may be lpszOut itself.
LONG ReadDefaultRegValue(HKEY hRoot, LPCTSTR lpszSubKey, LPTSTR lpszOut);

// Opens lpszUrl with the shell verb "open" ("new" when bUseNewVerb).  When
// the shell fails, runs the ".htm" command with its "%1" placeholder cut off
// and the URL appended.  Above 32 means success: 36 for a null or empty URL,
// the shell's or WinExec's result otherwise.  When the registry has no
// command, or command and URL do not fit in UrlCommandSize bytes, nothing is
// run and the shell's failure is returned.
int OpenUrl(LPCTSTR lpszUrl, int nShowCmd, BOOL bUseNewVerb);
