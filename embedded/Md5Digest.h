// MD5 message digest (RFC 1321) over bytes given in one or more pieces, as
// 16 raw bytes and as 32 hexadecimal digits in capitals.  The demo turns a
// pass phrase into the 16-byte XTEA key with it.
//
// This file depends on nothing but the platform types, so that build tools
// running on the build machine can compile it as well.
#pragma once

#include "platform/Win32.h"

// An MD5 computation: Update any number of times, then Final.
class CMd5Digest {
 public:
  // Ready for a message; no digest yet.
  CMd5Digest();

  // Starts a new message and clears the previous digest and its text.
  void Init();
  // Adds `length` bytes.  FALSE (nothing changed) for a negative length or
  // null data with a positive length.  The first Update after construction,
  // Init or Final starts a new message; a length of 0 is accepted.
  BOOL Update(const void* data, int length);
  // Adds a zero-terminated string without its terminator; FALSE for null.
  BOOL UpdateString(const char* text);
  // Ends the message: the 16 digest bytes, valid while the object lives and
  // until the next message starts; null when nothing was added since the
  // last Init or Final (the previous digest then stays readable).
  const BYTE* Final();
  // Init, UpdateString and Final in one call; null for a null text.
  const BYTE* DigestString(const char* text);
  // The last digest as 32 capital hexadecimal digits; empty before the first.
  const char* GetHexDigest() const { return m_szHexDigest; }

 private:
  void AddBytes(const BYTE* data, DWORD length);
  void WriteHexDigest();

  BOOL m_bInProgress;
  DWORD m_adwState[4];
  DWORD m_adwBitCount[2];
  BYTE m_abBlock[64];
  BYTE m_abDigest[16];
  char m_szHexDigest[40];
};
