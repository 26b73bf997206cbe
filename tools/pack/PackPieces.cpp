/*
 * Fetches one stretch of a file into the caller's buffer and makes sure the file still has the
 * size the caller expects. PackReadPiece opens and closes the descriptor, ReadOpen does the checks
 * in between, and ReadUpTo gathers short reads into one full count. No state outlives a call, so
 * pieces can be read in any order.
 */
#include "tools/pack/PackPieces.h"

#include "tools/pack/PackFiles.h"
#include "tools/pack/PackNames.h"
#include "tools/pack/PackPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>

namespace {

#ifdef _WIN32
int64_t SeekTo(int fd, uint64_t offset) {
  return _lseeki64(fd, static_cast<int64_t>(offset), SEEK_SET);
}
#else
int64_t SeekTo(int fd, uint64_t offset) { return lseek(fd, static_cast<off_t>(offset), SEEK_SET); }
#endif

// Reads up to `length` bytes; the count read, or -1 on a failure.
int64_t ReadUpTo(int fd, unsigned char* into, size_t length) {
  size_t done = 0;
  while (done < length) {
    // At most 1 MiB a call: Windows takes the count as an unsigned int.
    const size_t want = std::min<size_t>(length - done, 1 << 20);
    const int got = static_cast<int>(read(fd, into + done, static_cast<unsigned>(want)));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return -1;
    }
    if (got == 0) {
      break;
    }
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

bool ReadOpen(int fd, const std::string& path, uint64_t offset, size_t length, bool atEnd,
              unsigned char* into, std::string& error) {
  struct stat info;
  // POSIX lets a folder be opened for reading and fails only the read; testing here gives a
  // plainer message.
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    error = PackShownName(path) + ": is a folder, not a file";
    return false;
  }
  if (offset > 0 && SeekTo(fd, offset) < 0) {
    error = PackSystemError(path);
    return false;
  }
  const int64_t got = ReadUpTo(fd, into, length);
  unsigned char beyond;
  // One byte is asked for past the piece, and only after a full read: with length 10 and a file
  // grown to 12, got is 10 and more is 1, which counts as a change of size.
  const int64_t more = got == static_cast<int64_t>(length) && atEnd ? ReadUpTo(fd, &beyond, 1) : 0;
  if (got < 0 || more < 0) {
    error = PackSystemError(path);
    return false;
  }
  if (got != static_cast<int64_t>(length) || more != 0) {
    error = PackShownName(path) + ": changed size while it was packed";
    return false;
  }
  return true;
}

}  // namespace

bool PackReadPiece(const std::string& path, uint64_t offset, size_t length, bool atEnd,
                   unsigned char* into, std::string& error) {
  const int fd = PackOpenForReading(path);
  if (fd < 0) {
    error = PackSystemError(path);
    return false;
  }
  const bool ok = ReadOpen(fd, path, offset, length, atEnd, into, error);
  // ReadOpen has made its error text by now, so close cannot spoil the errno behind it.
  close(fd);
  return ok;
}
