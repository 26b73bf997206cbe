// The sealed-resource cryptography over OpenSSL's libcrypto (Linux).
#include "embedded/SealCrypto.h"

#include <climits>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/core_names.h>
#include <openssl/params.h>
#include <openssl/rand.h>

namespace {

// The EVP calls take int lengths; every length here has passed a DWORD
// bound first, so only lengths above INT_MAX need refusing.
bool FitsInt(DWORD length) { return length <= DWORD(INT_MAX); }

// One GCM context, freed on every return.
class CGcmContext {
 public:
  CGcmContext() : m_context(EVP_CIPHER_CTX_new()) {}
  ~CGcmContext() { EVP_CIPHER_CTX_free(m_context); }
  CGcmContext(const CGcmContext&) = delete;
  CGcmContext& operator=(const CGcmContext&) = delete;

  // Sets up AES-256-GCM with the 12-byte nonce in the given direction and
  // feeds the associated data.
  bool Start(bool encrypt, const BYTE* key, const BYTE* nonce, const BYTE* associated,
             DWORD associatedLength) {
    if (m_context == nullptr || !FitsInt(associatedLength)) return false;
    int written = 0;
    return EVP_CipherInit_ex(m_context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr,
                             encrypt ? 1 : 0) == 1 &&
           EVP_CIPHER_CTX_ctrl(m_context, EVP_CTRL_GCM_SET_IVLEN, int(kSealNonceSize), nullptr) ==
               1 &&
           EVP_CipherInit_ex(m_context, nullptr, nullptr, key, nonce, -1) == 1 &&
           (associatedLength == 0 ||
            EVP_CipherUpdate(m_context, nullptr, &written, associated, int(associatedLength)) == 1);
  }
  // Runs `length` bytes through; the output is exactly as long.
  bool Update(const BYTE* in, DWORD length, BYTE* out) {
    if (length == 0) return true;
    int written = 0;
    return FitsInt(length) && EVP_CipherUpdate(m_context, out, &written, in, int(length)) == 1 &&
           DWORD(written) == length;
  }
  // Ends the stream; for decryption this is where the tag is checked.
  bool Finish() {
    BYTE rest[16];
    int written = 0;
    return EVP_CipherFinal_ex(m_context, rest, &written) == 1 && written == 0;
  }
  bool Tag(int request, BYTE* tag) {
    return EVP_CIPHER_CTX_ctrl(m_context, request, int(kSealTagSize), tag) == 1;
  }

 private:
  EVP_CIPHER_CTX* m_context;
};

}  // namespace

BOOL SealDeriveKey(const BYTE* passPhrase, DWORD passLength, const BYTE* salt, DWORD saltLength,
                   DWORD iterations, BYTE* key, DWORD keyLength) {
  if (iterations == 0 || !FitsInt(passLength) || !FitsInt(saltLength) || !FitsInt(iterations) ||
      !FitsInt(keyLength))
    return FALSE;
  // OpenSSL reads no byte of an empty pass phrase, but wants a pointer.
  static const char kEmpty[1] = {0};
  const char* phrase = passLength == 0 ? kEmpty : reinterpret_cast<const char*>(passPhrase);
  return PKCS5_PBKDF2_HMAC(phrase, int(passLength), salt, int(saltLength), int(iterations),
                           EVP_sha256(), int(keyLength), key) == 1
             ? TRUE
             : FALSE;
}

BOOL SealEncrypt(const BYTE* key, const BYTE* nonce, const BYTE* associated, DWORD associatedLength,
                 const BYTE* plain, DWORD length, BYTE* cipher, BYTE* tag) {
  CGcmContext gcm;
  return gcm.Start(true, key, nonce, associated, associatedLength) &&
                 gcm.Update(plain, length, cipher) && gcm.Finish() &&
                 gcm.Tag(EVP_CTRL_GCM_GET_TAG, tag)
             ? TRUE
             : FALSE;
}

SealDecryptResult SealDecrypt(const BYTE* key, const BYTE* nonce, const BYTE* associated,
                              DWORD associatedLength, const BYTE* cipher, DWORD length,
                              const BYTE* tag, BYTE* plain) {
  // The expected tag is handed over before the last call, which compares.
  BYTE expected[kSealTagSize];
  for (DWORD i = 0; i < kSealTagSize; ++i) expected[i] = tag[i];
  CGcmContext gcm;
  SealDecryptResult result = SEAL_DECRYPT_FAILED;
  if (gcm.Start(false, key, nonce, associated, associatedLength) &&
      gcm.Update(cipher, length, plain) && gcm.Tag(EVP_CTRL_GCM_SET_TAG, expected))
    result = gcm.Finish() ? SEAL_DECRYPT_OK : SEAL_DECRYPT_MISMATCH;
  // Unauthenticated plain text must not outlive a failed check.
  if (result != SEAL_DECRYPT_OK && length > 0) SealWipe(plain, length);
  return result;
}

BOOL SealHmacSha256(const BYTE* key, DWORD keyLength, const BYTE* prefix, DWORD prefixLength,
                    const BYTE* data, DWORD length, BYTE* mac) {
  if (key == nullptr || keyLength == 0) return FALSE;
  EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  EVP_MAC_CTX* context = hmac == nullptr ? nullptr : EVP_MAC_CTX_new(hmac);
  char digest[] = "SHA256";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
  size_t written = 0;
  const bool ok = context != nullptr && EVP_MAC_init(context, key, keyLength, params) == 1 &&
                  (prefixLength == 0 || EVP_MAC_update(context, prefix, prefixLength) == 1) &&
                  (length == 0 || EVP_MAC_update(context, data, length) == 1) &&
                  EVP_MAC_final(context, mac, &written, kSealHmacSize) == 1 &&
                  written == kSealHmacSize;
  EVP_MAC_CTX_free(context);
  EVP_MAC_free(hmac);
  return ok ? TRUE : FALSE;
}

BOOL SealRandom(BYTE* bytes, DWORD length) {
  if (!FitsInt(length)) return FALSE;
  return RAND_bytes(bytes, int(length)) == 1 ? TRUE : FALSE;
}

void SealWipe(void* bytes, size_t length) { OPENSSL_cleanse(bytes, length); }
