// The name checks of held folders: which reparse points a walk goes
// through, which names are devices, and whether a final name is the entry
// that was asked for.  Plain code over UTF-16, built on every system so that
// the decisions can be tested where the tags and aliases cannot be made.
#include "platform/Folder.h"

namespace {

const DWORD kNameSurrogate = 0x20000000;
const DWORD kCloud = 0x9000001A;
const DWORD kCloudMask = 0x0000F000;  // the sync engine's own number, 0 to F
const DWORD kOneDrive = 0x80000021;
const DWORD kDedup = 0x80000013;
const DWORD kWof = 0x80000017;

WCHAR Upper(WCHAR c) { return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - u'a' + u'A') : c; }

// Equal without case.  Windows compares as the file system does, through
// its upper-case table; elsewhere only ASCII letters fold.
bool SameWithoutCase(const WCHAR* a, const WCHAR* b, size_t length) {
#ifdef _WIN32
  return length == 0 || CompareStringOrdinal(a, static_cast<int>(length), b,
                                             static_cast<int>(length), TRUE) == CSTR_EQUAL;
#else
  for (size_t i = 0; i < length; ++i) {
    if (Upper(a[i]) != Upper(b[i])) {
      return false;
    }
  }
  return true;
#endif
}

bool IsAsciiWord(const WCHAR* name, size_t length, const char* word) {
  size_t i = 0;
  for (; i < length && word[i] != '\0'; ++i) {
    if (Upper(name[i]) != static_cast<WCHAR>(word[i])) {
      return false;
    }
  }
  return i == length && word[i] == '\0';
}

bool IsPortDigit(WCHAR c) {
  return (c >= u'0' && c <= u'9') || c == 0x00B9 || c == 0x00B2 || c == 0x00B3;
}

}  // namespace

BOOL FolderWalksReparseTag(DWORD tag) {
  if ((tag & kNameSurrogate) != 0) {
    return FALSE;
  }
  const bool cloud = (tag & ~kCloudMask) == kCloud;
  return cloud || tag == kOneDrive || tag == kDedup || tag == kWof ? TRUE : FALSE;
}

BOOL FolderIsReservedName(const WCHAR* name, size_t length) {
  size_t stem = 0;
  while (stem < length && name[stem] != u'.') {
    ++stem;
  }
  while (stem > 0 && name[stem - 1] == u' ') {
    --stem;
  }
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices) {
    if (IsAsciiWord(name, stem, device)) {
      return TRUE;
    }
  }
  const bool port = stem == 4 && (IsAsciiWord(name, 3, "COM") || IsAsciiWord(name, 3, "LPT"));
  return port && IsPortDigit(name[3]) ? TRUE : FALSE;
}

BOOL FolderIsEntryOf(const WCHAR* parent, size_t parentLength, const WCHAR* child,
                     size_t childLength, const WCHAR* name, size_t nameLength) {
  if (parentLength == 0 || nameLength == 0) {
    return FALSE;
  }
  const bool root = parent[parentLength - 1] == u'\\';
  const size_t start = parentLength + (root ? 0 : 1);
  if (childLength != start + nameLength || !SameWithoutCase(child, parent, parentLength) ||
      (!root && child[parentLength] != u'\\')) {
    return FALSE;
  }
  return SameWithoutCase(child + start, name, nameLength) ? TRUE : FALSE;
}
