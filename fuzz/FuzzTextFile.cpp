// CEmbeddedTextFile::SetText with every conversion and byte-order-mark
// option (and one value outside each set), then ReadLine to the end with a
// small and a large capacity, and a copy read the same way.  The first byte
// picks the conversion (bits 0-1), the option (bits 2-3) and the small
// capacity (bits 4-7); the rest is the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "embedded/EmbeddedTextFile.h"

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

// Reads to the end; every line must fit the capacity and leave a zero.
void ReadAll(CEmbeddedTextFile& file, int capacity) {
  std::vector<char> line(static_cast<size_t>(capacity) + 1, '\x7F');
  file.SeekToStart();
  for (int guard = 0; file.GetPosition() < file.GetLength(); ++guard) {
    Check(guard <= file.GetLength());
    const int peek = file.ReadLine(nullptr, 0);
    const int stored = file.ReadLine(line.data(), capacity);
    Check(stored >= 0 && stored < capacity);
    Check(stored == std::min(peek, capacity - 1));
    Check(line[static_cast<size_t>(stored)] == 0);
    Check(line[static_cast<size_t>(capacity)] == '\x7F');  // nothing past the capacity
  }
  Check(file.ReadLine(line.data(), capacity) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int conversion = data[0] & 3;
  const int bom = (data[0] >> 2) & 3;
  const int smallCapacity = 1 + (data[0] >> 4);
  std::vector<BYTE> text(data + 1, data + size);
  CEmbeddedTextFile file;
  if (!file.SetText(text.data(), static_cast<int>(text.size()), conversion, bom)) return 0;
  ReadAll(file, smallCapacity);
  ReadAll(file, 4096);
  CEmbeddedTextFile copy;
  copy = file;
  ReadAll(copy, smallCapacity);
  CEmbeddedTextFile second;
  second = copy;
  CEmbeddedTextFile& alias = copy;
  copy = alias;  // assigning an object to itself keeps its text
  ReadAll(second, 4096);
  ReadAll(copy, 4096);
  free(file.DuplicateBuffer());  // refused in text mode
  return 0;
}
