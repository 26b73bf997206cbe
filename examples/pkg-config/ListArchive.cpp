// list_archive: a program built without CMake, by one compiler command that
// asks pkg-config for the flags:
//
//   c++ -std=c++17 ListArchive.cpp -o list_archive $(pkg-config --cflags --libs pandrel)
//
// It reads a ZIP archive file into memory, lists its members through
// CEmbeddedZip and prints the text lines of one of them.
//
//   list_archive <archive.zip> [member name]
#include "embedded/EmbeddedTextFile.h"
#include "embedded/EmbeddedZip.h"
#include "embedded/OwnedBuffer.h"

#include <cstdio>
#include <vector>

namespace {

// The whole file, or nothing when it cannot be read.
std::vector<BYTE> ReadFile(const char* path) {
  std::vector<BYTE> bytes;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    return bytes;
  }
  BYTE chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  std::fclose(file);
  return bytes;
}

// Prints the member's lines, numbered; false when there is no such text.
bool PrintLines(CEmbeddedZip& zip, const char* name) {
  ZipMemberInfo info;
  if (!zip.FindFirst(name, FindSuffix, &info) || info.uncompressedSize == 0) {
    return false;
  }
  COwnedBuffer bytes;  // releases the member's bytes; the text view keeps a copy
  CEmbeddedTextFile text;
  if (!bytes.TakeMember(zip, info.index) ||
      !text.SetText(bytes.Get(), bytes.GetLength(), ConvertNone, BomKeep)) {
    return false;
  }
  char line[256];
  std::printf("%s:\n", info.name);
  for (int number = 1; text.GetPosition() < text.GetLength(); ++number) {
    text.ReadLine(line, sizeof(line));
    std::printf("%d: %s\n", number, line);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: list_archive <archive.zip> [member name]\n");
    return 2;
  }
  std::vector<BYTE> bytes = ReadFile(argv[1]);
  CEmbeddedZip zip;
  if (!bytes.empty()) {
    zip.AttachBuffer(bytes.data(), static_cast<int>(bytes.size()));  // read in place, stays ours
  }
  if (zip.GetMemberCount() < 0) {
    std::fprintf(stderr, "list_archive: %s is not an archive\n", argv[1]);
    return 1;
  }
  ZipMemberInfo info;
  for (int i = 0; zip.GetMemberInfo(i, &info); ++i) {
    std::printf("%d %lu %s\n", i, static_cast<unsigned long>(info.uncompressedSize), info.name);
  }
  const bool printed = PrintLines(zip, argc > 2 ? argv[2] : "welcome.txt");
  zip.Close();
  return printed ? 0 : 1;
}
