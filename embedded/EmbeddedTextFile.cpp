#include "embedded/EmbeddedTextFile.h"

#include "embedded/ResourceBytes.h"

#include <climits>
#include <cstring>
#include <memory>

namespace {

// Zero bytes kept behind a copied source, so that it is terminated both as
// 8-bit and as UTF-16 text.
const int kZeroTail = 16;

const BYTE kMark0 = 0xFF;
const BYTE kMark1 = 0xFE;

BYTE* NewZeroed(size_t size) {
  BYTE* block = new BYTE[size];
  memset(block, 0, size);
  return block;
}

int WideLength(const WCHAR* text) {
  int length = 0;
  while (text[length] != 0) ++length;
  return length;
}

}  // namespace

CEmbeddedTextFile::CEmbeddedTextFile() : m_pText(nullptr), m_nBomOption(0), m_nConversion(0) {
  m_bTextMode = TRUE;
}

CEmbeddedTextFile::~CEmbeddedTextFile() { CEmbeddedTextFile::Close(); }

void CEmbeddedTextFile::Close() {
  CEmbeddedFile::Close();
  if (m_pText != nullptr && !m_bNotOwned) delete[] m_pText;
  m_pText = nullptr;
}

// The text operations never use the base byte buffer, and the ownership
// flag is about to describe the text: let go of the buffer first, so that a
// caller's attached bytes are never released as the object's own.
void CEmbeddedTextFile::DropByteBuffer() {
  if (m_pBuffer != nullptr && !m_bNotOwned) delete[] m_pBuffer;
  m_pBuffer = nullptr;
}

BOOL CEmbeddedTextFile::SetText(const void* bytes, int count, int conversion, int bomOption) {
  if (bytes == nullptr || count <= 0) return FALSE;
  m_bTextMode = TRUE;
  m_nConversion = conversion;
  m_nBomOption = bomOption;
  if (m_pText != nullptr && !m_bNotOwned) delete[] m_pText;
  m_pText = nullptr;

  DropByteBuffer();
  // Empty, and owning what is allocated from here on, until the new text is
  // in place: an allocation failing below leaves a closed object that leaks
  // nothing and reads nothing past a buffer.
  m_bOpen = FALSE;
  m_bNotOwned = FALSE;
  m_bReadOnly = FALSE;
  m_nLength = 0;
  m_nPosition = 0;

  // Held so that an allocation failing behind it does not leak it.
  const std::unique_ptr<BYTE[]> held(NewZeroed(size_t(count) + kZeroTail));
  BYTE* work = held.get();
  memcpy(work, bytes, size_t(count));
  const BOOL hasMark = work[0] == kMark0 && work[1] == kMark1;

  if (conversion == ConvertAnsiToUtf16)
    ConvertToUtf16(work, bomOption == BomAdd && !hasMark);
  else if (conversion == ConvertUtf16ToAnsi)
    ConvertToAnsi(hasMark && bomOption == BomRemove ? work + 2 : work);
  else
    CopyBytes(work, count, hasMark, bomOption);

  m_nPosition = 0;
  m_bOpen = TRUE;
  m_bNotOwned = FALSE;
  return TRUE;
}

BOOL CEmbeddedTextFile::OpenInPlace(HMODULE module, LPCSTR name, LPCSTR type) {
  Close();
  DWORD size = 0;
  const BYTE* bytes = FindResourceBytes(module, name, type, &size);
  if (bytes == nullptr || size > DWORD(INT_MAX)) return FALSE;
  // The text ends where SetText's copy would: at its first zero byte.
  const void* zero = memchr(bytes, 0, size);
  m_pText = const_cast<BYTE*>(bytes);
  m_nLength = zero != nullptr ? int(static_cast<const BYTE*>(zero) - bytes) : int(size);
  m_nPosition = 0;
  m_nConversion = ConvertNone;
  m_nBomOption = BomKeep;
  m_bTextMode = TRUE;
  m_bNotOwned = TRUE;
  m_bReadOnly = TRUE;
  m_bOpen = TRUE;
  return TRUE;
}

// ANSI to UTF-16LE; the length counts code units, a mark put in front too.
void CEmbeddedTextFile::ConvertToUtf16(const BYTE* source, BOOL addMark) {
  LPCSTR text = reinterpret_cast<LPCSTR>(source);
  const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  const int allocated = units > 0 ? units : 0;
  m_pText = NewZeroed(2 * size_t(allocated) + kZeroTail);
  BYTE* out = m_pText;
  if (addMark) {
    out[0] = kMark0;
    out[1] = kMark1;
    out += 2;
  }
  if (units > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<LPWSTR>(out), units);
  m_nLength = WideLength(reinterpret_cast<const WCHAR*>(m_pText));
}

// UTF-16LE to ANSI; the length is the byte count before the first zero.
void CEmbeddedTextFile::ConvertToAnsi(const BYTE* source) {
  LPCWSTR text = reinterpret_cast<LPCWSTR>(source);
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  const int allocated = bytes > 0 ? bytes : 0;
  m_pText = NewZeroed(size_t(allocated) + 4);
  // A capacity of 0 would be a measuring call; there is nothing to convert.
  if (bytes > 0)
    WideCharToMultiByte(CP_ACP, 0, text, -1, reinterpret_cast<LPSTR>(m_pText), bytes, nullptr,
                        nullptr);
  m_nLength = int(strlen(reinterpret_cast<const char*>(m_pText)));
}

// 8-bit text kept as it is, a mark added or dropped; it ends at its first
// zero byte.
void CEmbeddedTextFile::CopyBytes(const BYTE* work, int count, BOOL hasMark, int bomOption) {
  m_pText = NewZeroed(size_t(count) + kZeroTail);
  if (bomOption == BomAdd && !hasMark) {
    m_pText[0] = kMark0;
    m_pText[1] = kMark1;
    memcpy(m_pText + 2, work, size_t(count));
  } else if (bomOption == BomRemove && hasMark) {
    memcpy(m_pText, work + 2, size_t(count));
  } else {
    memcpy(m_pText, work, size_t(count));
  }
  m_nLength = int(strlen(reinterpret_cast<const char*>(m_pText)));
}

int CEmbeddedTextFile::ReadLine(char* destination, int capacity) {
  const int start = m_nPosition;
  if (destination != nullptr && capacity >= 1) destination[0] = 0;
  int count = 0;
  if (m_bOpen && m_pText != nullptr && m_bTextMode) {
    while (m_nPosition < m_nLength) {
      const BYTE byte = m_pText[m_nPosition++];
      if (byte == '\r' || byte == '\n') {
        const BYTE other = byte == '\r' ? '\n' : '\r';
        if (m_nPosition < m_nLength && m_pText[m_nPosition] == other) ++m_nPosition;
        break;
      }
      if (destination != nullptr && count < capacity) destination[count] = char(byte);
      ++count;
    }
  }
  if (destination == nullptr) {
    m_nPosition = start;
    return count;
  }
  // Nothing fits in a buffer without room for the terminator.
  if (capacity <= 0) return 0;
  if (count >= capacity) count = capacity - 1;
  destination[count] = 0;
  return count;
}

CEmbeddedTextFile& CEmbeddedTextFile::operator=(const CEmbeddedTextFile& other) {
  if (m_pText == other.m_pText) return *this;
  if (m_pText != nullptr && !m_bNotOwned) delete[] m_pText;
  m_pText = nullptr;
  DropByteBuffer();
  // Closed until the copy is made, as in SetText.
  m_bOpen = FALSE;
  m_nLength = 0;
  m_nPosition = 0;
  // There is never a text to share, only one to copy: an owned one, or the
  // resource's own bytes after OpenInPlace.
  if (other.m_pText != nullptr) {
    m_pText = NewZeroed(size_t(other.m_nLength) + 2);
    _mbsnbcpy(m_pText, other.m_pText, size_t(other.m_nLength));
  }
  m_nPosition = 0;
  m_nLength = other.m_nLength;
  m_bOpen = other.m_bOpen;
  m_bTextMode = other.m_bTextMode;
  // A text read in place is copied like any other, and the copy is ours.
  m_bNotOwned = other.m_pText != nullptr ? FALSE : other.m_bNotOwned;
  m_bReadOnly = FALSE;
  m_nConversion = other.m_nConversion;
  m_nBomOption = other.m_nBomOption;
  return *this;
}
