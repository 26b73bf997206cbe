#include "zipreader/ZipReplacement.h"

#include <cstdio>
#include <cstring>

namespace {

// Names are tried in turn; another process (or a leftover) may hold one.
const int kNameAttempts = 64;
DWORD g_nextName = 0;

// The directory part of `target`, separator included; 0 when it has none.
size_t DirectoryLength(const char* target) {
  size_t length = 0;
  for (size_t i = 0; target[i] != '\0'; ++i) {
    if (target[i] == '/' || target[i] == '\\') {
      length = i + 1;
    }
  }
  return length;
}

bool TemporaryName(const char* target, DWORD number, char* name) {
  const size_t directory = DirectoryLength(target);
  char file[32];
  std::snprintf(file, sizeof(file), "~zip%08lx.tmp", static_cast<unsigned long>(number));
  const size_t fileLength = std::strlen(file);
  if (directory + fileLength >= MAX_PATH) {
    return false;
  }
  std::memcpy(name, target, directory);
  std::memcpy(name + directory, file, fileLength + 1);
  return true;
}

void RemoveTemporary(const char* name) {
  // A read-only file cannot be deleted on Windows.
  SetFileAttributesA(name, FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(name);
}

}  // namespace

bool BeginReplacement(const char* target, DWORD attributes, ZipReplacement* replacement) {
  replacement->target = target;
  replacement->handle = INVALID_HANDLE_VALUE;
  const DWORD seed = GetCurrentProcessId() << 16;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (!TemporaryName(target, seed + g_nextName++, replacement->temporary)) {
      return false;
    }
    // CREATE_NEW never opens what is there, a link included.
    replacement->handle = CreateFileA(replacement->temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      attributes, nullptr);
    if (replacement->handle != INVALID_HANDLE_VALUE) {
      return true;
    }
    if (GetFileAttributesA(replacement->temporary) == INVALID_FILE_ATTRIBUTES) {
      return false;  // not a name taken: the directory refuses new files
    }
  }
  return false;
}

bool CommitReplacement(ZipReplacement* replacement) {
  CloseHandle(replacement->handle);
  replacement->handle = INVALID_HANDLE_VALUE;
  if (MoveFileExA(replacement->temporary, replacement->target, MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  RemoveTemporary(replacement->temporary);
  return false;
}

void DiscardReplacement(ZipReplacement* replacement) {
  CloseHandle(replacement->handle);
  replacement->handle = INVALID_HANDLE_VALUE;
  RemoveTemporary(replacement->temporary);
}
