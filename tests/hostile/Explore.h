// Runs an archive through every public path that reads it, under the
// counting allocator, and records what came back: whether it opened, the
// member count, each member's description and extraction status, the bytes
// delivered (size and CRC-32), whether CEmbeddedZip could unzip it, the
// memory it took and what was left allocated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "tools/zipwriter/ZipWriter.h"
#include "zipreader/ZipArchive.h"

const int kExploredMembers = 64;

struct Outcome {
  bool opened = false;
  int count = -1;
  std::array<ZipStatus, kExploredMembers> describe{};
  std::array<ZipMemberInfo, kExploredMembers> info{};
  std::array<ZipStatus, kExploredMembers> extract{};  // the last status of the read
  std::array<size_t, kExploredMembers> delivered{};
  std::array<uint32_t, kExploredMembers> crc{};
  std::array<bool, kExploredMembers> unzipped{};
  size_t peakBytes = 0;       // most memory live at once
  size_t largestRequest = 0;  // largest single allocation asked for
  size_t leakedBlocks = 0;    // blocks still allocated after everything closed
};

// `buffer` is the size of the extraction buffer (odd sizes make reads cross
// the engine's block boundaries).
Outcome Explore(const ZipBytes& archive, uint32_t buffer = 7);

// The memory an archive of this size may take, whatever it declares: the
// engine's fixed buffers and zlib's window, plus the largest output that
// its bytes could inflate to.
size_t MemoryBound(size_t archiveSize);
