// CEncryptedEmbeddedFile::DecryptBuffer on arbitrary bytes, keys and
// lengths: the first 16 bytes are the key, the next byte picks a length cut,
// the rest is the ciphertext.  Every block must come out exactly as the
// single-block decipher gives it, deciphering the object's own buffer must
// give the same as a separate copy, and the plain bytes then go to a zip
// view.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "embedded/EmbeddedZip.h"
#include "embedded/EncryptedEmbeddedFile.h"
#include "embedded/XteaCipher.h"

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

// Reaches the object's own buffer, to hand it back as the source.
class CProbe : public CEncryptedEmbeddedFile {
 public:
  BYTE* Buffer() { return m_pBuffer; }
};

std::vector<BYTE> Plain(CEncryptedEmbeddedFile& file) {
  std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
  file.SeekToStart();
  file.Read(out.data(), file.GetLength());
  return out;
}

// The reference: each block on its own, the last one padded with zeros.
std::vector<BYTE> DecipherEach(const BYTE* key, const BYTE* source, size_t length) {
  const size_t padded = (length + 7) & ~size_t(7);
  std::vector<BYTE> in(padded, 0), out(padded);
  memcpy(in.data(), source, length);
  for (size_t off = 0; off < padded; off += 8)
    XteaDecipherBlock(key, in.data() + off, out.data() + off);
  out.resize(length);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 17) return 0;
  BYTE key[16];
  memcpy(key, data, 16);
  std::vector<BYTE> cipher(data + 17, data + size);
  // Cut a few bytes off now and then so lengths off the block size come up.
  const size_t cut = std::min<size_t>(data[16] % 8, cipher.size());
  const int length = static_cast<int>(cipher.size() - cut);
  if (length == 0) return 0;

  // A separate source: the object is open on attached bytes and deciphers
  // the ciphertext into a buffer of its own.
  BYTE holder[1] = {0};
  CProbe file;
  file.AttachBuffer(holder, 1);
  Check(file.DecryptBuffer(cipher.data(), length, key));
  Check(file.GetLength() == length);
  const std::vector<BYTE> plain = Plain(file);
  Check(plain == DecipherEach(key, cipher.data(), static_cast<size_t>(length)));

  // The object's own (owned) buffer as the source.
  Check(file.DecryptBuffer(file.Buffer(), length, key));
  Check(Plain(file) == DecipherEach(key, plain.data(), plain.size()));

  // The plain bytes as an archive, the way the demo hands them on.
  BYTE* mine = file.DetachBuffer();
  {
    CEmbeddedZip zip;
    zip.AttachBuffer(mine, length);
    const int count = zip.GetMemberCount();
    for (int i = 0; i < count && i < 64; ++i) free(zip.UnzipMember(i));
  }
  file.Close();
  delete[] mine;
  return 0;
}
