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
#include "platform/windows/WinWideName.h"

#include <winternl.h>

#include <cstring>
#include <cwchar>
#include <new>

// Names are kept at their own length: a walk may go as deep as NTFS
// allows, far past MAX_PATH, and every folder on it is held.
struct FolderObject {
  HANDLE handle;
  FolderObject* parent;  // held until this folder is closed
  WCHAR* path;           // the full name, for a system that renames by name
  size_t pathLength;
  WCHAR* final;  // where the handle's folder is in its volume, as the system says
  size_t finalLength;
  DWORD volume;  // the serial number of that volume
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

// A component's UTF-16 units at most (NTFS takes 255), and its bytes at
// most, four for each unit of UTF-8.
const size_t kComponentUnits = MAX_PATH - 1;
const size_t kComponentBytes = 4 * kComponentUnits;

// One component in UTF-16.  Like the Win32 calls, trailing dots and spaces
// are dropped; what is left must be a name the Win32 calls would also give
// this file: not empty, ".", "..", a device, nor holding a separator or ':'.
class CWideComponent {
 public:
  CWideComponent(const char* name, size_t length, FolderNameKind kind) {
    m_length = 0;
    m_ok = false;
    if (name == nullptr || length == 0 || length > kComponentBytes) {
      return;
    }
    for (size_t i = 0; i < length; ++i) {
      if (name[i] == '\0' || IsSeparator(name[i]) || name[i] == ':') {
        return;
      }
    }
    const size_t wide = FolderWiden(name, length, kind, m_name, kComponentUnits);
    if (wide == 0) {
      return;
    }
    m_length = wide;
    while (m_length > 0 && (m_name[m_length - 1] == L'.' || m_name[m_length - 1] == L' ')) {
      --m_length;
    }
    m_name[m_length] = L'\0';
    m_ok = m_length > 0 && !FolderIsReservedName(m_name, m_length);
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

// Clears FILE_ATTRIBUTE_REPARSE_POINT from the `attributes` of what
// `handle` holds when its reparse point is of a kind walked through.
DWORD Admitted(HANDLE handle, DWORD attributes) {
  FILE_ATTRIBUTE_TAG_INFO info;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
      GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof(info)) &&
      FolderWalksReparseTag(info.ReparseTag)) {
    attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT);
  }
  return attributes;
}

// Whether `handle` holds a plain folder (or one of a reparse kind walked
// through) on the volume `volume`.
bool IsPlainFolder(HANDLE handle, DWORD volume) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info) || info.dwVolumeSerialNumber != volume) {
    return false;
  }
  const DWORD attributes = Admitted(handle, info.dwFileAttributes);
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// A copy of `count` units at their own length, terminated; null when
// memory is short.
WCHAR* CopyOf(const WCHAR* units, size_t count) {
  WCHAR* copy = new (std::nothrow) WCHAR[count + 1];
  if (copy != nullptr) {
    std::memcpy(copy, units, count * sizeof(WCHAR));
    copy[count] = L'\0';
  }
  return copy;
}

// The name of what a handle holds within its volume, as the system
// resolves it ("\\" for a root), in a new block the caller frees.  Asked of
// the file system (FileNameInfo) rather than of GetFinalPathNameByHandleW,
// which some systems (Wine) bound at MAX_PATH.
WCHAR* FinalNameOf(HANDLE handle, size_t* length) {
  const DWORD kSmall = sizeof(FILE_NAME_INFO) + 2 * MAX_PATH * sizeof(WCHAR);
  DWORD size = kSmall;
  for (int attempt = 0; attempt < 2; ++attempt) {
    FILE_NAME_INFO* info = static_cast<FILE_NAME_INFO*>(::operator new(size, std::nothrow));
    if (info == nullptr) {
      return nullptr;
    }
    if (GetFileInformationByHandleEx(handle, FileNameInfo, info, size)) {
      WCHAR* name = CopyOf(info->FileName, info->FileNameLength / sizeof(WCHAR));
      *length = info->FileNameLength / sizeof(WCHAR);
      ::operator delete(info);
      return name;
    }
    // Too small: the length asked for is then known.
    const bool more = GetLastError() == ERROR_MORE_DATA && info->FileNameLength > 0;
    size = more ? sizeof(FILE_NAME_INFO) + info->FileNameLength : 0;
    ::operator delete(info);
    if (!more) {
      return nullptr;
    }
  }
  return nullptr;
}

bool FinalName(HANDLE handle, FolderObject* folder) {
  folder->final = FinalNameOf(handle, &folder->finalLength);
  return folder->final != nullptr && folder->finalLength > 0;
}

// Whether a file was opened under the very name asked for, not a short
// 8.3 alias of another name.
bool OpenedUnderName(HANDLE handle, const CWideComponent& name) {
  size_t length = 0;
  WCHAR* final = FinalNameOf(handle, &length);
  if (final == nullptr) {
    return false;
  }
  size_t last = length;
  while (last > 0 && final[last - 1] != L'\\') {
    --last;
  }
  const bool same =
      last > 0 && FolderIsEntryOf(final, last, final, length, name.name(), name.length());
  delete[] final;
  return same;
}

FolderObject* NewFolder() {
  FolderObject* folder = new (std::nothrow) FolderObject;
  if (folder != nullptr) {
    folder->handle = INVALID_HANDLE_VALUE;
    folder->parent = nullptr;
    folder->path = nullptr;
    folder->pathLength = 0;
    folder->final = nullptr;
    folder->finalLength = 0;
    folder->volume = 0;
  }
  return folder;
}

// Frees one folder's own block and closes its handle, not its parent's.
void DeleteFolder(FolderObject* folder) {
  if (folder->handle != INVALID_HANDLE_VALUE) {
    CloseHandle(folder->handle);
  }
  delete[] folder->path;
  delete[] folder->final;
  delete folder;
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

namespace {

// The full name of `wide` in a new block (GetFullPathNameW), its trailing
// separators dropped but a root's own one.
WCHAR* FullName(const WCHAR* wide, size_t* length) {
  const DWORD needed = GetFullPathNameW(wide, 0, nullptr, nullptr);
  WCHAR* full = needed == 0 ? nullptr : new (std::nothrow) WCHAR[needed];
  const DWORD count = full == nullptr ? 0 : GetFullPathNameW(wide, needed, full, nullptr);
  if (count == 0 || count >= needed) {
    delete[] full;
    return nullptr;
  }
  size_t kept = count;
  while (kept > 3 && (full[kept - 1] == L'\\' || full[kept - 1] == L'/')) {
    --kept;  // "C:\" keeps its separator; a folder under it does not
  }
  full[kept] = L'\0';
  *length = kept;
  return full;
}

// Opens the folder `full` names, through its "\\?\" form when the name is
// too long for the plain one.
HANDLE OpenFolderByName(const WCHAR* full, size_t length) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
  if (length < MAX_PATH - 12 || std::wcsncmp(full, L"\\\\?\\", 4) == 0) {
    return CreateFileW(full, kFolderAccess, kFolderShare, nullptr, OPEN_EXISTING, flags, nullptr);
  }
  const bool unc = full[0] == L'\\' && full[1] == L'\\';
  const WCHAR* prefix = unc ? L"\\\\?\\UNC" : L"\\\\?\\";
  const WCHAR* rest = unc ? full + 1 : full;  // "\\server" becomes "\\?\UNC\server"
  const size_t prefixLength = std::wcslen(prefix);
  const size_t restLength = length - static_cast<size_t>(rest - full);
  WCHAR* longName = new (std::nothrow) WCHAR[prefixLength + restLength + 1];
  if (longName == nullptr) {
    return INVALID_HANDLE_VALUE;
  }
  std::memcpy(longName, prefix, prefixLength * sizeof(WCHAR));
  std::memcpy(longName + prefixLength, rest, (restLength + 1) * sizeof(WCHAR));
  const HANDLE handle =
      CreateFileW(longName, kFolderAccess, kFolderShare, nullptr, OPEN_EXISTING, flags, nullptr);
  delete[] longName;
  return handle;
}

HFOLDER OpenWide(const WCHAR* wide) {
  size_t kept = 0;
  WCHAR* full = FullName(wide, &kept);
  if (full == nullptr) {
    return nullptr;
  }
  FolderObject* folder = NewFolder();
  const HANDLE handle = folder == nullptr ? INVALID_HANDLE_VALUE : OpenFolderByName(full, kept);
  if (handle == INVALID_HANDLE_VALUE) {
    delete[] full;
    if (folder != nullptr) {
      DeleteFolder(folder);
    }
    return nullptr;
  }
  folder->handle = handle;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || !FinalName(handle, folder)) {
    delete[] full;
    DeleteFolder(folder);
    return nullptr;
  }
  folder->volume = info.dwVolumeSerialNumber;
  // A root keeps its separator; the rename by name adds one.
  if (kept > 0 && full[kept - 1] == L'\\') {
    --kept;
  }
  full[kept] = L'\0';
  folder->path = full;
  folder->pathLength = kept;
  return folder;
}

}  // namespace

HFOLDER FolderOpenName(const char* path, FolderNameKind kind) {
  const size_t length = path == nullptr ? 0 : std::strlen(path);
  if (length == 0 || length >= kFolderPathCapacity) {
    return nullptr;
  }
  WCHAR* wide = new (std::nothrow) WCHAR[length + 1];
  const size_t count = wide == nullptr ? 0 : FolderWiden(path, length, kind, wide, length);
  HFOLDER folder = nullptr;
  if (count > 0) {
    wide[count] = L'\0';
    folder = OpenWide(wide);
  }
  delete[] wide;
  return folder;
}

HFOLDER FolderOpen(const char* path) { return FolderOpenName(path, FolderNameAnsi); }

HFOLDER FolderDescend(HFOLDER parent, const char* name, size_t length, BOOL create,
                      FolderNameKind kind) {
  const CWideComponent component(name, length, kind);
  if (parent == nullptr || !component.ok()) {
    return nullptr;
  }
  FolderObject* child = NewFolder();
  if (child == nullptr) {
    return nullptr;
  }
  const NTSTATUS status = OpenBelow(parent->handle, component, kFolderAccess, FILE_ATTRIBUTE_NORMAL,
                                    kFolderShare, create ? FILE_OPEN_IF : FILE_OPEN,
                                    FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, &child->handle);
  // The folder must be right inside the parent, on its volume, under the
  // name asked for: a system that opens what a link leads to although
  // asked not to (Wine) shows a folder elsewhere, and an 8.3 alias shows
  // another name.
  const size_t pathLength = parent->pathLength + 1 + component.length();
  if (!NT_SUCCESS(status) || !IsPlainFolder(child->handle, parent->volume) ||
      !FinalName(child->handle, child) ||
      !FolderIsEntryOf(parent->final, parent->finalLength, child->final, child->finalLength,
                       component.name(), component.length()) ||
      (child->path = new (std::nothrow) WCHAR[pathLength + 1]) == nullptr) {
    DeleteFolder(child);
    return nullptr;
  }
  child->parent = parent;
  child->volume = parent->volume;
  std::memcpy(child->path, parent->path, parent->pathLength * sizeof(WCHAR));
  child->path[parent->pathLength] = L'\\';
  std::memcpy(child->path + parent->pathLength + 1, component.name(),
              component.length() * sizeof(WCHAR));
  child->pathLength = pathLength;
  child->path[child->pathLength] = L'\0';
  return child;
}

void FolderClose(HFOLDER folder) {
  while (folder != nullptr) {
    FolderObject* parent = folder->parent;
    DeleteFolder(folder);
    folder = parent;
  }
}

HANDLE FolderCreateFile(HFOLDER folder, const char* name, DWORD attributes, FolderNameKind kind) {
  const CWideComponent component(name, kind);
  if (folder == nullptr || !component.ok()) {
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
  const HANDLE handle =
      OpenFileBelow(folder->handle, component, access | FILE_READ_ATTRIBUTES, share);
  if (handle != INVALID_HANDLE_VALUE && !OpenedUnderName(handle, component)) {
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

// An 8.3 alias is reported as what it reaches, as GetFileAttributesA does:
// something is there under that name, which FolderOpenFile then refuses.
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
  const DWORD attributes = known ? Admitted(handle, info.dwFileAttributes) : 0;
  CloseHandle(handle);
  return known ? attributes : INVALID_FILE_ATTRIBUTES;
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
