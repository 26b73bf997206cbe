// A program whose resource table leaves its bytes to be appended after the
// link: "FIRST" and "SECOND" of type BINARY.  Given a file for each, it
// exits 0 when both resources hold exactly those files' bytes, 3 when the
// program finds neither (no section appended, or not one that matches its
// table), and 1 otherwise.
#include "platform/Win32.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// 1 when found with the file's bytes, 0 when not found, -1 when different.
int Holds(const char* name, const char* path) {
  HRSRC found = FindResourceA(nullptr, name, "BINARY");
  if (found == nullptr) return 0;
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  std::ifstream file(path, std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
  const DWORD size = SizeofResource(nullptr, found);
  return bytes != nullptr && expected == std::string(bytes, size) ? 1 : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int first = Holds("FIRST", argv[1]);
  const int second = Holds("SECOND", argv[2]);
  if (first == 0 && second == 0) {
    std::puts("no appended resources");
    return 3;
  }
  if (first == 1 && second == 1) return 0;
  std::printf("FIRST %d, SECOND %d\n", first, second);
  return 1;
}
