// The floor under describing members in index order: what the engine's
// contract asks of each member (check its central and local headers against
// each other, remember the central header's place, find the extended
// timestamps in the local extra field, convert the DOS time, fill the
// one-record cache and copy it to the caller), written as one loop over an
// archive in memory, with no source, walk or handle around it.  It keeps
// its own piecewise copies and time arithmetic, inlined where the engine
// calls out of line, so that it is the cheapest form of that work (the
// engine's own pieces, called from here, ran slower).  It reads
// only what the benchmark's archives hold: no Zip64 block, no damage
// recovery.  Set beside the bare scan, it shows how much of the engine's
// cost is the contract's and how much is the engine's own.
#pragma once

#include <vector>

#include "tools/zipwriter/ZipWriter.h"
#include "zipreader/ZipArchive.h"

namespace bench {

// Describes every member in index order: the number described (it stops at
// the first header it cannot take), or -1 without an end record.  With
// `records`, each member's record is kept at its index.
int DescribeFloor(const ZipBytes& archive, std::vector<ZipMemberInfo>* records);

// Windows attribute bits of a member as the engine derives them from the
// central header's external attributes (a name ending in a separator adds
// the directory bit besides).
DWORD ExpectedAttributes(uint32_t external);

}  // namespace bench
