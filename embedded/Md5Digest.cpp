#include "embedded/Md5Digest.h"

#include "embedded/LittleEndian.h"

#include <cstdint>
#include <cstring>

namespace {

inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Round functions F, H and I in forms that need fewest operations; each
// equals the RFC 1321 definition bit for bit.  G is spread over its step.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

#define MD5_STEP(f, a, b, c, d, word, constant, shift) \
  a += (word) + (constant) + f(b, c, d);               \
  a = RotateLeft(a, shift) + b

// G(b, c, d) = (b & d) | (c & ~d).  Its two halves never share a set bit, so
// their sum equals their OR, and the additions need not wait for both.
#define MD5_STEP_G(a, b, c, d, word, constant, shift) \
  a += (word) + (constant) + (~(d) & (c));            \
  a += (d) & (b);                                     \
  a = RotateLeft(a, shift) + b

// The MD5 compression function over `count` consecutive 64-byte blocks.
void Compress(DWORD state[4], const BYTE* data, size_t count) {
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; count > 0; --count, data += 64) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadWord(data + 4 * i);
    const uint32_t aa = a, bb = b, cc = c, dd = d;

    MD5_STEP(F, a, b, c, d, x[0], 0xd76aa478, 7);
    MD5_STEP(F, d, a, b, c, x[1], 0xe8c7b756, 12);
    MD5_STEP(F, c, d, a, b, x[2], 0x242070db, 17);
    MD5_STEP(F, b, c, d, a, x[3], 0xc1bdceee, 22);
    MD5_STEP(F, a, b, c, d, x[4], 0xf57c0faf, 7);
    MD5_STEP(F, d, a, b, c, x[5], 0x4787c62a, 12);
    MD5_STEP(F, c, d, a, b, x[6], 0xa8304613, 17);
    MD5_STEP(F, b, c, d, a, x[7], 0xfd469501, 22);
    MD5_STEP(F, a, b, c, d, x[8], 0x698098d8, 7);
    MD5_STEP(F, d, a, b, c, x[9], 0x8b44f7af, 12);
    MD5_STEP(F, c, d, a, b, x[10], 0xffff5bb1, 17);
    MD5_STEP(F, b, c, d, a, x[11], 0x895cd7be, 22);
    MD5_STEP(F, a, b, c, d, x[12], 0x6b901122, 7);
    MD5_STEP(F, d, a, b, c, x[13], 0xfd987193, 12);
    MD5_STEP(F, c, d, a, b, x[14], 0xa679438e, 17);
    MD5_STEP(F, b, c, d, a, x[15], 0x49b40821, 22);

    MD5_STEP_G(a, b, c, d, x[1], 0xf61e2562, 5);
    MD5_STEP_G(d, a, b, c, x[6], 0xc040b340, 9);
    MD5_STEP_G(c, d, a, b, x[11], 0x265e5a51, 14);
    MD5_STEP_G(b, c, d, a, x[0], 0xe9b6c7aa, 20);
    MD5_STEP_G(a, b, c, d, x[5], 0xd62f105d, 5);
    MD5_STEP_G(d, a, b, c, x[10], 0x02441453, 9);
    MD5_STEP_G(c, d, a, b, x[15], 0xd8a1e681, 14);
    MD5_STEP_G(b, c, d, a, x[4], 0xe7d3fbc8, 20);
    MD5_STEP_G(a, b, c, d, x[9], 0x21e1cde6, 5);
    MD5_STEP_G(d, a, b, c, x[14], 0xc33707d6, 9);
    MD5_STEP_G(c, d, a, b, x[3], 0xf4d50d87, 14);
    MD5_STEP_G(b, c, d, a, x[8], 0x455a14ed, 20);
    MD5_STEP_G(a, b, c, d, x[13], 0xa9e3e905, 5);
    MD5_STEP_G(d, a, b, c, x[2], 0xfcefa3f8, 9);
    MD5_STEP_G(c, d, a, b, x[7], 0x676f02d9, 14);
    MD5_STEP_G(b, c, d, a, x[12], 0x8d2a4c8a, 20);

    MD5_STEP(H, a, b, c, d, x[5], 0xfffa3942, 4);
    MD5_STEP(H, d, a, b, c, x[8], 0x8771f681, 11);
    MD5_STEP(H, c, d, a, b, x[11], 0x6d9d6122, 16);
    MD5_STEP(H, b, c, d, a, x[14], 0xfde5380c, 23);
    MD5_STEP(H, a, b, c, d, x[1], 0xa4beea44, 4);
    MD5_STEP(H, d, a, b, c, x[4], 0x4bdecfa9, 11);
    MD5_STEP(H, c, d, a, b, x[7], 0xf6bb4b60, 16);
    MD5_STEP(H, b, c, d, a, x[10], 0xbebfbc70, 23);
    MD5_STEP(H, a, b, c, d, x[13], 0x289b7ec6, 4);
    MD5_STEP(H, d, a, b, c, x[0], 0xeaa127fa, 11);
    MD5_STEP(H, c, d, a, b, x[3], 0xd4ef3085, 16);
    MD5_STEP(H, b, c, d, a, x[6], 0x04881d05, 23);
    MD5_STEP(H, a, b, c, d, x[9], 0xd9d4d039, 4);
    MD5_STEP(H, d, a, b, c, x[12], 0xe6db99e5, 11);
    MD5_STEP(H, c, d, a, b, x[15], 0x1fa27cf8, 16);
    MD5_STEP(H, b, c, d, a, x[2], 0xc4ac5665, 23);

    MD5_STEP(I, a, b, c, d, x[0], 0xf4292244, 6);
    MD5_STEP(I, d, a, b, c, x[7], 0x432aff97, 10);
    MD5_STEP(I, c, d, a, b, x[14], 0xab9423a7, 15);
    MD5_STEP(I, b, c, d, a, x[5], 0xfc93a039, 21);
    MD5_STEP(I, a, b, c, d, x[12], 0x655b59c3, 6);
    MD5_STEP(I, d, a, b, c, x[3], 0x8f0ccc92, 10);
    MD5_STEP(I, c, d, a, b, x[10], 0xffeff47d, 15);
    MD5_STEP(I, b, c, d, a, x[1], 0x85845dd1, 21);
    MD5_STEP(I, a, b, c, d, x[8], 0x6fa87e4f, 6);
    MD5_STEP(I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
    MD5_STEP(I, c, d, a, b, x[6], 0xa3014314, 15);
    MD5_STEP(I, b, c, d, a, x[13], 0x4e0811a1, 21);
    MD5_STEP(I, a, b, c, d, x[4], 0xf7537e82, 6);
    MD5_STEP(I, d, a, b, c, x[11], 0xbd3af235, 10);
    MD5_STEP(I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
    MD5_STEP(I, b, c, d, a, x[9], 0xeb86d391, 21);

    a += aa;
    b += bb;
    c += cc;
    d += dd;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
}

#undef MD5_STEP
#undef MD5_STEP_G

// Two capital hexadecimal digits for every byte value, so that the text of a
// digest is 16 table look-ups rather than 16 formatted prints.
// Built at compile time, so it is ready even for callers that run during
// static initialisation.
struct HexPairs {
  char pair[256][2] = {};
  constexpr HexPairs() {
    const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 256; ++i) {
      pair[i][0] = digits[i >> 4];
      pair[i][1] = digits[i & 15];
    }
  }
};
constexpr HexPairs kHexPairs;

}  // namespace

CMd5Digest::CMd5Digest() { Init(); }

void CMd5Digest::Init() {
  m_bInProgress = FALSE;
  m_adwState[0] = 0x67452301;
  m_adwState[1] = 0xefcdab89;
  m_adwState[2] = 0x98badcfe;
  m_adwState[3] = 0x10325476;
  m_adwBitCount[0] = 0;
  m_adwBitCount[1] = 0;
  memset(m_abDigest, 0, sizeof(m_abDigest));
  memset(m_szHexDigest, 0, sizeof(m_szHexDigest));
}

BOOL CMd5Digest::Update(const void* data, int length) {
  if (length < 0 || (data == nullptr && length > 0)) return FALSE;
  if (!m_bInProgress) Init();
  m_bInProgress = TRUE;
  AddBytes(static_cast<const BYTE*>(data), DWORD(length));
  return TRUE;
}

// Appends bytes to the message: whole blocks straight from the caller's
// data, the rest through m_abBlock.
void CMd5Digest::AddBytes(const BYTE* data, DWORD length) {
  if (length == 0) return;
  DWORD filled = (m_adwBitCount[0] >> 3) & 63;
  const uint64_t bits =
      (uint64_t(m_adwBitCount[1]) << 32 | m_adwBitCount[0]) + uint64_t(length) * 8;
  m_adwBitCount[0] = DWORD(bits);
  m_adwBitCount[1] = DWORD(bits >> 32);

  if (filled > 0) {
    const DWORD take = length < 64 - filled ? length : 64 - filled;
    memcpy(m_abBlock + filled, data, take);
    data += take;
    length -= take;
    filled += take;
    if (filled < 64) return;
    Compress(m_adwState, m_abBlock, 1);
  }
  const DWORD whole = length / 64;
  if (whole > 0) Compress(m_adwState, data, whole);
  memcpy(m_abBlock, data + 64 * size_t(whole), length % 64);
}

BOOL CMd5Digest::UpdateString(const char* text) {
  if (text == nullptr) return FALSE;
  return Update(text, int(strlen(text)));
}

const BYTE* CMd5Digest::Final() {
  if (!m_bInProgress) return nullptr;
  // Close the message: 0x80, zeros up to 56 bytes into a block (into the
  // next block when fewer than 9 bytes are free), then the 64-bit bit count,
  // low byte first.
  DWORD filled = (m_adwBitCount[0] >> 3) & 63;
  m_abBlock[filled++] = 0x80;
  if (filled > 56) {
    memset(m_abBlock + filled, 0, 64 - filled);
    Compress(m_adwState, m_abBlock, 1);
    filled = 0;
  }
  memset(m_abBlock + filled, 0, 56 - filled);
  StoreWord(m_abBlock + 56, m_adwBitCount[0]);
  StoreWord(m_abBlock + 60, m_adwBitCount[1]);
  Compress(m_adwState, m_abBlock, 1);

  for (int i = 0; i < 4; ++i) StoreWord(m_abDigest + 4 * i, m_adwState[i]);
  WriteHexDigest();
  m_bInProgress = FALSE;
  return m_abDigest;
}

void CMd5Digest::WriteHexDigest() {
  for (int i = 0; i < 16; ++i) memcpy(m_szHexDigest + 2 * i, kHexPairs.pair[m_abDigest[i]], 2);
  memset(m_szHexDigest + 32, 0, sizeof(m_szHexDigest) - 32);
}

const BYTE* CMd5Digest::DigestString(const char* text) {
  Init();
  if (text == nullptr) return nullptr;
  if (!UpdateString(text)) return nullptr;
  return Final();
}
