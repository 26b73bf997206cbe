#include "zipreader/ZipTargetPath.h"

#include <cstring>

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

bool Fits(const char* basePath, const char* path) {
  return std::strlen(basePath) + std::strlen(path) < kFolderPathCapacity;
}

// Opens the base folder and goes down from it through the first `length`
// bytes of `path`; null when the two do not fit together, the base cannot
// be opened or a component is refused.
HFOLDER OpenBelowBase(const char* basePath, const char* path, size_t length, FolderNameKind kind) {
  if (!Fits(basePath, path)) {
    return nullptr;
  }
  const HFOLDER base = FolderOpen(basePath);
  return base == nullptr ? nullptr : WalkDown(base, path, length, kind);
}

// The folder part of a target taken as named: up to its last separator
// (a leading one kept, for the root), or the current folder.
HFOLDER OpenNamedFolder(const char* target, int last) {
  if (last < 0) {
    return FolderOpen(".");
  }
  char folder[kFolderPathCapacity];
  const size_t length = last == 0 ? 1 : static_cast<size_t>(last);
  std::memcpy(folder, target, length);
  folder[length] = '\0';
  return FolderOpen(folder);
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

bool CreateDirectoryChain(const char* basePath, const char* relativePath, FolderNameKind kind) {
  if (relativePath == nullptr || relativePath[0] == '\0' || basePath[0] == '\0') {
    return false;
  }
  const HFOLDER last = OpenBelowBase(basePath, relativePath, std::strlen(relativePath), kind);
  FolderClose(last);
  return last != nullptr;
}

bool ResolveTarget(const char* basePath, const char* target, FolderNameKind kind,
                   ZipTargetPlace* place) {
  place->folder = nullptr;
  place->kind = kind;
  if (target == nullptr) {
    return false;
  }
  const int last = LastSeparator(target);
  place->leaf = target + last + 1;
  if (place->leaf[0] == '\0' || (place->leaf[0] == '.' && place->leaf[1] == '\0')) {
    return false;
  }
  if (basePath[0] == '\0' || !ZipIsContainedPath(target)) {
    if (std::strlen(target) >= kFolderPathCapacity) {
      return false;
    }
    place->folder = OpenNamedFolder(target, last);
    return place->folder != nullptr;
  }
  place->folder = OpenBelowBase(basePath, target, last < 0 ? 0 : static_cast<size_t>(last), kind);
  return place->folder != nullptr;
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
