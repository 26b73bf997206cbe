// CEmbeddedZip on attached bytes: count, the three find modes with a pattern
// taken from the input and with the tail of each member's name, unzip every
// member.  The input's first byte gives the pattern's length and the bytes
// after it the pattern; the whole input is the archive (the reader finds
// the end record from the back, so the pattern is data in front of it).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "embedded/EmbeddedZip.h"

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

void Search(CEmbeddedZip& zip, const char* pattern, int mode, int count) {
  ZipMemberInfo info;
  if (!zip.FindFirst(pattern, mode, &info)) return;
  int previous = info.index;
  for (int steps = 0; steps < count && zip.FindNext(&info); ++steps) {
    Check(info.index > previous);  // a search moves forward
    previous = info.index;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  CEmbeddedZip zip;
  zip.AttachBuffer(bytes.data(), static_cast<int>(size));
  const int count = zip.GetMemberCount();
  if (count < 0) return 0;

  const size_t patternLength = size > 0 ? std::min<size_t>(data[0] % 32, size - 1) : 0;
  const std::string pattern(reinterpret_cast<const char*>(data) + 1, patternLength);
  const int limit = std::min(count, 512);
  for (int mode = 0; mode < 4; ++mode) Search(zip, pattern.c_str(), mode, limit);

  for (int i = 0; i < limit; ++i) {
    ZipMemberInfo info;
    if (zip.GetMemberInfo(i, &info)) {
      Check(memchr(info.name, 0, sizeof info.name) != nullptr);
      const size_t nameLength = strlen(info.name);
      const char* tail = info.name + (nameLength > 3 ? nameLength - 3 : 0);
      if (i < 8) Search(zip, tail, i % 3, limit);
    }
    BYTE* member = zip.UnzipMember(i);
    free(member);
  }
  zip.Close();
  Check(zip.GetMemberCount() == -1);
  return 0;
}
