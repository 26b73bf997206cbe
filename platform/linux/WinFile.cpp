// Files and handles over POSIX descriptors.  A HANDLE holds (descriptor + 1)
// * 4, like the multiples of 4 that Windows hands out, so that neither null
// nor INVALID_HANDLE_VALUE can be mistaken for a descriptor.
#include "platform/linux/WinFile.h"

#include "platform/linux/WinShareTable.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int64_t kUnixEpochTicks = 116444736000000000LL;  // 1970-01-01 as a FILETIME

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd + 1) * 4); }

int DescriptorOf(HANDLE handle) {
  const intptr_t value = reinterpret_cast<intptr_t>(handle);
  if (value <= 0 || value % 4 != 0 || value / 4 - 1 > INT_MAX) {
    return -1;
  }
  return static_cast<int>(value / 4 - 1);
}

// A Windows path as a POSIX one ('\' separates as well as '/'), held in the
// object: the file calls allocate nothing, so they cannot fail for want of
// memory.  Not ok for a null or over-long name.
class CPosixPath {
 public:
  explicit CPosixPath(LPCSTR name) {
    m_path[0] = '\0';
    m_ok = name != nullptr && std::strlen(name) < sizeof(m_path);
    for (size_t i = 0; m_ok; ++i) {
      m_path[i] = name[i] == '\\' ? '/' : name[i];
      if (name[i] == '\0') {
        break;
      }
    }
  }
  bool ok() const { return m_ok; }
  const char* c_str() const { return m_path; }

 private:
  char m_path[PATH_MAX];
  bool m_ok;
};

// Nothing is truncated by open() itself: the kind of file and the share
// modes are checked first (see Truncates).  O_NONBLOCK keeps a FIFO from
// blocking the open until its other end appears.
int OpenFlags(DWORD access, DWORD disposition, DWORD attributes) {
  int flags = O_CLOEXEC | O_NONBLOCK;
  if ((attributes & FILE_FLAG_OPEN_REPARSE_POINT) != 0) {
    flags |= O_NOFOLLOW;
  }
  const bool read = (access & GENERIC_READ) != 0;
  const bool write = (access & GENERIC_WRITE) != 0;
  flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  switch (disposition) {
    case CREATE_NEW:
      return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      return flags | O_CREAT;
    default:
      return flags;
  }
}

bool Truncates(DWORD disposition) {
  return disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
}

// A regular file that the share modes let us have; anything else is closed.
bool AdmitOpen(int fd, DWORD access, DWORD share) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return false;
  }
  return ShareTableAdd(fd, info.st_dev, info.st_ino, access, share);
}

// Whether the file at `path` (not following a link) may be renamed or
// deleted: true when it does not exist or no open here forbids it.
bool DeleteShared(const char* path) {
  struct stat info;
  return lstat(path, &info) != 0 || ShareTableAllowsDelete(info.st_dev, info.st_ino);
}

// Windows replaces no file that is open, whatever its share mode.
bool Replaceable(const char* path) {
  struct stat info;
  return lstat(path, &info) != 0 || !ShareTableIsOpen(info.st_dev, info.st_ino);
}

// A time to set: null, and (as in Windows) a time of 0 or of all ones,
// leave the file's time as it is.
timespec TimespecOf(const FILETIME* time) {
  timespec stamp;
  const uint64_t value =
      time == nullptr ? 0 : uint64_t(time->dwHighDateTime) << 32 | time->dwLowDateTime;
  if (value == 0 || value == ~uint64_t(0)) {
    stamp.tv_sec = 0;
    stamp.tv_nsec = UTIME_OMIT;
    return stamp;
  }
  const int64_t ticks = static_cast<int64_t>(value) - kUnixEpochTicks;
  int64_t seconds = ticks / 10000000;
  int64_t rest = ticks % 10000000;
  if (rest < 0) {
    rest += 10000000;
    seconds -= 1;
  }
  stamp.tv_sec = static_cast<time_t>(seconds);
  stamp.tv_nsec = static_cast<long>(rest * 100);
  return stamp;
}

}  // namespace

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES /*security*/,
                   DWORD disposition, DWORD flags, HANDLE /*templateFile*/) {
  const CPosixPath path(name);
  if (!path.ok()) {
    return INVALID_HANDLE_VALUE;
  }
  const mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  int fd;
  do {
    fd = open(path.c_str(), OpenFlags(access, disposition, flags), mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return INVALID_HANDLE_VALUE;
  }
  // POSIX opens a directory for reading; Windows opens no directory as a
  // file (not without a flag that nothing here passes).
  if (!AdmitOpen(fd, access, share)) {
    close(fd);
    return INVALID_HANDLE_VALUE;
  }
  const int status = fcntl(fd, F_GETFL);
  if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
      (Truncates(disposition) && ftruncate(fd, 0) != 0)) {
    ShareTableRemove(fd);
    close(fd);
    return INVALID_HANDLE_VALUE;
  }
  return HandleOf(fd);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED /*overlapped*/) {
  if (done != nullptr) {
    *done = 0;
  }
  const int fd = DescriptorOf(file);
  if (fd < 0) {
    return FALSE;
  }
  ssize_t got;
  do {
    got = read(fd, buffer, count);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    return FALSE;
  }
  if (done != nullptr) {
    *done = static_cast<DWORD>(got);
  }
  return TRUE;
}

// Writing to a pipe whose reader is gone raises SIGPIPE, which ends the
// process; Windows only lets such a WriteFile fail.  The signal is held back
// for the write, and one that the write raised is taken off again.  A
// regular file opened here raises no such signal: its writes are left
// alone, spared the three calls of the mask.
class CPipeSignalBlock {
 public:
  explicit CPipeSignalBlock(bool needed) {
    if (!needed) {
      return;
    }
    sigemptyset(&m_pipe);
    sigaddset(&m_pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    m_wasPending = sigismember(&pending, SIGPIPE) == 1;
    m_blocked = pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous) == 0;
  }
  ~CPipeSignalBlock() {
    if (!m_blocked) {
      return;
    }
    if (m_raised && !m_wasPending) {
      const timespec now = {0, 0};
      while (sigtimedwait(&m_pipe, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
  }
  void Raised() { m_raised = true; }

 private:
  sigset_t m_pipe;
  sigset_t m_previous;
  bool m_wasPending = false;
  bool m_blocked = false;
  bool m_raised = false;
};

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD done,
               LPOVERLAPPED /*overlapped*/) {
  if (done != nullptr) {
    *done = 0;
  }
  const int fd = DescriptorOf(file);
  if (fd < 0) {
    return FALSE;
  }
  CPipeSignalBlock block(!ShareTableHolds(fd));
  const char* bytes = static_cast<const char*>(buffer);
  DWORD written = 0;
  while (written < count) {
    const ssize_t put = write(fd, bytes + written, count - written);
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put < 0 && errno == EPIPE) {
      block.Raised();
    }
    if (put <= 0) {
      return FALSE;
    }
    written += static_cast<DWORD>(put);
    if (done != nullptr) {
      *done = written;
    }
  }
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method) {
  const int fd = DescriptorOf(file);
  const int whence = method == FILE_BEGIN     ? SEEK_SET
                     : method == FILE_CURRENT ? SEEK_CUR
                     : method == FILE_END     ? SEEK_END
                                              : -1;
  if (fd < 0 || whence < 0) {
    return INVALID_SET_FILE_POINTER;
  }
  int64_t offset = distance;
  if (distanceHigh != nullptr) {
    offset = static_cast<int64_t>((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance));
  }
  const off_t position = lseek(fd, static_cast<off_t>(offset), whence);
  if (position < 0) {
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh != nullptr) {
    *distanceHigh = static_cast<LONG>(uint64_t(position) >> 32);
  }
  return static_cast<DWORD>(position);
}

DWORD GetFileType(HANDLE file) {
  struct stat info;
  const int fd = DescriptorOf(file);
  if (fd < 0 || fstat(fd, &info) != 0) {
    return FILE_TYPE_UNKNOWN;
  }
  if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) || S_ISBLK(info.st_mode)) {
    return FILE_TYPE_DISK;
  }
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
    return FILE_TYPE_PIPE;
  }
  return S_ISCHR(info.st_mode) ? FILE_TYPE_CHAR : FILE_TYPE_UNKNOWN;
}

HANDLE GetCurrentProcess() {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));  // a pseudo handle, as on Windows
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

BOOL DuplicateHandle(HANDLE /*sourceProcess*/, HANDLE source, HANDLE /*targetProcess*/,
                     LPHANDLE target, DWORD /*access*/, BOOL /*inherit*/, DWORD options) {
  const int fd = DescriptorOf(source);
  if (fd < 0 || target == nullptr) {
    return FALSE;
  }
  // Like a duplicated Windows handle, the copy shares the file position.
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy >= 0) {
    ShareTableCopy(fd, copy);
  }
  if ((options & DUPLICATE_CLOSE_SOURCE) != 0) {
    ShareTableRemove(fd);
    close(fd);
  }
  if (copy < 0) {
    return FALSE;
  }
  *target = HandleOf(copy);
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  const int fd = DescriptorOf(handle);
  if (fd < 0) {
    return FALSE;
  }
  ShareTableRemove(fd);
  return close(fd) == 0 ? TRUE : FALSE;
}

DWORD GetCurrentDirectoryA(DWORD capacity, LPSTR buffer) {
  char path[PATH_MAX];
  if (getcwd(path, sizeof(path)) == nullptr) {
    return 0;
  }
  const DWORD length = static_cast<DWORD>(std::strlen(path));
  if (buffer == nullptr || length + 1 > capacity) {
    return length + 1;  // the size needed, terminator included
  }
  std::memcpy(buffer, path, length + 1);
  return length;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES /*security*/) {
  const CPosixPath posix(path);
  return posix.ok() && mkdir(posix.c_str(), 0777) == 0 ? TRUE : FALSE;
}

BOOL SetFileTime(HANDLE file, const FILETIME* /*creation*/, const FILETIME* access,
                 const FILETIME* write) {
  // Linux file systems keep no settable creation time.
  const int fd = DescriptorOf(file);
  const timespec times[2] = {TimespecOf(access), TimespecOf(write)};
  return fd >= 0 && futimens(fd, times) == 0 ? TRUE : FALSE;
}

int LinuxDescriptorOf(HANDLE handle) { return DescriptorOf(handle); }

BOOL DeleteFileA(LPCSTR name) {
  const CPosixPath posix(name);
  return posix.ok() && DeleteShared(posix.c_str()) && unlink(posix.c_str()) == 0 ? TRUE : FALSE;
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags) {
  const CPosixPath from(existing);
  const CPosixPath to(newName);
  if (!from.ok() || !to.ok() || !DeleteShared(from.c_str()) || !Replaceable(to.c_str())) {
    return FALSE;
  }
  struct stat info;
  if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 && lstat(to.c_str(), &info) == 0) {
    return FALSE;
  }
  return rename(from.c_str(), to.c_str()) == 0 ? TRUE : FALSE;
}

BOOL SetFileAttributesA(LPCSTR name, DWORD attributes) {
  const CPosixPath posix(name);
  struct stat info;
  if (!posix.ok() || stat(posix.c_str(), &info) != 0) {
    return FALSE;
  }
  const mode_t mode =
      (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? info.st_mode & ~0222 : info.st_mode | 0200;
  return chmod(posix.c_str(), mode & 07777) == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributesA(LPCSTR name) {
  const CPosixPath posix(name);
  return posix.ok() ? LinuxAttributesAt(AT_FDCWD, posix.c_str()) : INVALID_FILE_ATTRIBUTES;
}

DWORD LinuxAttributesAt(int folder, const char* name) {
  struct stat info;
  if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return INVALID_FILE_ATTRIBUTES;
  }
  if (S_ISLNK(info.st_mode)) {
    // Windows marks a link to a directory as a directory too.
    struct stat target;
    const bool directory = fstatat(folder, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    return FILE_ATTRIBUTE_REPARSE_POINT | (directory ? FILE_ATTRIBUTE_DIRECTORY : 0);
  }
  if (S_ISDIR(info.st_mode)) {
    return FILE_ATTRIBUTE_DIRECTORY;
  }
  if (!S_ISREG(info.st_mode)) {
    return FILE_ATTRIBUTE_DEVICE;
  }
  return (info.st_mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

HANDLE LinuxHandleOf(int descriptor) {
  return descriptor < 0 ? INVALID_HANDLE_VALUE : HandleOf(descriptor);
}
