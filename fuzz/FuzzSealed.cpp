// CSealedEmbeddedFile::OpenSealedBytes on arbitrary bytes: the first byte
// picks the pass phrase (even: the seeds' own, odd: another), the rest is
// the sealed resource.  A header the reader refuses must be refused before
// any key is derived and leave the object closed; a seal that opens must
// give the plain text that seals back to the same cipher text and tag; any
// other failure leaves the object closed.  Opened bytes go to a zip view.
// Counts above kMaxFuzzIterations are checked as far as the header only,
// so that one input cannot take seconds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "embedded/EmbeddedZip.h"
#include "embedded/SealedEmbeddedFile.h"

namespace {

const char kSeedPhrase[] = "fuzz seed pass phrase";
const DWORD kMaxFuzzIterations = 20000;

void Check(bool condition) {
  if (!condition) abort();
}

bool Closed(CSealedEmbeddedFile& file) {
  return file.GetLength() == 0 && file.DetachBuffer() == nullptr && file.SeekToStart() == -1;
}

// The key objects live across inputs, as a program's would across
// resources: most inputs share the seeds' salt and derive nothing.
CSealKey& Key(bool seedPhrase) {
  static CSealKey right, wrong;
  static bool made = false;
  if (!made) {
    Check(right.SetPassPhraseText(kSeedPhrase) && wrong.SetPassPhraseText("not the pass phrase"));
    made = true;
  }
  return seedPhrase ? right : wrong;
}

// Seals the plain text again under the same key and nonce: GCM is
// deterministic, so the cipher text and tag must be the input's.
void CheckResealsTheSame(CSealKey& key, const SealHeader& header, const BYTE* sealed, DWORD size,
                         const std::vector<BYTE>& plain) {
  BYTE derived[kSealKeySize];
  Check(key.KeyFor(header.salt, header.iterations, derived) != FALSE);
  std::vector<BYTE> cipher(plain.size() + 1), tag(kSealTagSize);
  Check(SealEncrypt(derived, header.nonce, sealed, kSealHeaderSize, plain.data(),
                    DWORD(plain.size()), cipher.data(), tag.data()));
  Check(memcmp(cipher.data(), sealed + kSealHeaderSize, plain.size()) == 0);
  Check(memcmp(tag.data(), sealed + size - kSealTagSize, kSealTagSize) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x7FFFFFFF) return 0;
  CSealKey& key = Key((data[0] & 1) == 0);
  const BYTE* sealed = data + 1;
  const DWORD length = DWORD(size - 1);

  SealHeader header;
  const SealHeaderCheck check = SealReadHeader(sealed, length, &header);
  if (check == SEAL_HEADER_OK && header.iterations > kMaxFuzzIterations) return 0;

  const DWORD derivedBefore = key.GetDerivationCount();
  CSealedEmbeddedFile file;
  const BOOL opened = file.OpenSealedBytes(sealed, length, key);
  if (check != SEAL_HEADER_OK) {
    Check(!opened && file.GetStatus() == SEAL_NOT_SEALED && file.GetHeaderCheck() == check);
    Check(key.GetDerivationCount() == derivedBefore);
    Check(Closed(file));
    return 0;
  }
  if (!opened) {
    Check(file.GetStatus() == SEAL_WRONG_KEY);
    Check(Closed(file));
    return 0;
  }
  Check(file.GetStatus() == SEAL_OPENED && DWORD(file.GetLength()) == header.plainLength);
  std::vector<BYTE> plain(header.plainLength);
  if (!plain.empty()) file.Read(plain.data(), file.GetLength());
  CheckResealsTheSame(key, header, sealed, length, plain);

  // The plain bytes as an archive, the way a program hands them on.
  const int plainLength = file.GetLength();
  BYTE* mine = file.DetachBuffer();
  if (plainLength > 0) {
    CEmbeddedZip zip;
    zip.AttachBuffer(mine, plainLength);
    const int count = zip.GetMemberCount();
    for (int i = 0; i < count && i < 64; ++i) free(zip.UnzipMember(i));
  }
  file.Close();
  delete[] mine;
  return 0;
}
