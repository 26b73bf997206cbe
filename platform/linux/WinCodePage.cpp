// The ANSI code page, Windows-1252, converted to and from UTF-16LE with
// glibc's iconv.  Behaviour as on Windows: a length of -1 takes the source up
// to and including its terminating zero; a capacity of 0 measures; a capacity
// that is too small gives 0; a character the code page lacks becomes the
// default character ('?' unless the caller names one).
#include "platform/linux/WinCodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

const UINT kWindows1252 = 1252;
const char kCodePageName[] = "CP1252";
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
const char kUtf16Name[] = "UTF-16BE";  // WCHAR values in the host's order
#else
const char kUtf16Name[] = "UTF-16LE";
#endif

bool IsAnsi(UINT codePage) { return codePage == CP_ACP || codePage == kWindows1252; }

// One conversion descriptor for the length of a call.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (Ok()) iconv_close(m_cd);
  }
  bool Ok() const { return m_cd != iconv_t(-1); }
  // Converts as much as it can; stops at an unconvertible or incomplete
  // sequence (errno EILSEQ or EINVAL) with `in` and `out` moved past what it
  // did.  Returns false only for such a stop.
  bool Run(const char*& in, size_t& inLeft, std::string& out) {
    char chunk[256];
    while (inLeft > 0) {
      char* inPtr = const_cast<char*>(in);
      char* outPtr = chunk;
      size_t outLeft = sizeof(chunk);
      const size_t done = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
      in = inPtr;
      out.append(chunk, sizeof(chunk) - outLeft);
      if (done == size_t(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  Converter(const Converter&) = delete;
  iconv_t m_cd;
};

// Copies a converted result as Windows does: a capacity of 0 measures, a
// capacity too small fills what fits and gives 0.
template <typename Unit>
int Deliver(const Unit* result, int units, Unit* destination, int capacity) {
  if (capacity == 0) return units;
  memcpy(destination, result, sizeof(Unit) * size_t(units < capacity ? units : capacity));
  return units <= capacity ? units : 0;
}

// Windows-1252 bytes to UTF-16 code units.  Windows maps the five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) to the control
// characters of the same value; iconv refuses them.
bool AnsiToWide(const char* source, int length, std::u16string& wide) {
  Converter converter(kUtf16Name, kCodePageName);
  if (!converter.Ok()) return false;
  std::string bytes;
  const char* in = source;
  size_t inLeft = size_t(length);
  while (!converter.Run(in, inLeft, bytes)) {
    // Only the undefined bytes stop a Windows-1252 decoder.
    const char16_t unit = char16_t(static_cast<unsigned char>(*in));
    bytes.append(reinterpret_cast<const char*>(&unit), sizeof(unit));
    ++in;
    --inLeft;
  }
  wide.assign(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
  return true;
}

// The five bytes 1252 leaves undefined, which Windows maps to and from the
// control characters of the same value.
bool IsUndefinedByte(unsigned value) {
  return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

// UTF-16 code units to Windows-1252 bytes.  As on Windows, a single-byte
// code page converts unit by unit: a character the code page lacks becomes
// one default character, and so does each half of a surrogate pair.  (Unlike
// Windows, no "best fit" look-alike is chosen for a missing character.)
bool WideToAnsi(LPCWSTR source, int length, char defaultChar, std::string& ansi,
                bool& usedDefault) {
  Converter converter(kCodePageName, kUtf16Name);
  if (!converter.Ok()) return false;
  const char* in = reinterpret_cast<const char*>(source);
  const char* const end = in + 2 * size_t(length);
  size_t inLeft = size_t(end - in);
  usedDefault = false;
  while (!converter.Run(in, inLeft, ansi)) {
    const WCHAR* unit = reinterpret_cast<const WCHAR*>(in);
    if (IsUndefinedByte(unit[0])) {
      ansi.push_back(char(unit[0]));
    } else {
      ansi.push_back(defaultChar);
      usedDefault = true;
    }
    in += 2;
    inLeft -= 2;
  }
  return true;
}

size_t WideLength(LPCWSTR text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength,
                        LPWSTR destination, int destinationCapacity) {
  (void)flags;  // no flag changes anything for a single-byte code page here
  if (!IsAnsi(codePage) || source == nullptr || sourceLength == 0 || sourceLength < -1 ||
      destinationCapacity < 0 || (destination == nullptr && destinationCapacity != 0))
    return 0;
  const int length = sourceLength == -1 ? int(strlen(source)) + 1 : sourceLength;
  std::u16string wide;
  if (!AnsiToWide(source, length, wide)) return 0;
  return Deliver(wide.data(), int(wide.size()), destination, destinationCapacity);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength,
                        LPSTR destination, int destinationCapacity, LPCSTR defaultChar,
                        LPBOOL usedDefaultChar) {
  (void)flags;
  if (!IsAnsi(codePage) || source == nullptr || sourceLength == 0 || sourceLength < -1 ||
      destinationCapacity < 0 || (destination == nullptr && destinationCapacity != 0))
    return 0;
  const int length = sourceLength == -1 ? int(WideLength(source)) + 1 : sourceLength;
  std::string ansi;
  bool usedDefault = false;
  if (!WideToAnsi(source, length, defaultChar != nullptr ? defaultChar[0] : '?', ansi, usedDefault))
    return 0;
  if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? TRUE : FALSE;
  return Deliver(ansi.data(), int(ansi.size()), destination, destinationCapacity);
}
