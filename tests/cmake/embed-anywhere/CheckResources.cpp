// Exits 0 when the resources embedded from the subdirectory are all there:
// two plain ones (named by a relative and an absolute path) and a stored
// archive whose members are named relative to that directory.
#include "embedded/EmbeddedFile.h"
#include "embedded/EmbeddedZip.h"

#include <cstdio>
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

}  // namespace

int main() {
  const bool one = Holds("ONE", "TEXT", "one");
  const bool two = Holds("TWO", "TEXT", "two!");
  const bool packed = ArchiveHolds("PACKED", "data/one.txt", "data/two.txt");
  return one && two && packed ? 0 : 1;
}
