/*
 * Reads one archive in two ways, through the ZipOpenArchive functions and through CEmbeddedZip,
 * and gathers what both report into one Outcome. Explore arms the counting allocator, runs
 * ExploreEngine and then ExploreView, and disarms it before it reads the totals. Extract depends
 * on the description that ExploreEngine stores in the Outcome just before calling it.
 */
#include "tests/hostile/Explore.h"

#include <zlib.h>

#include <cstdlib>
#include <vector>

#include "embedded/EmbeddedZip.h"
#include "tests/hostile/CountingAllocator.h"

namespace {

// Reads member `index` to its end (or to a limit far beyond anything real).
void Extract(ZipHandle* handle, int index, std::vector<BYTE>& buffer, uint32_t size, Outcome& out) {
  const size_t limit = 64u << 20;
  uint32_t crc = 0;
  size_t delivered = 0;
  ZipStatus status;
  for (;;) {
    status = ZipExtractMember(handle, index, buffer.data(), size, ZipIoMemory);
    // Bytes are counted only after a pending status, so the call that returns the final status
    // adds nothing to the size or the CRC.
    if (status != ZipDataPending || delivered >= limit) break;
    // The status does not say how much came; the member's declared size does.
    const DWORD declared = out.info[index].uncompressedSize;
    // With 17 bytes declared and a 7-byte buffer the pieces are 7, 7 and 3.
    const size_t piece = declared - delivered < size ? declared - delivered : size;
    crc = crc32(crc, buffer.data(), static_cast<uInt>(piece));
    delivered += piece;
  }
  out.extract[index] = status;
  out.delivered[index] = delivered;
  out.crc[index] = crc;
}

void ExploreEngine(const ZipBytes& archive, std::vector<BYTE>& buffer, uint32_t size,
                   Outcome& out) {
  ZipHandle* handle =
      ZipOpenArchive(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory);
  out.opened = handle != nullptr;
  if (handle == nullptr) return;
  ZipMemberInfo countInfo;
  // Index -1 asks for the member count; if that fails, count stays -1 and the loop below does not
  // run.
  if (ZipGetMember(handle, -1, &countInfo) == ZipSuccess) out.count = countInfo.index;
  const int members = out.count < kExploredMembers ? out.count : kExploredMembers;
  for (int i = 0; i < members; ++i) {
    out.describe[i] = ZipGetMember(handle, i, &out.info[i]);
    Extract(handle, i, buffer, size, out);
  }
  ZipCloseArchive(handle);
}

void ExploreView(const ZipBytes& archive, Outcome& out) {
  CEmbeddedZip zip;
  zip.AttachBuffer(const_cast<BYTE*>(archive.data()), static_cast<int>(archive.size()));
  const int count = zip.GetMemberCount();
  for (int i = 0; i < count && i < kExploredMembers; ++i) {
    BYTE* block = zip.UnzipMember(i);
    out.unzipped[i] = block != nullptr;
    // The caller owns the block; left unfreed, it would show up as a leak.
    free(block);
  }
}

}  // namespace

Outcome Explore(const ZipBytes& archive, uint32_t buffer) {
  Outcome out;
  std::vector<BYTE> extraction(buffer + 16);
  // Only the library allocates between Arm and Disarm.
  counting::Arm(-1);
  ExploreEngine(archive, extraction, buffer, out);
  ExploreView(archive, out);
  counting::Disarm();
  out.peakBytes = counting::PeakBytes();
  out.largestRequest = counting::LargestRequest();
  out.leakedBlocks = counting::LiveBlocks();
  return out;
}

// For 2017 bytes the bound is 262144 + 1032 * 2017 = 2343688.
size_t MemoryBound(size_t archiveSize) {
  // Deflate expands at most 1032 to 1.
  return (256u << 10) + 1032 * archiveSize;
}
