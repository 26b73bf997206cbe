// Prints the embedded folder's member names, one a line, in index order.
#include "embedded/EmbeddedZip.h"

#include <cstdio>

int main() {
  CEmbeddedZip zip;
  if (!zip.OpenInPlace(NULL, "FOLDER", "BINARY")) return 1;
  ZipMemberInfo info;
  for (int i = 0; zip.GetMemberInfo(i, &info); ++i) std::printf("%s\n", info.name);
  return 0;
}
