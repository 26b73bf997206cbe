// Pass phrases and plain texts the packer holds: their bytes are wiped
// (SealWipe, which the optimiser keeps) before the memory goes back.
#pragma once

#include "tools/zipwriter/ZipWriter.h"

#include <string>

// Overwrites every byte the container holds or has room for with zeros and
// empties it; the memory stays with the container.
void PackWipe(std::string& text);
void PackWipe(ZipBytes& bytes);

// Wipes one container when the scope ends, on every return path.
template <typename Container>
class CPackWipeOnExit {
 public:
  explicit CPackWipeOnExit(Container& container) : m_container(container) {}
  ~CPackWipeOnExit() { PackWipe(m_container); }
  CPackWipeOnExit(const CPackWipeOnExit&) = delete;
  CPackWipeOnExit& operator=(const CPackWipeOnExit&) = delete;

 private:
  Container& m_container;
};
