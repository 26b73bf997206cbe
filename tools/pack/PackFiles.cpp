#include "tools/pack/PackFiles.h"

#include "tools/pack/PackNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool ReadAll(int fd, ZipBytes& bytes) {
  unsigned char chunk[65536];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof(chunk));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return false;
    }
    if (got == 0) {
      return true;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

bool WriteAll(int fd, const ZipBytes& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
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
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = PackSystemError(path);
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    error = path + ": is a folder, not a file";
    return false;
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
  const mode_t mode = privateMode ? 0600 : 0666;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) {
    error = PackSystemError(path);
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  if (!ok) {
    error = PackSystemError(path);
  }
  if (close(fd) != 0 && ok) {
    error = PackSystemError(path);
    ok = false;
  }
  return ok;
}
