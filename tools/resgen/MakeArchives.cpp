// Build-time tool: makes the two archive resources of the demo program.
//
//   make_archives <members.txt> <source dir> <pass phrase> <zip out> <enc out>
//
// <zip out> is the plain archive ("IDU_ZIP"); <enc out> is the same archive
// zero-padded to whole 8-byte blocks and XTEA-enciphered block by block
// under the MD5 digest of the pass phrase ("IDU_ENC").  The same inputs give
// the same bytes on every run.
#include "embedded/Md5Digest.h"
#include "embedded/XteaCipher.h"
#include "tools/pack/PackTable.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The program copies at most this many bytes of the pass phrase before it
// takes the digest; the key here must be made the same way.
const size_t kMaxPassPhraseBytes = 198;

bool WriteFileBytes(const std::string& path, const ZipBytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool MakeKey(const std::string& passPhrase, BYTE key[16]) {
  const std::string used = passPhrase.substr(0, kMaxPassPhraseBytes);
  CMd5Digest digest;
  digest.Update(used.data(), static_cast<int>(used.size()));
  const BYTE* result = digest.Final();
  if (result == nullptr) {
    return false;
  }
  std::memcpy(key, result, 16);
  return true;
}

ZipBytes Encipher(const ZipBytes& plain, const BYTE key[16]) {
  ZipBytes padded(plain);
  padded.resize((plain.size() + 7) / 8 * 8, 0);
  ZipBytes cipher(padded.size());
  for (size_t offset = 0; offset < padded.size(); offset += 8) {
    XteaEncipherBlock(key, &padded[offset], &cipher[offset]);
  }
  return cipher;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(
        stderr,
        "usage: make_archives <members.txt> <source dir> <pass phrase> <zip out> <enc out>\n");
    return 2;
  }
  CZipWriter writer;
  std::string error;
  if (!PackAddTable(argv[1], argv[2], writer, error)) {
    std::fprintf(stderr, "make_archives: %s\n", error.c_str());
    return 1;
  }
  const ZipBytes archive = writer.Build();
  BYTE key[16];
  if (!MakeKey(argv[3], key)) {
    std::fprintf(stderr, "make_archives: no digest\n");
    return 1;
  }
  if (!WriteFileBytes(argv[4], archive) || !WriteFileBytes(argv[5], Encipher(archive, key))) {
    std::fprintf(stderr, "make_archives: cannot write the archives\n");
    return 1;
  }
  return 0;
}
