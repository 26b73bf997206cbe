// Exits 0 when the large file came through whole: as a resource read in
// place and copied, and as the one member of a stored archive.
#include "Pattern.h"
#include "embedded/EmbeddedZip.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool IsPattern(const char* what, const unsigned char* bytes, size_t count) {
  if (bytes == nullptr || count != size_t(LARGE_BYTES)) {
    std::printf("%s: %zu bytes\n", what, bytes == nullptr ? 0 : count);
    return false;
  }
  std::vector<unsigned char> block(1 << 20);
  for (size_t done = 0; done < count; done += block.size()) {
    const size_t part = count - done < block.size() ? count - done : block.size();
    FillPattern(block.data(), part, done);
    if (std::memcmp(block.data(), bytes + done, part) != 0) {
      std::printf("%s: differs in the MiB at %zu\n", what, done);
      return false;
    }
  }
  return true;
}

}  // namespace

int main() {
  CEmbeddedFile inPlace, copied;
  bool whole = inPlace.OpenInPlace(NULL, "LARGE", "BINARY") && copied.Open(NULL, "LARGE", "BINARY");
  BYTE* copy = whole ? copied.DetachBuffer() : NULL;
  std::vector<unsigned char> read(size_t(inPlace.GetLength()));
  if (whole) inPlace.Read(read.data(), inPlace.GetLength());
  whole = IsPattern("in place", read.data(), read.size()) &&
          IsPattern("copied", copy, size_t(copied.GetLength()));
  delete[] copy;

  CEmbeddedZip zip;
  const int index = zip.OpenInPlace(NULL, "LARGEZIP", "BINARY") ? zip.FindMember("large.bin") : -1;
  ZipMemberInfo info;
  BYTE* member = index >= 0 && zip.GetMemberInfo(index, &info) ? zip.UnzipMember(index) : NULL;
  const bool unzipped = IsPattern("unzipped", member, member == NULL ? 0 : info.uncompressedSize);
  free(member);
  return whole && unzipped ? 0 : 1;
}
