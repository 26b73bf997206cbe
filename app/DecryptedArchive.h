// The deciphered archive of one test command: a new[] block that the
// command owns from the moment it is detached from the encrypted file.  It
// is declared before the zip view that reads it, so that on every exit the
// view is closed and gone before the block is released.
#pragma once

#include "framework/Framework.h"

class CDecryptedArchive {
 public:
  CDecryptedArchive() : m_pBuffer(nullptr), m_nLength(0) {}
  ~CDecryptedArchive() { Release(); }

  // Where OpenEncryptedResource puts the block.
  BYTE** BufferSlot() { return &m_pBuffer; }
  BYTE* GetBuffer() const { return m_pBuffer; }
  int GetLength() const { return m_nLength; }
  void SetLength(int nLength) { m_nLength = nLength; }

  void Release() {
    delete[] m_pBuffer;
    m_pBuffer = nullptr;
    m_nLength = 0;
  }

 private:
  CDecryptedArchive(const CDecryptedArchive&);
  CDecryptedArchive& operator=(const CDecryptedArchive&);

  BYTE* m_pBuffer;
  int m_nLength;
};
