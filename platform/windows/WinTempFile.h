// What the held folders' file calls share on Windows: NT statuses taken to
// the thread's last error, marks for deletion on a handle, and the forced
// rename faults of the tests (platform/FolderSeams.h).
#pragma once

#include "platform/Win32.h"

#include <winternl.h>

// Whether `status` succeeded; a failure is also the thread's last error,
// as RtlNtStatusToDosError maps it.
bool WinSucceeded(NTSTATUS status);

// Sets or clears the mark for deletion of the file `handle` holds (it
// needs DELETE access): a marked file is removed when its last handle
// closes.  Windows marks no read-only file.
bool WinMarkForDeletion(HANDLE handle, bool marked);

// The status the tests force on the next rename, or 0 to run it.
NTSTATUS WinForcedRenameStatus();
