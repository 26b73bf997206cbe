/*
 * Picks the bytes that name the file on disk and whether they are read as UTF-8 or ANSI. The
 * member's names are looked up first even when the caller gives a target, because the target is
 * compared with the stored name and follows its UTF-8 mark. A member's name is copied into the
 * result; a caller's target is only pointed to, so it must outlive the result.
 */
#include "zipreader/ZipTargetName.h"

#include "zipreader/ZipMemberName.h"

#include <cstring>

namespace {

bool Copy(const char* bytes, size_t length, FolderNameKind kind, ZipTargetName* name) {
  // A name holding a zero byte ends there, as the record's name does.
  const void* zero = std::memchr(bytes, '\0', length);
  if (zero != nullptr) {
    length = static_cast<size_t>(static_cast<const char*>(zero) - bytes);
  }
  // An equal length is refused too, as the terminator needs a byte.
  if (length >= sizeof(name->copy)) {
    return false;
  }
  std::memcpy(name->copy, bytes, length);
  name->copy[length] = '\0';
  // This points into the struct itself, so a plain copy of the struct would still refer to the
  // original's buffer.
  name->bytes = name->copy;
  name->kind = kind;
  return true;
}

FolderNameKind KindOf(bool utf8, const char* bytes, size_t length) {
  return utf8 && IsUtf8(bytes, length) ? FolderNameUtf8 : FolderNameAnsi;
}

}  // namespace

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
                KindOf(names.storedIsUtf8, names.stored, names.storedLength), name);
  }
  const size_t length = std::strlen(target);
  if (names.unicode != nullptr && length == names.storedLength &&
      std::memcmp(target, names.stored, length) == 0) {
    return Copy(names.unicode, names.unicodeLength, FolderNameUtf8, name);
  }
  name->bytes = target;
  name->kind = KindOf(names.storedIsUtf8, target, length);
  return true;
}
