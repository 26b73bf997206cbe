// An embedded file whose resource is sealed (SealFormat.h): AES-256-GCM
// under a key derived from a pass phrase with PBKDF2-HMAC-SHA256, the header
// authenticated too.  An open leaves the plain bytes as the file's content,
// read like any embedded file (DetachBuffer, DuplicateBuffer, Read), or
// handed to CEmbeddedZip::AttachBuffer or a text view.  Unlike the XTEA
// view, a wrong pass phrase or a changed byte is a failure, and GetStatus
// says which kind.
#pragma once

#include "embedded/EmbeddedFile.h"
#include "embedded/Seal.h"
#include "embedded/SealKey.h"

// A sealed resource opened under a pass phrase into an embedded file's
// buffer; closed after any failure, with the reason in GetStatus.  The
// entry points that would read bytes unsealed (Open, AttachBuffer) refuse.
// One object is for one thread; the key object it opens under may be shared.
class CSealedEmbeddedFile : public CEmbeddedFile {
 public:
  // A closed object; GetStatus is SEAL_NOT_FOUND until an open.
  CSealedEmbeddedFile();
  // Performs this class's Close.
  ~CSealedEmbeddedFile() override;

  // Wipes the plain text it owns (not one handed out by DetachBuffer) and
  // releases it; GetStatus is SEAL_NOT_FOUND and GetHeaderCheck
  // SEAL_HEADER_NO_MAGIC again, as before any open.
  void Close() override;
  // Refused: a sealed view opens only under a pass phrase.  Always FALSE,
  // the object closed and GetStatus SEAL_NEEDS_PASS_PHRASE.
  BOOL Open(HMODULE module, LPCSTR name, LPCSTR type) override;
  // Refused likewise: the object is closed, reads nothing of `bytes` and
  // GetStatus is SEAL_NEEDS_PASS_PHRASE.  OpenSealedBytes opens bytes the
  // caller holds.
  void AttachBuffer(BYTE* bytes, int length) override;

  // Finds resource `name` of type `type` of `module` (null: the program
  // itself), derives the key from `passPhrase` and opens the seal.  FALSE
  // leaves the object closed; GetStatus says why.
  virtual BOOL OpenWithPassPhrase(HMODULE module, LPCSTR name, LPCSTR type, LPCSTR passPhrase);
  // The same under a key object that keeps its derived key: resources
  // sealed under its pass phrase with one salt derive once between them.
  virtual BOOL OpenWithKey(HMODULE module, LPCSTR name, LPCSTR type, CSealKey& key);
  // Opens `size` sealed bytes the caller holds (they are read, not kept).
  virtual BOOL OpenSealedBytes(const BYTE* sealed, DWORD size, CSealKey& key);

  // The result of the last open (SEAL_OPENED after a success).  A failed
  // header check is SEAL_NOT_SEALED; GetHeaderCheck tells which bound.
  SealStatus GetStatus() const { return m_eStatus; }
  // What the last open's header check found: SEAL_HEADER_OK once a
  // header passed; before any open, SEAL_HEADER_NO_MAGIC.
  SealHeaderCheck GetHeaderCheck() const { return m_eHeaderCheck; }

 private:
  BOOL Fail(SealStatus status);

  SealStatus m_eStatus;
  SealHeaderCheck m_eHeaderCheck;
};
