// Exits 0 when the resources embedded from the subdirectory are all there:
// two plain ones (named by a relative and an absolute path) and a stored
// archive whose members are named relative to that directory; a text packed
// with BEST smaller than at the default level.
#include "embedded/EmbeddedFile.h"
#include "embedded/EmbeddedZip.h"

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

}  // namespace

int main() {
  const bool one = Holds("ONE", "TEXT", "one");
  const bool two = Holds("TWO", "TEXT", "two!");
  const bool packed = ArchiveHolds("PACKED", "data/one.txt", "data/two.txt");
  const bool best = BestIsSmaller();
  return one && two && packed && best ? 0 : 1;
}
