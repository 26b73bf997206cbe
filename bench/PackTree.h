// The tree the packers are timed on, made at benchmark time: about 100 MB
// in 5,400 files across 160 folders, their sizes spread from half a KiB to
// 96 KiB as a source tree's are.  Seven files in ten are text (cut from the
// text corpus), the rest binary: records cut from the binary corpus, and
// one binary file in twelve noise that no deflater shrinks, as compressed
// media are.  The same bytes and times on every run.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct PackTreeFacts {
  int files = 0;
  int folders = 0;
  uint64_t bytes = 0;
  uint64_t textBytes = 0;
  uint64_t noiseBytes = 0;
};

// Writes the tree under `root` (which must not exist).  FALSE when a file
// cannot be written.
bool MakePackTree(const std::string& root, PackTreeFacts& facts);

}  // namespace bench
