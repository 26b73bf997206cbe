#include "tools/pack/PackFiles.h"

#include "embedded/SealCrypto.h"
#include "tools/pack/PackNames.h"
#include "tools/pack/PackPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <utime.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <sys/utime.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool ReadAll(int fd, ZipBytes& bytes) {
  unsigned char chunk[65536];
  for (;;) {
    const int got = static_cast<int>(read(fd, chunk, sizeof(chunk)));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      // The chunk may hold a pass phrase or plain text.
      SealWipe(chunk, sizeof(chunk));
      return got == 0;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

}  // namespace

int PackOpenPartial(const std::string& path, int mode, std::string& partial) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    partial = path + ".partial-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const int fd = PackOpenNew(partial, mode);
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  return -1;
}

namespace {

bool WriteAll(int fd, const ZipBytes& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // At most 1 MiB a call: Windows takes the count as an unsigned int.
    const size_t want = std::min<size_t>(bytes.size() - done, 1 << 20);
    const int put = static_cast<int>(write(fd, bytes.data() + done, static_cast<unsigned>(want)));
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

std::string PackSystemError(const std::string& path) {
  return PackShownName(path) + ": " + std::strerror(errno);
}

bool PackReadFile(const std::string& path, ZipBytes& bytes, std::string& error) {
  bytes.clear();
  const int fd = PackOpenForReading(path);
  if (fd < 0) {
    error = PackSystemError(path);
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    error = PackShownName(path) + ": is a folder, not a file";
    return false;
  }
  // One allocation for the whole file: a vector that grew would leave
  // copies of a plain text behind, unwiped.
  if (info.st_size > 0) {
    bytes.reserve(static_cast<size_t>(info.st_size));
  }
  const bool ok = ReadAll(fd, bytes);
  if (!ok) {
    error = PackSystemError(path);
  }
  close(fd);
  return ok;
}

bool PackWriteFile(const std::string& path, const ZipBytes& bytes, std::string& error,
                   bool privateMode) {
  // Windows knows only the owner's write bit; the folder's rights decide who reads.
  const int mode = privateMode ? S_IRUSR | S_IWUSR : 0666;
  std::string partial;
  const int fd = PackOpenPartial(path, mode, partial);
  if (fd < 0) {
    error = PackSystemError(path);
    return false;
  }
  bool ok = WriteAll(fd, bytes);
#ifndef _WIN32
  // On the disk before the name moves, so that a crash cannot leave an
  // empty file under the output's name.
  ok = ok && fsync(fd) == 0;
#endif
  if (!ok) {
    error = PackSystemError(path);
  }
  if (close(fd) != 0 && ok) {
    error = PackSystemError(path);
    ok = false;
  }
  // PackRename replaces the output in one step, on Windows too.
  if (ok && PackRename(partial, path) != 0) {
    error = PackSystemError(path);
    ok = false;
  }
  if (!ok) {
    const int saved = errno;
    PackRemove(partial);
    errno = saved;
  }
  return ok;
}

void PackSetModified(const std::string& path, int64_t unixTime) {
#ifdef _WIN32
  struct __utimbuf64 times;
  times.actime = unixTime;
  times.modtime = unixTime;
  _wutime64(PackPath(path).c_str(), &times);
#else
  struct utimbuf times;
  times.actime = static_cast<time_t>(unixTime);
  times.modtime = times.actime;
  utime(path.c_str(), &times);
#endif
}
