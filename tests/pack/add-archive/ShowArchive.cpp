// Writes the bytes of its resource NAMES (type BINARY) to stdout, so that
// the test compares what the build embedded with the archive it expects.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

int main() {
  HRSRC found = FindResourceA(nullptr, "NAMES", "BINARY");
  HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) {
    std::fputs("no resource NAMES\n", stderr);
    return 1;
  }
  _setmode(_fileno(stdout), _O_BINARY);
  const DWORD size = SizeofResource(nullptr, found);
  return std::fwrite(bytes, 1, size, stdout) == size ? 0 : 1;
}
