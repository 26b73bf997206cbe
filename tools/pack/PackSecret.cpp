#include "tools/pack/PackSecret.h"

#include "embedded/SealCrypto.h"

void PackWipe(std::string& text) {
  // Up to the capacity: a string that shrank keeps the old bytes behind its
  // end.
  text.resize(text.capacity());
  SealWipe(&text[0], text.size());
  text.clear();
}

void PackWipe(ZipBytes& bytes) {
  bytes.resize(bytes.capacity());
  if (!bytes.empty()) SealWipe(bytes.data(), bytes.size());
  bytes.clear();
}
