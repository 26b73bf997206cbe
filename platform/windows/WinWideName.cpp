// A name converts back to its own bytes or is refused: best-fit mappings
// ("．" to ".", "∕" to "/") would make a name other than the one given,
// one that may even climb out of a folder.
#include "platform/windows/WinWideName.h"

#include <cstring>
#include <new>

size_t FolderWidenFrom(UINT codePage, const char* name, size_t length, WCHAR* wide,
                       size_t capacity) {
  if (name == nullptr || length == 0 || length > 0x7FFFFFFF || capacity > 0x7FFFFFFF) {
    return 0;
  }
  const int count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, name,
                                        static_cast<int>(length), wide, static_cast<int>(capacity));
  if (count <= 0 || codePage == CP_UTF8) {
    return count <= 0 ? 0 : static_cast<size_t>(count);
  }
  char* back = new (std::nothrow) char[length];
  if (back == nullptr) {
    return 0;
  }
  BOOL defaulted = FALSE;
  const int again = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, count, back,
                                        static_cast<int>(length), nullptr, &defaulted);
  const bool same =
      again == static_cast<int>(length) && !defaulted && std::memcmp(back, name, length) == 0;
  delete[] back;
  return same ? static_cast<size_t>(count) : 0;
}

size_t FolderWiden(const char* name, size_t length, FolderNameKind kind, WCHAR* wide,
                   size_t capacity) {
  return FolderWidenFrom(kind == FolderNameUtf8 ? CP_UTF8 : CP_ACP, name, length, wide, capacity);
}
