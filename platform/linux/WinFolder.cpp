// Held folders over POSIX directory descriptors: every call is relative to
// a descriptor (openat, mkdirat, renameat, linkat, unlinkat, fstatat), and
// no link is followed below the folder first opened.  A new file can be
// made without a name (O_TMPFILE) and linked into place once complete.  An HFOLDER holds
// (descriptor + 1); a descriptor is closed as soon as its child is open,
// since a descriptor keeps naming its folder wherever it moves.
#include "platform/Folder.h"

#include "platform/FolderSeams.h"
#include "platform/linux/WinShareTable.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

HFOLDER FolderOf(int fd) { return reinterpret_cast<HFOLDER>(static_cast<intptr_t>(fd) + 1); }

int DescriptorOfFolder(HFOLDER folder) {
  const intptr_t value = reinterpret_cast<intptr_t>(folder);
  return value <= 0 || value - 1 > INT_MAX ? -1 : static_cast<int>(value - 1);
}

// One component as a terminated name: no separator, no ".", "..", nor an
// empty or over-long name.
class CComponent {
 public:
  CComponent(const char* name, size_t length) {
    m_ok = name != nullptr && length > 0 && length <= NAME_MAX &&
           std::memchr(name, '\0', length) == nullptr &&
           std::memchr(name, '/', length) == nullptr &&
           std::memchr(name, '\\', length) == nullptr && !(length == 1 && name[0] == '.') &&
           !(length == 2 && name[0] == '.' && name[1] == '.');
    if (m_ok) {
      std::memcpy(m_name, name, length);
      m_name[length] = '\0';
    }
  }
  explicit CComponent(const char* name)
      : CComponent(name, name == nullptr ? 0 : std::strlen(name)) {}
  bool ok() const { return m_ok; }
  const char* c_str() const { return m_name; }

 private:
  char m_name[NAME_MAX + 1];
  bool m_ok;
};

template <typename Call>
int Interrupted(Call call) {
  int result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

int OpenDirectoryBelow(int parent, const char* name) {
  return Interrupted(
      [&] { return openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
}

// A file open here that the share modes of this process's other opens
// allow; anything else is closed and refused.
HANDLE AdmitFile(int fd, DWORD access, DWORD share) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      !ShareTableAdd(fd, info.st_dev, info.st_ino, access, share)) {
    close(fd);
    return INVALID_HANDLE_VALUE;
  }
  const int status = fcntl(fd, F_GETFL);
  if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ShareTableRemove(fd);
    close(fd);
    return INVALID_HANDLE_VALUE;
  }
  return LinuxHandleOf(fd);
}

// A file this layer has just made under a name: a regular file opened
// without O_NONBLOCK, so only the share table needs to know it, and at
// once, since the name may be opened by another thread from now on.
HANDLE AdmitNewFile(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !ShareTableAdd(fd, info.st_dev, info.st_ino, GENERIC_WRITE, 0)) {
    close(fd);
    return INVALID_HANDLE_VALUE;
  }
  return LinuxHandleOf(fd);
}

mode_t ModeOf(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
}

std::atomic<FolderRenameFault> g_renameFault{nullptr};
std::atomic<void*> g_renameFaultContext{nullptr};
std::atomic<bool> g_unnamedRefused{false};
std::atomic<bool> g_linkByDescriptorRefused{false};

// Whether a descriptor can be named through /proc/self/fd, which is how a
// file without a name is linked into a folder without privileges.
bool CanLinkDescriptors() {
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can;
}

int Renamed(int parent, const char* from, const char* to) {
  const FolderRenameFault fault = g_renameFault.load();
  const long forced = fault == nullptr ? 0 : fault(g_renameFaultContext.load());
  if (forced != 0) {
    errno = static_cast<int>(forced);
    return -1;
  }
  return renameat(parent, from, parent, to);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

HFOLDER FolderOpen(const char* path) {
  if (path == nullptr || path[0] == '\0' || std::strlen(path) >= PATH_MAX) {
    return nullptr;
  }
  char posix[PATH_MAX];
  size_t length = 0;
  for (; path[length] != '\0'; ++length) {
    posix[length] = path[length] == '\\' ? '/' : path[length];
  }
  while (length > 1 && posix[length - 1] == '/') {
    --length;
  }
  posix[length] = '\0';
  const int fd = Interrupted([&] { return open(posix, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  return fd < 0 ? nullptr : FolderOf(fd);
}

// Names are bytes here, whatever their kind.
HFOLDER FolderOpenName(const char* path, FolderNameKind /*kind*/) { return FolderOpen(path); }

HFOLDER FolderDescend(HFOLDER folder, const char* name, size_t length, BOOL create,
                      FolderNameKind /*kind*/) {
  const int parent = DescriptorOfFolder(folder);
  const CComponent component(name, length);
  if (parent < 0 || !component.ok()) {
    return nullptr;
  }
  int fd = OpenDirectoryBelow(parent, component.c_str());
  if (fd < 0 && errno == ENOENT && create) {
    // Another creator may win the race: what is there is then opened, and
    // checked, like anything that was there before.
    if (mkdirat(parent, component.c_str(), 0777) == 0 || errno == EEXIST) {
      fd = OpenDirectoryBelow(parent, component.c_str());
    }
  }
  if (fd < 0) {
    return nullptr;  // missing, or a link (ELOOP), a file (ENOTDIR), ...
  }
  close(parent);
  return FolderOf(fd);
}

void FolderClose(HFOLDER folder) {
  const int fd = DescriptorOfFolder(folder);
  if (fd >= 0) {
    close(fd);
  }
}

HANDLE FolderCreateFile(HFOLDER folder, const char* name, DWORD attributes,
                        FolderNameKind /*kind*/) {
  const int parent = DescriptorOfFolder(folder);
  const CComponent component(name);
  if (parent < 0 || !component.ok()) {
    return INVALID_HANDLE_VALUE;
  }
  const int fd = Interrupted([&] {
    return openat(parent, component.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  ModeOf(attributes));
  });
  if (fd < 0) {
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE file = AdmitNewFile(fd);
  if (file == INVALID_HANDLE_VALUE) {
    unlinkat(parent, component.c_str(), 0);
  }
  return file;
}

HANDLE FolderCreateUnnamedFile(HFOLDER folder, DWORD attributes) {
  const int parent = DescriptorOfFolder(folder);
  if (parent < 0 || g_unnamedRefused.load() || !CanLinkDescriptors()) {
    return INVALID_HANDLE_VALUE;
  }
  // EOPNOTSUPP (or EISDIR, from kernels before O_TMPFILE) where the file
  // system has none.
  const int fd = Interrupted(
      [&] { return openat(parent, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, ModeOf(attributes)); });
  if (fd < 0) {
    return INVALID_HANDLE_VALUE;
  }
  // Nothing else can open a file without a name: the share table reads
  // who it is only if something is compared with it, which spares the
  // fstat of nearly every new file.
  if (!ShareTableAddUnnamed(fd, GENERIC_WRITE, 0)) {
    close(fd);
    return INVALID_HANDLE_VALUE;
  }
  return LinuxHandleOf(fd);
}

BOOL FolderLinkFile(HFOLDER folder, HANDLE file, const char* name, FolderNameKind /*kind*/) {
  const int parent = DescriptorOfFolder(folder);
  const int fd = LinuxDescriptorOf(file);
  const CComponent component(name);
  if (parent < 0 || fd < 0 || !component.ok()) {
    return FALSE;
  }
  // linkat fails with EEXIST rather than replace anything under the name.
  // The descriptor itself (AT_EMPTY_PATH) is the cheaper way, which the
  // kernel allows a process with CAP_DAC_READ_SEARCH, and since 6.10 the
  // opener of the file; elsewhere it says ENOENT and the file is named
  // through /proc/self/fd from then on.
  static std::atomic<bool> byDescriptor(true);
  if (byDescriptor.load(std::memory_order_relaxed) && !g_linkByDescriptorRefused.load()) {
    if (linkat(fd, "", parent, component.c_str(), AT_EMPTY_PATH) == 0) {
      return TRUE;
    }
    if (errno != ENOENT && errno != EPERM) {
      return FALSE;
    }
    byDescriptor.store(false, std::memory_order_relaxed);
  }
  char path[32];
  std::snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
  return linkat(AT_FDCWD, path, parent, component.c_str(), AT_SYMLINK_FOLLOW) == 0 ? TRUE : FALSE;
}

BOOL FolderKeepFile(HANDLE file, DWORD /*attributes*/, const FILETIME* creation,
                    const FILETIME* access, const FILETIME* write) {
  // The mode was given at creation; times are one call.
  return SetFileTime(file, creation, access, write);
}

BOOL FolderRemoveFile(HFOLDER folder, HANDLE file, const char* name, FolderNameKind /*kind*/) {
  const int parent = DescriptorOfFolder(folder);
  const int fd = LinuxDescriptorOf(file);
  bool removed = name == nullptr;  // a file without a name goes with its descriptor
  if (!removed && parent >= 0 && fd >= 0) {
    const CComponent component(name);
    struct stat held;
    struct stat named;
    removed = component.ok() && fstat(fd, &held) == 0 &&
              fstatat(parent, component.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
              SameFile(held, named) && unlinkat(parent, component.c_str(), 0) == 0;
  }
  CloseHandle(file);
  return removed ? TRUE : FALSE;
}

BOOL FolderRandomBytes(void* bytes, DWORD size) {
  char* next = static_cast<char*>(bytes);
  for (DWORD left = size; left > 0;) {
    const ssize_t got = getrandom(next, left, 0);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return FALSE;
    }
    next += got;
    left -= static_cast<DWORD>(got);
  }
  return TRUE;
}

void FolderSetRenameFault(FolderRenameFault fault, void* context) {
  g_renameFaultContext.store(context);
  g_renameFault.store(fault);
}

void FolderSetUnnamedFilesRefused(bool refused) { g_unnamedRefused.store(refused); }

void FolderSetLinkByDescriptorRefused(bool refused) { g_linkByDescriptorRefused.store(refused); }

HANDLE FolderOpenFile(HFOLDER folder, const char* name, DWORD access, DWORD share,
                      FolderNameKind /*kind*/) {
  const int parent = DescriptorOfFolder(folder);
  const CComponent component(name);
  if (parent < 0 || !component.ok()) {
    return INVALID_HANDLE_VALUE;
  }
  const bool read = (access & GENERIC_READ) != 0;
  const bool write = (access & GENERIC_WRITE) != 0;
  const int mode = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  // O_NONBLOCK keeps a FIFO without a writer from blocking the open.
  const int fd = Interrupted([&] {
    return openat(parent, component.c_str(), mode | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  });
  return fd < 0 ? INVALID_HANDLE_VALUE : AdmitFile(fd, access, share);
}

DWORD FolderGetAttributes(HFOLDER folder, const char* name, FolderNameKind /*kind*/) {
  const int parent = DescriptorOfFolder(folder);
  const CComponent component(name);
  return parent < 0 || !component.ok() ? INVALID_FILE_ATTRIBUTES
                                       : LinuxAttributesAt(parent, component.c_str());
}

BOOL FolderMoveFile(HFOLDER folder, HANDLE file, const char* from, const char* to,
                    FolderNameKind /*kind*/) {
  const int parent = DescriptorOfFolder(folder);
  const int fd = LinuxDescriptorOf(file);
  const CComponent source(from);
  const CComponent target(to);
  struct stat held;
  struct stat moved;
  if (parent < 0 || fd < 0 || !source.ok() || !target.ok() || fstat(fd, &held) != 0 ||
      fstatat(parent, source.c_str(), &moved, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(held, moved)) {
    return FALSE;  // not the file this handle made
  }
  // Windows replaces no file that is open, whatever its share mode.
  struct stat replaced;
  if (fstatat(parent, target.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0 &&
      ShareTableIsOpen(replaced.st_dev, replaced.st_ino)) {
    return FALSE;
  }
  return Renamed(parent, source.c_str(), target.c_str()) == 0 ? TRUE : FALSE;
}
