// The tests' own file calls on Linux, over POSIX and the layer's handles.
#include "tests/support/TestFileCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const int64_t kUnixEpochTicks = 116444736000000000LL;  // 1970-01-01 as a FILETIME

// '\' separates path components as well as '/', as in the layer.
std::string PosixPath(LPCSTR name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') {
      c = '/';
    }
  }
  return path;
}

void FileTimeOf(const timespec& stamp, LPFILETIME time) {
  // Callers of GetFileTime may pass null for a time they do not want.
  if (time == nullptr) {
    return;
  }
  // A tick is 100 ns: 1 s and 500 ns after 1970 make 10000000 + 5 ticks on top of the epoch.
  const uint64_t ticks = static_cast<uint64_t>(int64_t(stamp.tv_sec) * 10000000 +
                                               stamp.tv_nsec / 100 + kUnixEpochTicks);
  time->dwLowDateTime = static_cast<DWORD>(ticks);
  time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

}  // namespace

BOOL CreatePipe(LPHANDLE readPipe, LPHANDLE writePipe, LPSECURITY_ATTRIBUTES /*security*/,
                DWORD /*size*/) {
  int fds[2];
  // O_CLOEXEC keeps both ends out of programs started by exec. On failure the caller's handles are
  // left untouched.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return FALSE;
  }
  *readPipe = LinuxHandleOf(fds[0]);
  *writePipe = LinuxHandleOf(fds[1]);
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path) {
  // Null is ruled out first, because PosixPath builds a std::string from the pointer.
  return path != nullptr && rmdir(PosixPath(path).c_str()) == 0 ? TRUE : FALSE;
}

BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME access, LPFILETIME write) {
  struct stat info;
  const int fd = LinuxDescriptorOf(file);
  if (fd < 0 || fstat(fd, &info) != 0) {
    return FALSE;
  }
  FileTimeOf(info.st_mtim, creation);  // no creation time: the last write stands in
  FileTimeOf(info.st_atim, access);
  FileTimeOf(info.st_mtim, write);
  return TRUE;
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  return path != nullptr && chdir(PosixPath(path).c_str()) == 0 ? TRUE : FALSE;
}

DWORD GetTempPathA(DWORD capacity, LPSTR buffer) {
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || dir[0] == '\0') {
    dir = "/tmp";
  }
  const DWORD length = static_cast<DWORD>(std::strlen(dir));
  // The fallback above leaves at least one character in dir, so length - 1 cannot wrap.
  const bool slash = dir[length - 1] == '/';
  const DWORD total = length + (slash ? 0 : 1);
  // The size returned on failure counts the terminator, the length returned on success does not.
  // For /tmp total is 5: capacity 5 returns 6, capacity 6 returns 5 with /tmp/ in the buffer.
  if (buffer == nullptr || total + 1 > capacity) {
    return total + 1;
  }
  std::memcpy(buffer, dir, length);
  // When dir already ends in a slash, total equals length and the terminator overwrites this one.
  buffer[length] = '/';
  buffer[total] = '\0';
  return total;
}
