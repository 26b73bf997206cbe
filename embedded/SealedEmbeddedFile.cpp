/*
 * Decrypts a sealed resource into the buffer inherited from CEmbeddedFile, whose readers then see
 * plain text. The opening calls narrow into one another: a pass phrase becomes a key object, a
 * resource name becomes bytes, and the bytes pass a header check before being opened. Each closes
 * the object first, so a failure leaves it empty with only the reason kept.
 */
#include "embedded/SealedEmbeddedFile.h"

#include "embedded/ResourceBytes.h"

#include <cstring>
#include <new>

CSealedEmbeddedFile::CSealedEmbeddedFile()
    : m_eStatus(SEAL_NOT_FOUND), m_eHeaderCheck(SEAL_HEADER_NO_MAGIC) {}

CSealedEmbeddedFile::~CSealedEmbeddedFile() { CSealedEmbeddedFile::Close(); }

void CSealedEmbeddedFile::Close() {
  // The wipe needs the buffer and its length, so it comes before the base class's Close.
  WipeOwnedBuffer(size_t(m_nLength));
  CEmbeddedFile::Close();
  m_eStatus = SEAL_NOT_FOUND;
  m_eHeaderCheck = SEAL_HEADER_NO_MAGIC;
}

BOOL CSealedEmbeddedFile::Open(HMODULE, LPCSTR, LPCSTR) {
  Close();
  return Fail(SEAL_NEEDS_PASS_PHRASE);
}

void CSealedEmbeddedFile::AttachBuffer(BYTE*, int) {
  Close();
  Fail(SEAL_NEEDS_PASS_PHRASE);
}

BOOL CSealedEmbeddedFile::Fail(SealStatus status) {
  m_eStatus = status;
  return FALSE;
}

BOOL CSealedEmbeddedFile::OpenWithPassPhrase(HMODULE module, LPCSTR name, LPCSTR type,
                                             LPCSTR passPhrase) {
  Close();
  if (passPhrase == nullptr) return Fail(SEAL_NOT_FOUND);
  // Local to this call: its destructor wipes phrase and key on return, so every call derives anew.
  CSealKey key;
  if (!key.SetPassPhraseText(passPhrase)) return Fail(SEAL_OUT_OF_MEMORY);
  return OpenWithKey(module, name, type, key);
}

BOOL CSealedEmbeddedFile::OpenWithKey(HMODULE module, LPCSTR name, LPCSTR type, CSealKey& key) {
  Close();
  if (!key.HasPassPhrase()) return Fail(SEAL_NOT_FOUND);
  // The sealed bytes are read where the resource lies; only the plain text
  // is copied.
  DWORD size = 0;
  const BYTE* bytes = FindResourceBytes(module, name, type, &size);
  if (bytes == nullptr) return Fail(SEAL_NOT_FOUND);
  return OpenSealedBytes(bytes, size, key);
}

BOOL CSealedEmbeddedFile::OpenSealedBytes(const BYTE* sealed, DWORD size, CSealKey& key) {
  Close();
  if (!key.HasPassPhrase()) return Fail(SEAL_NOT_FOUND);
  SealHeader header;
  m_eHeaderCheck = SealReadHeader(sealed, size, &header);
  if (m_eHeaderCheck != SEAL_HEADER_OK) return Fail(SEAL_NOT_SEALED);

  BYTE* plain = new (std::nothrow) BYTE[header.plainLength + kSealZeroTail];
  if (plain == nullptr) return Fail(SEAL_OUT_OF_MEMORY);
  // The tail lies outside m_nLength: with plainLength 100, text fills bytes 0 to 99 and zeros
  // start at 100.
  memset(plain + header.plainLength, 0, kSealZeroTail);
  const SealStatus status = SealOpen(key, sealed, size, header, plain);
  if (status != SEAL_OPENED) {
    delete[] plain;
    return Fail(status);
  }
  // Members change only after SealOpen succeeds, so a failed open exposes no bytes.
  m_pBuffer = plain;
  m_nLength = int(header.plainLength);
  m_nPosition = 0;
  m_bOpen = TRUE;
  m_bNotOwned = FALSE;
  m_eStatus = SEAL_OPENED;
  return TRUE;
}
