/*
 * Converts between UTF-8 and UTF-16 and wraps the file calls, so that callers handle paths as
 * UTF-8 strings on Windows and as plain bytes elsewhere. On Windows each path goes through
 * PackFromUtf8 on its way to a wide-character call, and paths coming back go through PackToUtf8.
 * The other branch passes strings on unchanged, without checking that they are UTF-8. Both
 * branches define the same functions, so a change to one usually needs its match in the other.
 */
#include "tools/pack/PackPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#ifdef _WIN32
#include <io.h>
#include <wchar.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>

namespace fs = std::filesystem;

namespace {

const char16_t kReplacement = 0xFFFD;

// Picks the shortest form for `code`, which must not exceed 0x10FFFF. U+20AC takes three bytes:
// 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, which is E2 82 AC. A surrogate is not refused but written as
// three bytes.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, uint32_t code) {
  if (code < 0x10000) {
    out += static_cast<char16_t>(code);
  } else {
    // The 20 bits left after the subtraction are split ten and ten: U+1F600 leaves 0xF600, which
    // gives D83D and DE00.
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 | code >> 10);
    out += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
  }
}

}  // namespace

// Returns the bytes used by the character at `at`, or 0 when they don't form one; `code` may have
// been changed even then, so test the result first. `at` must lie below text.size(). Encoded
// surrogates are accepted, so a caller that must refuse them has to check `code` itself.
size_t PackDecodeAt(const std::string& text, size_t at, uint32_t& code) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t length = 0;
  uint32_t least = 0;
  if (lead < 0x80) {
    code = lead;
    // C0 and C1 could only start overlong forms, and F5 upwards only codes above U+10FFFF, so both
    // end in the final else along with stray continuation bytes.
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, least = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, least = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, least = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  // Checked before the loop, so that a sequence cut off by the end of the text is not read past
  // it.
  if (text.size() - at < length) {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      return 0;
    }
    code = code << 6 | (next & 0x3F);
  }
  // `least` catches the overlong forms the lead byte lets through: E0 80 AF decodes to 0x2F, below
  // 0x800, and is refused rather than passed as '/'.
  return code < least || code > 0x10FFFF ? 0 : length;
}

namespace {

#ifdef _WIN32
std::wstring Wide(const std::string& text) {
  const std::u16string units = PackFromUtf8(text);
  return std::wstring(units.begin(), units.end());
}
#endif

}  // namespace

// An unpaired surrogate, which Windows file names may hold, is encoded like any other unit, and
// PackFromUtf8 turns it back into the same unit.
std::string PackToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const uint32_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::u16string PackFromUtf8(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    uint32_t code = 0;
    const size_t length = PackDecodeAt(text, at, code);
    if (length == 0) {
      // Only one byte is skipped, so decoding resumes at the next possible lead byte; a cut E2 82
      // gives two replacement characters.
      out += kReplacement;
      ++at;
      continue;
    }
    AppendUtf16(out, code);
    at += length;
  }
  return out;
}

#ifdef _WIN32

fs::path PackPath(const std::string& text) { return fs::path(Wide(text)); }

std::string PackPathText(const fs::path& path) {
  const std::wstring& wide = path.native();
  return PackToUtf8(std::u16string(wide.begin(), wide.end()));
}

std::string PackGenericText(const fs::path& path) {
  const std::wstring wide = path.generic_wstring();
  return PackToUtf8(std::u16string(wide.begin(), wide.end()));
}

bool PackStatus(const std::string& path, PackFileStatus& status) {
  struct _stat64 info;
  if (_wstat64(Wide(path).c_str(), &info) != 0) {
    return false;
  }
  status.directory = (info.st_mode & _S_IFMT) == _S_IFDIR;
  status.regular = (info.st_mode & _S_IFMT) == _S_IFREG;
  status.modified = info.st_mtime;
  // Anything but a regular file reports size 0. On failure `status` is left as it was.
  status.size = status.regular ? static_cast<uint64_t>(info.st_size) : 0;
  return true;
}

int PackOpenForReading(const std::string& path) {
  // Without _O_BINARY the run-time would translate line ends and take Ctrl-Z for the end of the
  // file.
  return _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int PackOpenNew(const std::string& path, int mode) {
  // _O_EXCL makes the call fail when the name exists, so no existing file is opened or cut short.
  return _wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                mode);
}

std::FILE* PackOpenStream(const std::string& path, const char* mode) {
  // "e" (close on exec) is glibc's letter, which the system's C run-time
  // may refuse; the packer starts no program, so nothing inherits the file.
  std::wstring wideMode;
  for (const char* letter = mode; *letter != '\0'; ++letter) {
    if (*letter != 'e') {
      wideMode += static_cast<wchar_t>(*letter);
    }
  }
  return _wfopen(Wide(path).c_str(), wideMode.c_str());
}

int PackRemove(const std::string& path) { return _wremove(Wide(path).c_str()); }

int PackRename(const std::string& from, const std::string& to) {
  // The C run-time's rename never replaces, and the archive's name must be
  // taken over whole: MoveFileExW replaces in one step.
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0) {
    // MoveFileExW returns nonzero for success, while callers get rename's convention of 0, or -1
    // with errno set.
    return 0;
  }
  const DWORD failure = GetLastError();
  const bool missing = failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND;
  errno = missing ? ENOENT : failure == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return -1;
}

#else

fs::path PackPath(const std::string& text) { return fs::path(text); }

std::string PackPathText(const fs::path& path) { return path.native(); }

std::string PackGenericText(const fs::path& path) { return path.generic_string(); }

bool PackStatus(const std::string& path, PackFileStatus& status) {
  struct stat info;
  // stat follows symbolic links, so a link is reported as what it points to, and a dangling one
  // fails.
  if (stat(path.c_str(), &info) != 0) {
    return false;
  }
  status.directory = S_ISDIR(info.st_mode);
  status.regular = S_ISREG(info.st_mode);
  status.modified = info.st_mtime;
  status.size = status.regular ? static_cast<uint64_t>(info.st_size) : 0;
  return true;
}

int PackOpenForReading(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int PackOpenNew(const std::string& path, int mode) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

std::FILE* PackOpenStream(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

int PackRemove(const std::string& path) { return unlink(path.c_str()); }

int PackRename(const std::string& from, const std::string& to) {
  // POSIX rename replaces an existing file in one step, as the Windows branch asks of MoveFileExW.
  return std::rename(from.c_str(), to.c_str());
}

#endif
