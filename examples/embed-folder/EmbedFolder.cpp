// embed_folder: reads the folder "notes" that the build packed into this
// program as the sealed archive resource NOTES.  It opens the seal with the
// pass phrase from the environment (a wrong one, or a changed byte, is a
// failure that says so), lists the members and prints the text lines of one
// of them; then the sizes of two plain resources.
//
//   EMBED_FOLDER_PASSPHRASE=... embed_folder [member name]
#include "embedded/EmbeddedFile.h"
#include "embedded/EmbeddedTextFile.h"
#include "embedded/EmbeddedZip.h"
#include "embedded/OwnedBuffer.h"
#include "embedded/SealedEmbeddedFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void ListMembers(CEmbeddedZip& zip) {
  ZipMemberInfo info;
  for (int i = 0; zip.GetMemberInfo(i, &info); ++i) {
    const bool folder = (info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    std::printf("%d %s %lu %s\n", i, folder ? "dir" : "file",
                static_cast<unsigned long>(info.uncompressedSize), info.name);
  }
}

// Prints the member's lines, numbered; FALSE when there is no such file.
bool PrintLines(CEmbeddedZip& zip, const char* name) {
  ZipMemberInfo info;
  if (!zip.FindFirst(name, 1 /* suffix */, &info)) {
    return false;
  }
  // The member's bytes, released by the holder; the text view keeps a copy.
  COwnedBuffer bytes;
  CEmbeddedTextFile text;
  if (!bytes.TakeMember(zip, info.index) || bytes.GetLength() == 0 ||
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

// The size of a plain resource of type TEXT, or -1.
int PlainSize(const char* name) {
  CEmbeddedFile file;
  return file.Open(NULL, name, "TEXT") ? file.GetLength() : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* phrase = std::getenv("EMBED_FOLDER_PASSPHRASE");
  if (phrase == nullptr) {
    std::fprintf(stderr, "embed_folder: set EMBED_FOLDER_PASSPHRASE to the pass phrase\n");
    return 2;
  }
  CSealedEmbeddedFile file;
  if (!file.OpenWithPassPhrase(NULL, "NOTES", "BINARY", phrase)) {
    // "wrong pass phrase or altered", "not found", ...
    std::fprintf(stderr, "embed_folder: NOTES: %s\n", SealStatusText(file.GetStatus()));
    return 1;
  }
  // The zip view reads the plain bytes in place; the holder, made before the
  // view and so gone after it, releases them.
  COwnedBuffer plain;
  plain.TakeDetached(file);
  CEmbeddedZip zip;
  zip.AttachBuffer(plain.Get(), plain.GetLength());
  int status = 0;
  if (zip.GetMemberCount() < 0) {
    std::fprintf(stderr, "embed_folder: NOTES is not an archive\n");
    status = 1;
  } else {
    ListMembers(zip);
    const char* name = argc > 1 ? argv[1] : "welcome.txt";
    if (!PrintLines(zip, name)) {
      std::fprintf(stderr, "embed_folder: no text file %s in NOTES\n", name);
      status = 1;
    }
  }
  zip.Close();
  std::printf("WELCOME %d bytes, SECOND %d bytes\n", PlainSize("WELCOME"), PlainSize("SECOND"));
  return status;
}
