// An embedded file whose resource is enciphered with XTEA: independent
// 8-byte blocks (two little-endian words each) under one 16-byte key, no
// header, no length, no integrity check.  OpenWithKey loads the resource and
// deciphers the copy, which the object then reads like any embedded file.
// A wrong key cannot be told: it yields meaningless bytes.
#pragma once

#include "embedded/EmbeddedFile.h"
#include "embedded/XteaCipher.h"

// A resource enciphered with XTEA, deciphered into the object's own buffer.
class CEncryptedEmbeddedFile : public CEmbeddedFile {
 public:
  // A closed object.
  CEncryptedEmbeddedFile();
  // Performs this class's Close.
  ~CEncryptedEmbeddedFile() override;

  // Wipes the bytes it owns (not ones handed out by DetachBuffer or given to
  // AttachBuffer), then performs the base Close.
  void Close() override;

  // Replaces the object's buffer with the deciphered `length` bytes of
  // `source` (which may be the object's own buffer) under the 16-byte `key`.
  // A length that is not a multiple of 8 is deciphered as if zero bytes
  // followed up to the next multiple.  FALSE, with nothing changed, when the
  // object is closed, source or key is null, the length is not above 0, or
  // the new buffer cannot be allocated.  The buffer replaced is wiped when
  // the object owned it.
  virtual BOOL DecryptBuffer(const BYTE* source, int length, const BYTE* key);
  // Open, then DecryptBuffer of the loaded bytes.  FALSE with the object
  // closed for a null argument or a resource that cannot be loaded; FALSE
  // with the object open on the loaded bytes when they cannot be deciphered.
  virtual BOOL OpenWithKey(HMODULE module, LPCSTR name, LPCSTR type, const BYTE* key);
};
