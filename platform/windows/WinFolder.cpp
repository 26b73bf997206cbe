// Held folders over NT handles.  Every folder on a walk is opened relative
// to the handle of the folder above it (NtCreateFile with a root
// directory), checked through its own handle to be a plain directory, and
// held without FILE_SHARE_DELETE until the walk is closed: Windows then
// lets no folder on the way be renamed or removed, so the folder checked is
// the folder used.  Files are made, opened and removed relative to the
// held handle too, and a file is renamed only relative to the held
// folder's handle: where that is refused, so is the rename.
#include "platform/Folder.h"

#include "platform/windows/WinTempFile.h"

#include <winternl.h>

#include <cstring>
#include <cwchar>
#include <new>

const size_t kFinalCapacity = 2 * MAX_PATH;

struct FolderObject {
  HANDLE handle;
  FolderObject* parent;  // held until this folder is closed
  WCHAR path[MAX_PATH];  // the full name, for its length
  size_t pathLength;
  WCHAR final[kFinalCapacity];  // where the handle's folder is, as the system says
  size_t finalLength;
};

namespace {

const NTSTATUS kNoMemory = static_cast<NTSTATUS>(0xC0000017);

const DWORD kFolderAccess =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
const DWORD kFolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The attribute bits a new file may be given.
const DWORD kFileAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Names the Win32 calls take as devices in any folder ("nul", "com1.txt").
bool IsDeviceName(const WCHAR* name, size_t length) {
  static const WCHAR* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  size_t stem = 0;
  while (stem < length && name[stem] != L'.') {
    ++stem;
  }
  for (const WCHAR* device : kDevices) {
    if (stem == std::wcslen(device) && _wcsnicmp(name, device, stem) == 0) {
      return true;
    }
  }
  return stem == 4 && (_wcsnicmp(name, L"COM", 3) == 0 || _wcsnicmp(name, L"LPT", 3) == 0) &&
         name[3] >= L'1' && name[3] <= L'9';
}

// One component in UTF-16.  Like the Win32 calls, trailing dots and spaces
// are dropped; what is left must be a name the Win32 calls would also give
// this file: not empty, ".", "..", a device, nor holding a separator or ':'.
class CWideComponent {
 public:
  CWideComponent(const char* name, size_t length, FolderNameKind kind) {
    m_length = 0;
    m_ok = false;
    if (name == nullptr || length == 0 || length >= MAX_PATH) {
      return;
    }
    for (size_t i = 0; i < length; ++i) {
      if (name[i] == '\0' || IsSeparator(name[i]) || name[i] == ':') {
        return;
      }
    }
    const UINT codePage = kind == FolderNameUtf8 ? CP_UTF8 : CP_ACP;
    const DWORD flags = kind == FolderNameUtf8 ? MB_ERR_INVALID_CHARS : 0;
    const int wide =
        MultiByteToWideChar(codePage, flags, name, static_cast<int>(length), m_name, MAX_PATH - 1);
    if (wide <= 0) {
      return;
    }
    m_length = static_cast<size_t>(wide);
    while (m_length > 0 && (m_name[m_length - 1] == L'.' || m_name[m_length - 1] == L' ')) {
      --m_length;
    }
    m_name[m_length] = L'\0';
    m_ok = m_length > 0 && !IsDeviceName(m_name, m_length);
  }
  CWideComponent(const char* name, FolderNameKind kind)
      : CWideComponent(name, name == nullptr ? 0 : std::strlen(name), kind) {}
  bool ok() const { return m_ok; }
  const WCHAR* name() const { return m_name; }
  size_t length() const { return m_length; }

 private:
  WCHAR m_name[MAX_PATH];
  size_t m_length;
  bool m_ok;
};

// NtCreateFile of `name` relative to `root`.
NTSTATUS OpenBelow(HANDLE root, const CWideComponent& name, ACCESS_MASK access, ULONG attributes,
                   ULONG share, ULONG disposition, ULONG options, HANDLE* handle) {
  UNICODE_STRING object;
  object.Buffer = const_cast<PWSTR>(name.name());
  object.Length = static_cast<USHORT>(name.length() * sizeof(WCHAR));
  object.MaximumLength = object.Length;
  OBJECT_ATTRIBUTES objectAttributes;
  InitializeObjectAttributes(&objectAttributes, &object, OBJ_CASE_INSENSITIVE, root, nullptr);
  IO_STATUS_BLOCK status;
  *handle = INVALID_HANDLE_VALUE;
  const NTSTATUS result =
      NtCreateFile(handle, access, &objectAttributes, &status, nullptr, attributes, share,
                   disposition, options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (!WinSucceeded(result)) {
    *handle = INVALID_HANDLE_VALUE;
  }
  return result;
}

const ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens the existing file `name` below `root`, not following a reparse
// point; INVALID_HANDLE_VALUE when it cannot be had.
HANDLE OpenFileBelow(HANDLE root, const CWideComponent& name, ACCESS_MASK access, ULONG share) {
  HANDLE handle;
  OpenBelow(root, name, access | SYNCHRONIZE, 0, share, FILE_OPEN,
            FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, &handle);
  return handle;
}

bool IsPlainFolder(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// The name of the folder a handle holds, as the system resolves it.
bool FinalName(HANDLE handle, FolderObject* folder) {
  const DWORD length = GetFinalPathNameByHandleW(handle, folder->final, kFinalCapacity,
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_NT);
  if (length == 0 || length >= kFinalCapacity) {
    return false;
  }
  folder->finalLength = length;
  return true;
}

// Whether `child` is a folder right inside `parent`.  A system that opens
// what a link leads to although asked not to (Wine) shows it here: the
// folder opened lies elsewhere.
bool IsDirectChild(const FolderObject* parent, const FolderObject* child) {
  const size_t length = parent->finalLength;
  if (child->finalLength <= length + 1 || child->final[length] != L'\\' ||
      _wcsnicmp(child->final, parent->final, length) != 0) {
    return false;
  }
  for (size_t i = length + 1; i < child->finalLength; ++i) {
    if (child->final[i] == L'\\') {
      return false;
    }
  }
  return true;
}

// Renames the file `file` holds to `to` in the folder, relative to the
// folder's handle.
NTSTATUS Rename(FolderObject* folder, HANDLE file, const CWideComponent& to) {
  const NTSTATUS forced = WinForcedRenameStatus();
  if (forced != 0) {
    return forced;
  }
  const size_t size = sizeof(FILE_RENAME_INFORMATION) + to.length() * sizeof(WCHAR);
  FILE_RENAME_INFORMATION* rename =
      static_cast<FILE_RENAME_INFORMATION*>(::operator new(size, std::nothrow));
  if (rename == nullptr) {
    return kNoMemory;
  }
  std::memset(rename, 0, size);
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = folder->handle;
  std::memcpy(rename->FileName, to.name(), to.length() * sizeof(WCHAR));
  rename->FileNameLength = static_cast<ULONG>(to.length() * sizeof(WCHAR));
  IO_STATUS_BLOCK status;
  const NTSTATUS result =
      NtSetInformationFile(file, &status, rename, static_cast<ULONG>(size), FileRenameInformation);
  ::operator delete(rename);
  return result;
}

}  // namespace

HFOLDER FolderOpen(const char* path) {
  WCHAR wide[MAX_PATH];
  WCHAR full[MAX_PATH];
  if (path == nullptr || path[0] == '\0' ||
      MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) <= 0) {
    return nullptr;
  }
  const DWORD length = GetFullPathNameW(wide, MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) {
    return nullptr;
  }
  size_t kept = length;
  while (kept > 3 && (full[kept - 1] == L'\\' || full[kept - 1] == L'/')) {
    --kept;  // "C:\" keeps its separator; a folder under it does not
  }
  full[kept] = L'\0';
  const HANDLE handle = CreateFileW(full, kFolderAccess, kFolderShare, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info;
  FolderObject* folder = new (std::nothrow) FolderObject;
  if (folder == nullptr || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || !FinalName(handle, folder)) {
    delete folder;
    CloseHandle(handle);
    return nullptr;
  }
  folder->handle = handle;
  folder->parent = nullptr;
  // A root keeps its separator; the rename by name adds one.
  if (kept > 0 && full[kept - 1] == L'\\') {
    --kept;
  }
  std::memcpy(folder->path, full, kept * sizeof(WCHAR));
  folder->path[kept] = L'\0';
  folder->pathLength = kept;
  return folder;
}

HFOLDER FolderDescend(HFOLDER parent, const char* name, size_t length, BOOL create,
                      FolderNameKind kind) {
  const CWideComponent component(name, length, kind);
  if (parent == nullptr || !component.ok() ||
      parent->pathLength + 1 + component.length() >= MAX_PATH) {
    return nullptr;
  }
  FolderObject* child = new (std::nothrow) FolderObject;
  if (child == nullptr) {
    return nullptr;
  }
  HANDLE handle;
  const NTSTATUS status = OpenBelow(parent->handle, component, kFolderAccess, FILE_ATTRIBUTE_NORMAL,
                                    kFolderShare, create ? FILE_OPEN_IF : FILE_OPEN,
                                    FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, &handle);
  if (!NT_SUCCESS(status) || !IsPlainFolder(handle) || !FinalName(handle, child) ||
      !IsDirectChild(parent, child)) {
    if (NT_SUCCESS(status)) {
      CloseHandle(handle);
    }
    delete child;
    return nullptr;
  }
  child->handle = handle;
  child->parent = parent;
  std::memcpy(child->path, parent->path, parent->pathLength * sizeof(WCHAR));
  child->path[parent->pathLength] = L'\\';
  std::memcpy(child->path + parent->pathLength + 1, component.name(),
              component.length() * sizeof(WCHAR));
  child->pathLength = parent->pathLength + 1 + component.length();
  child->path[child->pathLength] = L'\0';
  return child;
}

void FolderClose(HFOLDER folder) {
  while (folder != nullptr) {
    FolderObject* parent = folder->parent;
    CloseHandle(folder->handle);
    delete folder;
    folder = parent;
  }
}

HANDLE FolderCreateFile(HFOLDER folder, const char* name, DWORD attributes, FolderNameKind kind) {
  const CWideComponent component(name, kind);
  if (folder == nullptr || !component.ok() ||
      folder->pathLength + 1 + component.length() >= MAX_PATH) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  // Windows marks no read-only file for deletion: that bit waits for
  // FolderKeepFile.
  const DWORD kept = attributes & kFileAttributes & ~FILE_ATTRIBUTE_READONLY;
  HANDLE handle;
  OpenBelow(folder->handle, component,
            GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE,
            kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept, 0, FILE_CREATE,
            FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, &handle);
  if (handle != INVALID_HANDLE_VALUE && !WinMarkForDeletion(handle, true)) {
    // Unmarked it could outlive its job: it is refused.
    const DWORD error = GetLastError();
    CloseHandle(handle);
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

HANDLE FolderOpenFile(HFOLDER folder, const char* name, DWORD access, DWORD share,
                      FolderNameKind kind) {
  const CWideComponent component(name, kind);
  if (folder == nullptr || !component.ok()) {
    return INVALID_HANDLE_VALUE;
  }
  return OpenFileBelow(folder->handle, component, access | FILE_READ_ATTRIBUTES, share);
}

DWORD FolderGetAttributes(HFOLDER folder, const char* name, FolderNameKind kind) {
  const CWideComponent component(name, kind);
  if (folder == nullptr || !component.ok()) {
    return INVALID_FILE_ATTRIBUTES;
  }
  HANDLE handle;
  const NTSTATUS status = OpenBelow(folder->handle, component, FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                    0, kShareAll, FILE_OPEN, FILE_OPEN_REPARSE_POINT, &handle);
  if (!NT_SUCCESS(status)) {
    return INVALID_FILE_ATTRIBUTES;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != FALSE;
  CloseHandle(handle);
  return known ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

BOOL FolderMoveFile(HFOLDER folder, HANDLE file, const char* /*from*/, const char* to,
                    FolderNameKind kind) {
  const CWideComponent target(to, kind);
  if (folder == nullptr || file == INVALID_HANDLE_VALUE || !target.ok()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WinSucceeded(Rename(folder, file, target)) ? TRUE : FALSE;
}
