#include "zipreader/ZipTargetPath.h"

#include <cstring>
#include <new>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Index of the last '/' or '\', or -1.
int LastSeparator(const char* path) {
  int last = -1;
  for (int i = 0; path[i] != '\0'; ++i) {
    if (IsSeparator(path[i])) {
      last = i;
    }
  }
  return last;
}

// Goes down from `folder` through each component of the first `length`
// bytes of `path`; empty and "." components stay where they are.  Returns
// the last folder reached, or null (with everything released) when a
// component is refused.
HFOLDER WalkDown(HFOLDER folder, const char* path, size_t length, FolderNameKind kind) {
  size_t start = 0;
  for (size_t i = 0; i <= length && folder != nullptr; ++i) {
    if (i < length && !IsSeparator(path[i])) {
      continue;
    }
    const size_t count = i - start;
    const char* component = path + start;
    start = i + 1;
    if (count == 0 || (count == 1 && component[0] == '.')) {
      continue;
    }
    const HFOLDER child = FolderDescend(folder, component, count, TRUE, kind);
    if (child == nullptr) {
      FolderClose(folder);
    }
    folder = child;
  }
  return folder;
}

bool Fits(const ZipTargetBase& base, const char* path) {
  return std::strlen(base.path) + std::strlen(path) < kFolderPathCapacity;
}

// Opens the base folder and goes down from it through the first `length`
// bytes of `path`; null when the two do not fit together, the base cannot
// be opened or a component is refused.
HFOLDER OpenBelowBase(const ZipTargetBase& base, const char* path, size_t length,
                      FolderNameKind kind) {
  if (!Fits(base, path)) {
    return nullptr;
  }
  const HFOLDER folder = FolderOpenName(base.path, base.kind);
  return folder == nullptr ? nullptr : WalkDown(folder, path, length, kind);
}

// The folder part of a target taken as named: up to its last separator
// (a leading one kept, for the root), or the current folder.
HFOLDER OpenNamedFolder(const char* target, int last, FolderNameKind kind) {
  if (last < 0) {
    return FolderOpen(".");
  }
  const size_t length = last == 0 ? 1 : static_cast<size_t>(last);
  char* folder = new (std::nothrow) char[length + 1];
  if (folder == nullptr) {
    return nullptr;
  }
  std::memcpy(folder, target, length);
  folder[length] = '\0';
  const HFOLDER opened = FolderOpenName(folder, kind);
  delete[] folder;
  return opened;
}

// The held chain when it was reached by the same `length` bytes of `path`
// read the same way; otherwise a fresh walk, which becomes the held chain.
// A chain held on Windows cannot be renamed or removed, and on Linux its
// descriptors name the very folders that were checked: whoever moves one
// of them elsewhere could as well have moved the files written into it.
HFOLDER HeldOrWalked(ZipTargetBase* base, const char* path, size_t length, FolderNameKind kind) {
  if (base->held != nullptr && base->heldLength == length && base->heldKind == kind &&
      std::memcmp(base->heldPath, path, length) == 0) {
    return base->held;
  }
  ReleaseHeldChain(base);
  const HFOLDER folder = OpenBelowBase(*base, path, length, kind);
  if (folder != nullptr) {
    std::memcpy(base->heldPath, path, length);  // fits: OpenBelowBase checked it
    base->heldLength = length;
    base->heldKind = kind;
    base->held = folder;
  }
  return folder;
}

const DWORD kNotPlain = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

}  // namespace

bool ZipIsContainedPath(const char* path) {
  if (path == nullptr || IsSeparator(path[0]) || std::strchr(path, ':') != nullptr) {
    return false;
  }
  const char* component = path;
  for (const char* p = path;; ++p) {
    if (*p == '\0' || IsSeparator(*p)) {
      if (p - component == 2 && component[0] == '.' && component[1] == '.') {
        return false;
      }
      if (*p == '\0') {
        return true;
      }
      component = p + 1;
    }
  }
}

void ReleaseHeldChain(ZipTargetBase* base) {
  FolderClose(base->held);
  base->held = nullptr;
  base->heldLength = 0;
}

void SetTargetBase(ZipTargetBase* base) {
  ReleaseHeldChain(base);
  char* path = base->path;
  path[0] = '\0';
#ifdef _WIN32
  // The wide name: the ANSI one may hold best-fit characters ("．．" read
  // as ".."), which would name another folder.
  base->kind = FolderNameUtf8;
  const DWORD units = GetCurrentDirectoryW(0, nullptr);
  WCHAR* wide = units == 0 ? nullptr : new (std::nothrow) WCHAR[units];
  const DWORD length = wide == nullptr ? 0 : GetCurrentDirectoryW(units, wide);
  const int bytes =
      length == 0 || length >= units
          ? 0
          : WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, static_cast<int>(length), path,
                                static_cast<int>(kFolderPathCapacity - 2), nullptr, nullptr);
  delete[] wide;
  if (bytes <= 0) {
    path[0] = '\0';
    return;
  }
  path[bytes] = '\\';
  path[bytes + 1] = '\0';
#else
  base->kind = FolderNameAnsi;
  const DWORD length = GetCurrentDirectoryA(kFolderPathCapacity, path);
  if (length == 0 || length + 2 > kFolderPathCapacity) {
    path[0] = '\0';
    return;
  }
  path[length] = '\\';
  path[length + 1] = '\0';
#endif
}

bool CreateDirectoryChain(ZipTargetBase* base, const char* relativePath, FolderNameKind kind) {
  // A directory member ends the run of members in the held folder.
  ReleaseHeldChain(base);
  if (relativePath == nullptr || relativePath[0] == '\0' || base->path[0] == '\0') {
    return false;
  }
  const HFOLDER last = OpenBelowBase(*base, relativePath, std::strlen(relativePath), kind);
  FolderClose(last);
  return last != nullptr;
}

bool ResolveTarget(ZipTargetBase* base, const char* target, FolderNameKind kind,
                   ZipTargetPlace* place) {
  place->folder = nullptr;
  place->kind = kind;
  place->held = false;
  if (target == nullptr) {
    return false;
  }
  const int last = LastSeparator(target);
  place->leaf = target + last + 1;
  if (place->leaf[0] == '\0' || (place->leaf[0] == '.' && place->leaf[1] == '\0')) {
    return false;
  }
  if (base->path[0] == '\0' || !ZipIsContainedPath(target)) {
    if (std::strlen(target) >= kFolderPathCapacity) {
      return false;
    }
    place->folder = OpenNamedFolder(target, last, kind);
    return place->folder != nullptr;
  }
  place->folder = HeldOrWalked(base, target, last < 0 ? 0 : static_cast<size_t>(last), kind);
  place->held = place->folder != nullptr;
  return place->folder != nullptr;
}

void ReleaseTarget(ZipTargetBase* base, ZipTargetPlace* place, bool kept) {
  if (!place->held) {
    FolderClose(place->folder);
  } else if (!kept) {
    ReleaseHeldChain(base);
  }
  place->folder = nullptr;
  place->held = false;
}

bool MayReplace(const ZipTargetPlace& place, bool* exists) {
  const DWORD attributes = FolderGetAttributes(place.folder, place.leaf, place.kind);
  if (exists != nullptr) {
    *exists = attributes != INVALID_FILE_ATTRIBUTES;
  }
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return true;
  }
  if ((attributes & (kNotPlain | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return false;
  }
  // The open that would have replaced it in place, without its truncation:
  // refused for a file open elsewhere without sharing, a read-only file, or
  // a link or a special file.
  const HANDLE probe = FolderOpenFile(place.folder, place.leaf, GENERIC_WRITE, 0, place.kind);
  if (probe == INVALID_HANDLE_VALUE) {
    return false;
  }
  const bool disk = GetFileType(probe) == FILE_TYPE_DISK;
  CloseHandle(probe);
  return disk;
}
