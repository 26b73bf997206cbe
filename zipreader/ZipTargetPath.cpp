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

// `basePath` followed by the first `count` bytes of `relative`, in `out`
// (MAX_PATH bytes).
bool JoinPrefix(char* out, const char* basePath, const char* relative, size_t count) {
  const size_t baseLength = std::strlen(basePath);
  if (baseLength + count >= MAX_PATH) {
    return false;
  }
  std::memcpy(out, basePath, baseLength);
  std::memcpy(out + baseLength, relative, count);
  out[baseLength + count] = '\0';
  return true;
}

const DWORD kNotPlain = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

bool IsPlainDirectory(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & kNotPlain) == 0;
}

// Calls `visit(prefix)` for base + each leading component of `relative`, in
// order, the whole path last; stops at the first visit that returns false.
template <typename Visit>
bool EachPrefix(const char* basePath, const char* relative, Visit visit) {
  char prefix[MAX_PATH];
  for (size_t i = 1;; ++i) {
    const bool end = relative[i] == '\0';
    if (end || IsSeparator(relative[i])) {
      if (!JoinPrefix(prefix, basePath, relative, i) || !visit(prefix)) {
        return false;
      }
      if (end || relative[i + 1] == '\0') {
        return true;
      }
    }
  }
}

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

bool CreateDirectoryChain(const char* basePath, const char* relativePath) {
  if (relativePath == nullptr || relativePath[0] == '\0' || basePath[0] == '\0') {
    return false;
  }
  // First look at what is there: up to the first missing component, each
  // must be a plain directory, or nothing at all is created.
  bool missing = false;
  const bool plain = EachPrefix(basePath, relativePath, [&missing](const char* prefix) {
    const DWORD attributes = GetFileAttributesA(prefix);
    missing = missing || attributes == INVALID_FILE_ATTRIBUTES;
    return missing || IsPlainDirectory(attributes);
  });
  if (!plain) {
    return false;
  }
  // Then create what is missing; a component that appears meanwhile as
  // anything but a plain directory stops the walk.
  return EachPrefix(basePath, relativePath, [](const char* prefix) {
    CreateDirectoryA(prefix, nullptr);
    return IsPlainDirectory(GetFileAttributesA(prefix));
  });
}

bool ResolveTarget(const char* basePath, const char* target, char* full) {
  if (target == nullptr) {
    return false;
  }
  if (basePath[0] == '\0' || !ZipIsContainedPath(target)) {
    return JoinPrefix(full, "", target, std::strlen(target));
  }
  const int last = LastSeparator(target);
  if (last > 0) {
    char directory[MAX_PATH];
    if (!JoinPrefix(directory, "", target, static_cast<size_t>(last)) ||
        !CreateDirectoryChain(basePath, directory)) {
      return false;
    }
  }
  return JoinPrefix(full, basePath, target, std::strlen(target));
}

bool MayReplace(const char* full) {
  const DWORD attributes = GetFileAttributesA(full);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return true;
  }
  if ((attributes & (kNotPlain | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return false;
  }
  // The open that would have replaced it in place, without its truncation:
  // refused for a file open elsewhere without sharing, a read-only file, or
  // (where the system has them) a link or a special file.
  const HANDLE probe = CreateFileA(full, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    return false;
  }
  const bool disk = GetFileType(probe) == FILE_TYPE_DISK;
  CloseHandle(probe);
  return disk;
}
