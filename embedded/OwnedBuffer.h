// A holder for the buffers the library hands out, which are released two
// ways: DetachBuffer's (of every embedded file class) with delete[],
// DuplicateBuffer's and CEmbeddedZip::UnzipMember's with free.  A
// COwnedBuffer takes one from the call that makes it, remembers which, and
// releases it when it goes, so the caller never has to know:
//
//     COwnedBuffer plain;
//     if (plain.TakeDetached(file)) zip.AttachBuffer(plain.Get(), plain.GetLength());
//
// FreeLibraryBuffer releases a buffer taken back with Release.  A holder is
// one thread's object: two threads may use two holders, not one.
#pragma once

#include "embedded/EmbeddedZip.h"

#include <cstdlib>

// How a buffer the library handed out is released.
enum BufferRelease {
  ReleaseNothing = 0,  // no buffer
  ReleaseDelete = 1,   // delete[]: DetachBuffer's
  ReleaseFree = 2,     // free: DuplicateBuffer's and UnzipMember's
};

// Releases `bytes` the BufferRelease way `release` says; nothing for null
// bytes or ReleaseNothing.
inline void FreeLibraryBuffer(BYTE* bytes, int release) {
  if (bytes == nullptr) return;
  if (release == ReleaseDelete) delete[] bytes;
  if (release == ReleaseFree) free(bytes);
}

// One buffer handed out by the library, its length, and how it is released.
class COwnedBuffer {
 public:
  // An empty holder: no buffer, length 0.
  COwnedBuffer() : m_pBytes(nullptr), m_nLength(0), m_nRelease(ReleaseNothing) {}
  // Releases the buffer held, if any.
  ~COwnedBuffer() { Reset(); }
  // Takes the other's buffer; the other is left empty.
  COwnedBuffer(COwnedBuffer&& other) noexcept
      : m_pBytes(other.m_pBytes), m_nLength(other.m_nLength), m_nRelease(other.m_nRelease) {
    other.Forget();
  }
  // Releases this holder's buffer and takes the other's; the other is left
  // empty.
  COwnedBuffer& operator=(COwnedBuffer&& other) noexcept {
    if (this != &other) {
      Reset();
      m_pBytes = other.m_pBytes;
      m_nLength = other.m_nLength;
      m_nRelease = other.m_nRelease;
      other.Forget();
    }
    return *this;
  }

  // Releases what the holder held, then takes file.DetachBuffer() and the
  // file's length.  TRUE with a buffer; FALSE, the holder empty, when the
  // file gave none (closed, or a text view).  The file goes on reading the
  // bytes, which are now the holder's: keep the holder until the file (or
  // a zip view given the bytes) is closed.
  BOOL TakeDetached(CEmbeddedFile& file) {
    Reset();
    const int length = file.GetLength();
    return Hold(file.DetachBuffer(), length, ReleaseDelete);
  }
  // Releases what the holder held, then takes file.DuplicateBuffer(), a
  // copy of the file's length (two zero bytes follow it).  TRUE with a
  // buffer; FALSE, the holder empty, when the file gave none.
  BOOL TakeDuplicate(CEmbeddedFile& file) {
    Reset();
    return Hold(file.DuplicateBuffer(), file.GetLength(), ReleaseFree);
  }
  // Releases what the holder held, then takes zip.UnzipMember(index), of
  // the member's uncompressed size.  TRUE with a buffer; FALSE, the holder
  // empty, when the member cannot be described or unzipped.
  BOOL TakeMember(CEmbeddedZip& zip, int index) {
    Reset();
    ZipMemberInfo info;
    if (!zip.GetMemberInfo(index, &info)) return FALSE;
    return Hold(zip.UnzipMember(index), int(info.uncompressedSize), ReleaseFree);
  }

  // The bytes held; null when empty.  They stay the holder's.
  BYTE* Get() const { return m_pBytes; }
  // Their length in bytes; 0 when empty.
  int GetLength() const { return m_nLength; }
  // How the bytes held are released: a BufferRelease (ReleaseNothing when
  // empty).
  int GetRelease() const { return m_nRelease; }
  // Hands the bytes to the caller, who releases them with
  // FreeLibraryBuffer(bytes, release) given the GetRelease() of before;
  // the holder is left empty.  Null when empty.
  BYTE* Release() {
    BYTE* bytes = m_pBytes;
    Forget();
    return bytes;
  }
  // Releases the bytes held, if any; the holder is left empty.
  void Reset() {
    FreeLibraryBuffer(m_pBytes, m_nRelease);
    Forget();
  }

 private:
  BOOL Hold(BYTE* bytes, int length, int release) {
    if (bytes == nullptr) return FALSE;
    m_pBytes = bytes;
    m_nLength = length;
    m_nRelease = release;
    return TRUE;
  }
  void Forget() {
    m_pBytes = nullptr;
    m_nLength = 0;
    m_nRelease = ReleaseNothing;
  }

  COwnedBuffer(const COwnedBuffer&) = delete;
  COwnedBuffer& operator=(const COwnedBuffer&) = delete;

  // The bytes held; null when empty.
  BYTE* m_pBytes;
  // Their length.
  int m_nLength;
  // The BufferRelease that frees them.
  int m_nRelease;
};
