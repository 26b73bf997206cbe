// Writes the generated resources of the resource-file library tests:
//
//   embedded_fixtures <zip out> <enc out>
//
// <zip out> is the 11-member demo archive; <enc out> is the same archive,
// zero-padded to whole blocks and XTEA-enciphered block by block under the
// MD5 digest of kFixturePassPhrase.  Runs on the build machine.
#include "embedded/Md5Digest.h"
#include "embedded/XteaCipher.h"
#include "tests/embedded/Fixtures.h"
#include "tests/support/DemoArchive.h"

#include <cstdio>
#include <fstream>

namespace {

bool WriteBytes(const char* path, const ZipBytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: embedded_fixtures <zip out> <enc out>\n");
    return 2;
  }
  const ZipBytes plain = DemoArchiveBytes();
  CMd5Digest digest;
  const BYTE* key = digest.DigestString(kFixturePassPhrase);
  ZipBytes padded(plain);
  padded.resize((plain.size() + 7) / 8 * 8, 0);
  ZipBytes cipher(padded.size());
  for (size_t offset = 0; offset < padded.size(); offset += 8)
    XteaEncipherBlock(key, &padded[offset], &cipher[offset]);
  if (!WriteBytes(argv[1], plain) || !WriteBytes(argv[2], cipher)) {
    std::fprintf(stderr, "embedded_fixtures: cannot write the fixtures\n");
    return 1;
  }
  return 0;
}
