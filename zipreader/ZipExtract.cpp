#include "zipreader/ZipExtract.h"

#include "zipreader/ZipMemberReader.h"

#include <cstring>

namespace {

const DWORD kCopySize = 16384;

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

// Copies the first `count` bytes of `path` into `out` (MAX_PATH bytes).
bool CopyPrefix(char* out, const char* path, size_t count) {
  if (count >= MAX_PATH) {
    return false;
  }
  std::memcpy(out, path, count);
  out[count] = '\0';
  return true;
}

// Creates the directory part of a target file name, if it is contained.
void CreateTargetDirectories(const char* basePath, const char* target) {
  if (target == nullptr) {
    return;  // CreateFileA then fails: ZipFileNotOpened
  }
  const int last = LastSeparator(target);
  char directory[MAX_PATH];
  if (last > 0 && CopyPrefix(directory, target, static_cast<size_t>(last)) &&
      IsContainedPath(directory)) {
    CreateDirectoryChain(basePath, directory);
  }
}

// The output of a file extraction: the caller's handle, or the named file
// created (after its directories) with the member's attributes.
HANDLE OpenOutput(const char* basePath, const ZipMemberInfo& info, void* target, int32_t kind) {
  if (kind != ZipIoFileName) {
    return target;
  }
  const char* name = static_cast<const char*>(target);
  CreateTargetDirectories(basePath, name);
  return CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, info.attributes, nullptr);
}

// Reads the current member through and writes it out piece by piece; false
// when reading, writing or the CRC-32 check fails.
bool CopyMember(ZipArchiveState* state, HANDLE output) {
  BeginMemberRead(state);
  BYTE buffer[kCopySize];
  bool failed = false;
  for (;;) {
    const int32_t count = ReadMemberData(state, buffer, kCopySize);
    if (count <= 0) {
      failed = count < 0;
      break;
    }
    DWORD written = 0;
    if (!WriteFile(output, buffer, static_cast<DWORD>(count), &written, nullptr)) {
      failed = true;
      break;
    }
  }
  // The CRC-32 is known once the read ends; a mismatch is a failure too.
  return EndMemberRead(state) != ReaderCrcMismatch && !failed;
}

// Gives a complete disk file the member's times; closes a file we created.
void FinishOutput(const ZipMemberInfo& info, HANDLE output, int32_t kind, bool copied) {
  if (copied && GetFileType(output) == FILE_TYPE_DISK) {
    SetFileTime(output, &info.creationTime, &info.accessTime, &info.modificationTime);
  }
  if (kind == ZipIoFileName) {
    CloseHandle(output);
  }
}

}  // namespace

bool IsContainedPath(const char* path) {
  if (IsSeparator(path[0]) || std::strchr(path, ':') != nullptr) {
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

void CreateDirectoryChain(const char* basePath, const char* relativePath) {
  if (relativePath == nullptr || relativePath[0] == '\0' || basePath[0] == '\0') {
    return;
  }
  const int last = LastSeparator(relativePath);
  char parent[MAX_PATH];
  if (last > 0 && CopyPrefix(parent, relativePath, static_cast<size_t>(last))) {
    CreateDirectoryChain(basePath, parent);
  }
  const size_t baseLength = std::strlen(basePath);
  const size_t length = std::strlen(relativePath);
  char full[MAX_PATH];
  if (baseLength + length >= MAX_PATH) {
    return;
  }
  std::memcpy(full, basePath, baseLength);
  std::memcpy(full + baseLength, relativePath, length + 1);
  CreateDirectoryA(full, nullptr);
}

ZipStatus ZipArchive::Extract(int32_t index, void* target, DWORD length, int32_t kind) {
  if (state == nullptr || (kind != ZipIoHandle && kind != ZipIoFileName && kind != ZipIoMemory)) {
    return ZipInvalidArgument;
  }
  if (kind == ZipIoMemory) {
    return ExtractToMemory(index, target, length);
  }
  return ExtractToFile(index, target, kind);
}

ZipStatus ZipArchive::ExtractToMemory(int32_t index, void* target, DWORD length) {
  if (target == nullptr && length > 0) {
    EndOpenMember();
    return ZipInvalidArgument;
  }
  if (index != openMemberIndex) {
    EndOpenMember();
    if (index < 0 || DWORD(index) >= state->memberCount) {
      return ZipInvalidArgument;
    }
    // A member that cannot be reached or opened makes the read below fail.
    if (PositionOnMember(state, index)) {
      BeginMemberRead(state);
    }
    openMemberIndex = index;
  }
  const int32_t result = ReadMemberData(state, target, length);
  if (result > 0) {
    return ZipDataPending;
  }
  const int32_t end = EndMemberRead(state);
  openMemberIndex = -1;
  // A member whose data fails its CRC-32 is no success.
  return result == 0 && end != ReaderCrcMismatch ? ZipSuccess : ZipInflateError;
}

ZipStatus ZipArchive::ExtractToFile(int32_t index, void* target, int32_t kind) {
  EndOpenMember();
  if (index < 0 || DWORD(index) >= state->memberCount) {
    return ZipInvalidArgument;
  }
  if (!PositionOnMember(state, index)) {
    return ZipMemberDamaged;
  }
  ZipMemberInfo info;
  const ZipStatus described = GetMember(index, &info);
  if (described != ZipSuccess) {
    return described;
  }
  if ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    if (kind == ZipIoFileName && IsContainedPath(info.name)) {
      CreateDirectoryChain(basePath, info.name);
    }
    return ZipSuccess;
  }
  const HANDLE output = OpenOutput(basePath, info, target, kind);
  if (output == INVALID_HANDLE_VALUE) {
    return ZipFileNotOpened;
  }
  const bool copied = CopyMember(state, output);
  FinishOutput(info, output, kind, copied);
  return copied ? ZipSuccess : ZipWriteError;
}
