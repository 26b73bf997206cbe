// Files that are made whole or not at all: marked for deletion on their
// handle from the moment they are made until they are kept, removed
// through that handle, never by a name after it is closed.
#include "platform/windows/WinTempFile.h"

#include "platform/Folder.h"
#include "platform/FolderSeams.h"

#include <bcrypt.h>

#include <atomic>

namespace {

std::atomic<FolderRenameFault> g_renameFault{nullptr};
std::atomic<void*> g_renameFaultContext{nullptr};

LARGE_INTEGER TimeOf(const FILETIME* time) {
  LARGE_INTEGER value;
  value.QuadPart = 0;  // left as it is
  if (time != nullptr) {
    value.LowPart = time->dwLowDateTime;
    value.HighPart = static_cast<LONG>(time->dwHighDateTime);
  }
  return value;
}

}  // namespace

bool WinSucceeded(NTSTATUS status) {
  if (NT_SUCCESS(status)) {
    return true;
  }
  SetLastError(RtlNtStatusToDosError(status));
  return false;
}

bool WinMarkForDeletion(HANDLE handle, bool marked) {
  FILE_DISPOSITION_INFORMATION disposition;
  disposition.DoDeleteFile = marked ? TRUE : FALSE;
  IO_STATUS_BLOCK io;
  return WinSucceeded(NtSetInformationFile(handle, &io, &disposition, sizeof(disposition),
                                           FileDispositionInformation));
}

NTSTATUS WinForcedRenameStatus() {
  const FolderRenameFault fault = g_renameFault.load();
  return fault == nullptr ? 0 : static_cast<NTSTATUS>(fault(g_renameFaultContext.load()));
}

HANDLE FolderCreateUnnamedFile(HFOLDER /*folder*/, DWORD /*attributes*/) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return INVALID_HANDLE_VALUE;
}

BOOL FolderLinkFile(HFOLDER /*folder*/, HANDLE /*file*/, const char* /*name*/,
                    FolderNameKind /*kind*/) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

BOOL FolderKeepFile(HANDLE file, DWORD attributes, const FILETIME* creation, const FILETIME* access,
                    const FILETIME* write) {
  if (!WinMarkForDeletion(file, false)) {
    return FALSE;
  }
  // Times and attributes in one call.
  FILE_BASIC_INFORMATION basic = {};
  basic.CreationTime = TimeOf(creation);
  basic.LastAccessTime = TimeOf(access);
  basic.LastWriteTime = TimeOf(write);
  const DWORD kept =
      attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  basic.FileAttributes = kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept;
  IO_STATUS_BLOCK io;
  if (!WinSucceeded(NtSetInformationFile(file, &io, &basic, sizeof(basic), FileBasicInformation))) {
    const DWORD error = GetLastError();
    WinMarkForDeletion(file, true);
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

BOOL FolderRemoveFile(HFOLDER /*folder*/, HANDLE file, const char* /*name*/,
                      FolderNameKind /*kind*/) {
  // A file kept read-only is made writable first, as Windows marks no
  // read-only file; it is this handle's own file, whatever its name now is.
  FILE_BASIC_INFORMATION basic = {};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  IO_STATUS_BLOCK io;
  WinSucceeded(NtSetInformationFile(file, &io, &basic, sizeof(basic), FileBasicInformation));
  const bool removed = WinMarkForDeletion(file, true);
  const DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  return removed ? TRUE : FALSE;
}

BOOL FolderRandomBytes(void* bytes, DWORD size) {
  return WinSucceeded(BCryptGenRandom(nullptr, static_cast<PUCHAR>(bytes), size,
                                      BCRYPT_USE_SYSTEM_PREFERRED_RNG))
             ? TRUE
             : FALSE;
}

void FolderSetRenameFault(FolderRenameFault fault, void* context) {
  g_renameFaultContext.store(context);
  g_renameFault.store(fault);
}

void FolderSetUnnamedFilesRefused(bool /*refused*/) {}

void FolderSetLinkByDescriptorRefused(bool /*refused*/) {}
