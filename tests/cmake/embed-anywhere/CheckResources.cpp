// Exits 0 when the resources embedded from the subdirectory are all there:
// two plain ones (named by a relative and an absolute path), a stored
// archive whose members are named relative to that directory, an archive
// of a folder whose names are not ASCII, a text packed with BEST smaller
// than at the default level, and an archive sealed under the pass phrase
// the build read from the environment; and one of a library's, which the
// assembler copies into the library's object.
#include "embedded/EmbeddedFile.h"
#include "embedded/EmbeddedZip.h"
#include "embedded/SealedEmbeddedFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool Holds(const char* name, const char* type, const std::string& expected) {
  CEmbeddedFile file;
  if (!file.Open(NULL, name, type)) {
    std::printf("%s: missing\n", name);
    return false;
  }
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.Read(&bytes[0], file.GetLength());
  if (bytes != expected) {
    std::printf("%s: holds \"%s\"\n", name, bytes.c_str());
    return false;
  }
  return true;
}

bool ArchiveHolds(const char* name, const char* first, const char* second) {
  CEmbeddedZip zip;
  ZipMemberInfo a, b;
  if (!zip.Open(NULL, name, "ARCHIVE") || zip.GetMemberCount() != 2 || !zip.GetMemberInfo(0, &a) ||
      !zip.GetMemberInfo(1, &b)) {
    std::printf("%s: not an archive of two members\n", name);
    return false;
  }
  if (std::strcmp(a.name, first) != 0 || std::strcmp(b.name, second) != 0 ||
      a.compressedSize != a.uncompressedSize) {
    std::printf("%s: members %s and %s\n", name, a.name, b.name);
    return false;
  }
  return true;
}

// Members named in UTF-8, packed from a folder of such names: the names as
// stored, sorted by their bytes, and each file's bytes.
bool NamesHold(const char* name) {
  const std::string cafe = "caf\xC3\xA9.txt";
  const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
  const std::string file = "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.txt";
  const struct {
    std::string name;
    std::string content;
  } expected[] = {
      {cafe, "un " + cafe},
      {japanese + "/", ""},
      {japanese + "/" + file, file + " in " + japanese},
  };
  CEmbeddedZip zip;
  if (!zip.Open(NULL, name, "ARCHIVE") || zip.GetMemberCount() != 3) {
    std::printf("%s: not an archive of three members\n", name);
    return false;
  }
  for (int index = 0; index < 3; ++index) {
    ZipMemberInfo info;
    if (!zip.GetMemberInfo(index, &info) || info.name != expected[index].name) {
      std::printf("%s: member %d is not %s\n", name, index, expected[index].name.c_str());
      return false;
    }
    BYTE* bytes = expected[index].content.empty() ? NULL : zip.UnzipMember(index);
    const std::string content =
        bytes == NULL ? "" : std::string(reinterpret_cast<char*>(bytes), info.uncompressedSize);
    free(bytes);
    if (content != expected[index].content) {
      std::printf("%s: %s holds \"%s\"\n", name, info.name, content.c_str());
      return false;
    }
  }
  return true;
}

// The member's deflated size, when it is the one member and unzips whole.
DWORD DeflatedSize(const char* name) {
  CEmbeddedZip zip;
  ZipMemberInfo info;
  if (!zip.Open(NULL, name, "ARCHIVE") || zip.GetMemberCount() != 1 ||
      !zip.GetMemberInfo(0, &info) || info.compressedSize >= info.uncompressedSize) {
    std::printf("%s: not one deflated member\n", name);
    return 0;
  }
  BYTE* bytes = zip.UnzipMember(0);
  const bool whole = bytes != NULL;
  free(bytes);
  return whole ? info.compressedSize : 0;
}

// BEST reaches the packer: the same text comes out smaller.
bool BestIsSmaller() {
  const DWORD normal = DeflatedSize("NOTES"), best = DeflatedSize("NOTESBEST");
  if (normal == 0 || best == 0 || best >= normal) {
    std::printf("NOTESBEST: %lu bytes against %lu by default\n", static_cast<unsigned long>(best),
                static_cast<unsigned long>(normal));
    return false;
  }
  return true;
}

// Sealed under the pass phrase in EMBED_ANYWHERE_PHRASE, which the packer
// read when the build ran: an archive of the one text.
bool SealedOpens() {
  const char* phrase = std::getenv("EMBED_ANYWHERE_PHRASE");
  CSealedEmbeddedFile file;
  if (phrase == NULL || !file.OpenWithPassPhrase(NULL, "SEALEDNOTES", "ARCHIVE", phrase)) {
    std::printf("SEALEDNOTES: %s\n", SealStatusText(file.GetStatus()));
    return false;
  }
  const int length = file.GetLength();
  BYTE* plain = file.DetachBuffer();
  CEmbeddedZip zip;
  zip.AttachBuffer(plain, length);
  const bool one = zip.GetMemberCount() == 1;
  zip.Close();
  delete[] plain;
  if (!one) std::printf("SEALEDNOTES: not an archive of one member\n");
  return one;
}

}  // namespace

int main() {
  const bool one = Holds("ONE", "TEXT", "one");
  const bool two = Holds("TWO", "TEXT", "two!");
  const bool packed = ArchiveHolds("PACKED", "data/one.txt", "data/two.txt");
  const bool names = NamesHold("NAMES");
  const bool best = BestIsSmaller();
  const bool sealed = SealedOpens();
  const bool library = Holds("LIBRARY", "TEXT", "two!");
  return one && two && packed && names && best && sealed && library ? 0 : 1;
}
