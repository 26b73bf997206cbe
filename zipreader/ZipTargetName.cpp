/*
 * Picks the bytes and the encoding under which the current member is created on disk.
 * ChooseTargetName reads the member's names, then settles on its Unicode name, its stored name or
 * the caller's target. Names from the archive are copied and cut at a zero byte, while a caller's
 * target is only pointed to. On Windows a name still marked ANSI then goes through ZipAnsiToUtf8,
 * which refuses bytes that do not survive the round trip.
 */
#include "zipreader/ZipTargetName.h"

#include "zipreader/ZipMemberName.h"

#include <cstring>
#include <new>

namespace {

bool Copy(const char* bytes, size_t length, FolderNameKind kind, ZipTargetName* name) {
  // A name holding a zero byte ends there, as the record's name does.
  const void* zero = std::memchr(bytes, '\0', length);
  if (zero != nullptr) {
    length = static_cast<size_t>(static_cast<const char*>(zero) - bytes);
  }
  // An equal length fails too, since the terminator needs a byte. Only the part before a zero byte
  // has to fit.
  if (length >= sizeof(name->copy)) {
    return false;
  }
  std::memcpy(name->copy, bytes, length);
  name->copy[length] = '\0';
  // `bytes` now points into this same struct, so a plain copy of the struct would still refer to
  // the first one's buffer.
  name->bytes = name->copy;
  name->kind = kind;
  return true;
}

FolderNameKind KindOf(bool utf8, const char* bytes, size_t length) {
  return utf8 && IsUtf8(bytes, length) ? FolderNameUtf8 : FolderNameAnsi;
}

// The name as the walk takes it: on Windows an ANSI name becomes UTF-8,
// converted whole before it is split; on Linux names are bytes.
bool ForTheWalk(ZipTargetName* name) {
#ifdef _WIN32
  if (name->kind == FolderNameAnsi) {
    // The name may be `copy` itself: converted from a copy of its own.
    const size_t length = std::strlen(name->bytes);
    char* ansi = new (std::nothrow) char[length + 1];
    if (ansi == nullptr) {
      return false;
    }
    std::memcpy(ansi, name->bytes, length + 1);
    const bool converted = ZipAnsiToUtf8(CP_ACP, ansi, name->copy, sizeof(name->copy));
    delete[] ansi;
    if (!converted) {
      return false;
    }
    name->bytes = name->copy;
    name->kind = FolderNameUtf8;
  }
#else
  (void)name;
#endif
  return true;
}

}  // namespace

#ifdef _WIN32
bool ZipAnsiToUtf8(UINT codePage, const char* ansi, char* utf8, size_t capacity) {
  const int length = static_cast<int>(std::strlen(ansi));
  // MultiByteToWideChar fails for a length of 0, so an empty name is answered here.
  if (length == 0) {
    return capacity > 0 && ((utf8[0] = '\0'), true);
  }
  WCHAR* wide = new (std::nothrow) WCHAR[length];
  char* back = new (std::nothrow) char[length];
  bool done = false;
  if (wide != nullptr && back != nullptr) {
    const int units =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, ansi, length, wide, length);
    BOOL defaulted = FALSE;
    const int again = units <= 0 ? 0
                                 : WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, units,
                                                       back, length, nullptr, &defaulted);
    // A failed first conversion leaves `again` at 0, which differs from the nonzero length, so
    // `back` is not compared. In code page 932 the bytes 83 5C give one unit, U+30BD, come back as
    // 2 bytes and become E3 82 BD, with no 5C left to split at.
    const int bytes = again != length || defaulted || std::memcmp(back, ansi, length) != 0
                          ? 0
                          : WideCharToMultiByte(CP_UTF8, 0, wide, units, utf8,
                                                static_cast<int>(capacity > 0 ? capacity - 1 : 0),
                                                nullptr, nullptr);
    if (bytes > 0) {
      utf8[bytes] = '\0';
      done = true;
    }
  }
  delete[] wide;
  delete[] back;
  return done;
}
#endif

bool ChooseTargetName(ZipArchiveState* state, const char* target, ZipTargetName* name) {
  ZipNames names;
  if (!FindMemberNames(state, &names)) {
    return false;
  }
  if (target == nullptr) {
    if (names.unicode != nullptr) {
      return Copy(names.unicode, names.unicodeLength, FolderNameUtf8, name);
    }
    return Copy(names.stored, names.storedLength,
                KindOf(names.storedIsUtf8, names.stored, names.storedLength), name) &&
           ForTheWalk(name);
  }
  const size_t length = std::strlen(target);
  if (names.unicode != nullptr && length == names.storedLength &&
      std::memcmp(target, names.stored, length) == 0) {
    return Copy(names.unicode, names.unicodeLength, FolderNameUtf8, name);
  }
  // Not copied: the caller's string must outlive `name` unless ForTheWalk converts it into `copy`.
  name->bytes = target;
  name->kind = KindOf(names.storedIsUtf8, target, length);
  return ForTheWalk(name);
}
