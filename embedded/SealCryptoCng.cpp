// The sealed-resource cryptography over Windows CNG (bcrypt.dll, a system
// DLL on every supported Windows).
#include "embedded/SealCrypto.h"

#include <bcrypt.h>

namespace {

// STATUS_AUTH_TAG_MISMATCH, which mingw-w64's headers do not name.
const NTSTATUS kAuthTagMismatch = NTSTATUS(0xC000A002UL);

// An NTSTATUS counts as success when it is not negative, so informational codes pass as well as
// zero.
bool Succeeded(NTSTATUS status) { return BCRYPT_SUCCESS(status); }

// An algorithm provider, closed on every return.
class CProvider {
 public:
  // A constructor has no result to return, so a null handle stands for failure and users test
  // Handle() before going on.
  CProvider(LPCWSTR algorithm, ULONG flags) : m_handle(nullptr) {
    if (!Succeeded(BCryptOpenAlgorithmProvider(&m_handle, algorithm, nullptr, flags)))
      m_handle = nullptr;
  }
  ~CProvider() {
    if (m_handle != nullptr) BCryptCloseAlgorithmProvider(m_handle, 0);
  }
  // A copy would close the same handle a second time.
  CProvider(const CProvider&) = delete;
  CProvider& operator=(const CProvider&) = delete;

  BCRYPT_ALG_HANDLE Handle() const { return m_handle; }

 private:
  BCRYPT_ALG_HANDLE m_handle;
};

// An AES-256 key in GCM chaining mode, destroyed on every return (CNG wipes
// the key object it allocated).
class CGcmKey {
 public:
  // Any step that fails leaves m_key null, which is the one thing callers check. The chaining mode
  // is set on the provider before the key is made, because a key takes its mode from the provider
  // at creation.
  explicit CGcmKey(const BYTE* key) : m_provider(BCRYPT_AES_ALGORITHM, 0), m_key(nullptr) {
    if (m_provider.Handle() == nullptr) return;
    // CNG takes the property's value as bytes, the terminating null included.
    static const WCHAR kMode[] = BCRYPT_CHAIN_MODE_GCM;
    if (!Succeeded(BCryptSetProperty(m_provider.Handle(), BCRYPT_CHAINING_MODE,
                                     reinterpret_cast<PUCHAR>(const_cast<WCHAR*>(kMode)),
                                     sizeof(kMode), 0)))
      return;
    if (!Succeeded(BCryptGenerateSymmetricKey(m_provider.Handle(), &m_key, nullptr, 0,
                                              const_cast<PUCHAR>(key), kSealKeySize, 0)))
      m_key = nullptr;
  }
  // The destructor body runs before the members are destroyed, so the key goes first and the
  // provider it came from is closed after it.
  ~CGcmKey() {
    if (m_key != nullptr) BCryptDestroyKey(m_key);
  }
  CGcmKey(const CGcmKey&) = delete;
  CGcmKey& operator=(const CGcmKey&) = delete;

  BCRYPT_KEY_HANDLE Handle() const { return m_key; }

 private:
  CProvider m_provider;
  BCRYPT_KEY_HANDLE m_key;
};

// The GCM parameters of one call; CNG takes them through non-const pointers
// and reads them only (the tag is written on encryption).
BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO GcmInfo(const BYTE* nonce, const BYTE* associated,
                                              DWORD associatedLength, BYTE* tag) {
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  // Zeroes the structure and fills in its size and version. The flags and MAC context stay zero,
  // which makes each call a complete message rather than one link of a chain.
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  info.pbNonce = const_cast<PUCHAR>(nonce);
  info.cbNonce = kSealNonceSize;
  info.pbAuthData = associatedLength == 0 ? nullptr : const_cast<PUCHAR>(associated);
  info.cbAuthData = associatedLength;
  // Only the pointer is stored, so the tag buffer, like the nonce and associated data, must stay
  // alive until the cipher call returns.
  info.pbTag = tag;
  info.cbTag = kSealTagSize;
  return info;
}

}  // namespace

BOOL SealDeriveKey(const BYTE* passPhrase, DWORD passLength, const BYTE* salt, DWORD saltLength,
                   DWORD iterations, BYTE* key, DWORD keyLength) {
  if (iterations == 0) return FALSE;
  // The HMAC flag is what makes the PBKDF2 call run over HMAC-SHA256; it needs a provider opened
  // this way.
  CProvider hmac(BCRYPT_SHA256_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
  if (hmac.Handle() == nullptr) return FALSE;
  // CNG wants a pointer even for an empty pass phrase.
  BYTE empty = 0;
  PUCHAR phrase = passLength == 0 ? &empty : const_cast<PUCHAR>(passPhrase);
  return Succeeded(BCryptDeriveKeyPBKDF2(hmac.Handle(), phrase, passLength,
                                         const_cast<PUCHAR>(salt), saltLength, iterations, key,
                                         keyLength, 0))
             ? TRUE
             : FALSE;
}

// Provider and key are opened afresh for each call and shared with no other, so concurrent calls
// do not meet in any state here.
BOOL SealEncrypt(const BYTE* key, const BYTE* nonce, const BYTE* associated, DWORD associatedLength,
                 const BYTE* plain, DWORD length, BYTE* cipher, BYTE* tag) {
  CGcmKey gcm(key);
  if (gcm.Handle() == nullptr) return FALSE;
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = GcmInfo(nonce, associated, associatedLength, tag);
  // An empty message still needs buffers to point at.
  BYTE none = 0;
  ULONG written = 0;
  // The IV arguments stay null because GCM takes its nonce from info. No padding flag is given, so
  // the output is exactly as long as the input.
  const NTSTATUS status =
      BCryptEncrypt(gcm.Handle(), length == 0 ? &none : const_cast<PUCHAR>(plain), length, &info,
                    nullptr, 0, length == 0 ? &none : cipher, length, &written, 0);
  return Succeeded(status) && written == length ? TRUE : FALSE;
}

SealDecryptResult SealDecrypt(const BYTE* key, const BYTE* nonce, const BYTE* associated,
                              DWORD associatedLength, const BYTE* cipher, DWORD length,
                              const BYTE* tag, BYTE* plain) {
  CGcmKey gcm(key);
  if (gcm.Handle() == nullptr) return SEAL_DECRYPT_FAILED;
  BYTE expected[kSealTagSize];
  // GcmInfo wants a writable tag pointer, so a local copy is passed and the caller's const bytes
  // are never exposed to a write.
  for (DWORD i = 0; i < kSealTagSize; ++i) expected[i] = tag[i];
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info =
      GcmInfo(nonce, associated, associatedLength, expected);
  BYTE none = 0;
  ULONG written = 0;
  const NTSTATUS status =
      BCryptDecrypt(gcm.Handle(), length == 0 ? &none : const_cast<PUCHAR>(cipher), length, &info,
                    nullptr, 0, length == 0 ? &none : plain, length, &written, 0);
  SealDecryptResult result = SEAL_DECRYPT_FAILED;
  // Only the tag mismatch status is reported as a mismatch, which SealOpen turns into
  // SEAL_WRONG_KEY. Other errors, or a short count, stay SEAL_DECRYPT_FAILED, so a platform fault
  // is not blamed on the pass phrase.
  if (Succeeded(status) && written == length)
    result = SEAL_DECRYPT_OK;
  else if (status == kAuthTagMismatch)
    result = SEAL_DECRYPT_MISMATCH;
  // Unauthenticated plain text must not outlive a failed check.
  if (result != SEAL_DECRYPT_OK && length > 0) SealWipe(plain, length);
  return result;
}

BOOL SealHmacSha256(const BYTE* key, DWORD keyLength, const BYTE* prefix, DWORD prefixLength,
                    const BYTE* data, DWORD length, BYTE* mac) {
  if (key == nullptr || keyLength == 0) return FALSE;
  CProvider hmac(BCRYPT_SHA256_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
  if (hmac.Handle() == nullptr) return FALSE;
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (!Succeeded(BCryptCreateHash(hmac.Handle(), &hash, nullptr, 0, const_cast<PUCHAR>(key),
                                  keyLength, 0)))
    return FALSE;
  // Prefix and data are hashed as one stream with no boundary between them: "ab" then "c" gives
  // the same value as "a" then "bc". Callers that need the two kept apart must use a prefix of
  // fixed length, as deterministic sealing does with its 32 header bytes. The first failure skips
  // the remaining steps.
  const bool ok =
      (prefixLength == 0 ||
       Succeeded(BCryptHashData(hash, const_cast<PUCHAR>(prefix), prefixLength, 0))) &&
      (length == 0 || Succeeded(BCryptHashData(hash, const_cast<PUCHAR>(data), length, 0))) &&
      Succeeded(BCryptFinishHash(hash, mac, kSealHmacSize, 0));
  // Reached whether or not hashing succeeded, and before hmac closes the provider on return.
  BCryptDestroyHash(hash);
  return ok ? TRUE : FALSE;
}

BOOL SealRandom(BYTE* bytes, DWORD length) {
  // The null algorithm handle is valid only together with the system-preferred flag.
  return Succeeded(BCryptGenRandom(nullptr, bytes, length, BCRYPT_USE_SYSTEM_PREFERRED_RNG))
             ? TRUE
             : FALSE;
}

void SealWipe(void* bytes, size_t length) { SecureZeroMemory(bytes, length); }
