#include "bench/DescribeFloor.h"

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/EndRecord.h"

namespace bench {
namespace {

const size_t kCentralSize = 46;
const size_t kLocalSize = 30;
const uint32_t kMarker = 0xFFFFFFFFu;

// The fields of a central header that a description uses.
struct Central {
  uint32_t method, flags, dosDateTime, crc, compressed, uncompressed;
  uint32_t nameLength, extraLength, commentLength, external, localOffset;
};

Central ReadCentral(const unsigned char* h) {
  return {Field16(h + 10), Field16(h + 8),  Field32(h + 12), Field32(h + 16),
          Field32(h + 20), Field32(h + 24), Field16(h + 28), Field16(h + 30),
          Field16(h + 32), Field32(h + 38), Field32(h + 42)};
}

// The local header agrees with the central one, and its extra field lies in
// the archive; *extra and *extraLength locate that field.
bool CheckLocal(const unsigned char* bytes, size_t end, const Central& c,
                const unsigned char** extra, uint32_t* extraLength) {
  if (c.localOffset + kLocalSize > end) return false;
  const unsigned char* l = bytes + c.localOffset;
  const bool sizesLater = (Field16(l + 6) & 0x0008) != 0;
  if (Field32(l) != 0x04034B50u || Field16(l + 8) != c.method || (c.method != 0 && c.method != 8) ||
      Field16(l + 26) != c.nameLength)
    return false;
  if (!sizesLater && (Field32(l + 14) != c.crc || Field32(l + 18) != c.compressed ||
                      Field32(l + 22) != c.uncompressed))
    return false;
  *extraLength = Field16(l + 28);
  if (c.localOffset + kLocalSize + c.nameLength + *extraLength > end) return false;
  *extra = l + kLocalSize + c.nameLength;
  return true;
}

DWORD Attributes(uint32_t external, const unsigned char* name, uint32_t length) {
  const bool directoryName = length > 0 && (name[length - 1] == '/' || name[length - 1] == '\\');
  return ExpectedAttributes(external) | (directoryName ? 0x10 : 0);
}

void TakeUnixTime(const unsigned char* at, FILETIME* time) {
  const int32_t seconds = static_cast<int32_t>(Field32(at));
  if (seconds < 0) return;
  const uint64_t ticks = (uint64_t(seconds) + 11644473600ull) * 10000000ull;
  time->dwLowDateTime = static_cast<DWORD>(ticks);
  time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

// The extended timestamp block of a local extra field, when there is one.
void ApplyTimes(const unsigned char* extra, uint32_t length, ZipMemberInfo* info) {
  for (uint32_t pos = 0; length > 4 && pos + 4 < length; pos += 4 + Field16(extra + pos + 2)) {
    if (extra[pos] != 0x55 || extra[pos + 1] != 0x54) continue;
    const unsigned char flags = extra[pos + 4];
    uint32_t at = pos + 5;
    FILETIME* fields[3] = {&info->modificationTime, &info->accessTime, &info->creationTime};
    for (int bit = 0; bit < 3; ++bit) {
      if (!(flags & (1 << bit)) || at + 4 > length) continue;
      TakeUnixTime(extra + at, fields[bit]);
      at += 4;
    }
    return;
  }
}

// Copies `count` bytes, at least 16, in 16-byte pieces, the last one ending
// at `count`: for a few hundred bytes a string instruction's start-up costs
// more than the copy, and so does a call sized at run time.  Out of line, as
// the engine's copies are: inlined between two records the compiler knows
// apart, the loop would become one string instruction again.
__attribute__((noinline)) void CopyPieces(void* to, const void* from, size_t count) {
  char* out = static_cast<char*>(to);
  const char* in = static_cast<const char*>(from);
  for (size_t at = 0; at + 16 < count; at += 16) std::memcpy(out + at, in + at, 16);
  std::memcpy(out + count - 16, in + count - 16, 16);
}

__attribute__((noinline)) void StoreName(char* to, const unsigned char* name, size_t length) {
  const size_t kept = length < MAX_PATH ? length : MAX_PATH - 1;
  for (size_t at = 0; at + 16 < MAX_PATH; at += 16) std::memset(to + at, 0, 16);
  std::memset(to + MAX_PATH - 16, 0, 16);
  if (kept >= 16) {
    CopyPieces(to, name, kept);
  } else {
    for (size_t i = 0; i < kept; ++i) to[i] = static_cast<char>(name[i]);
  }
}

void Fill(ZipMemberInfo* info, int index, const unsigned char* name, const Central& c,
          const unsigned char* extra, uint32_t extraLength) {
  info->index = index;
  StoreName(info->name, name, c.nameLength);
  info->attributes = Attributes(c.external, name, c.nameLength);
  info->compressedSize = c.compressed;
  info->uncompressedSize = c.uncompressed;
  FILETIME time = {0, 0};
  DosDateTimeToFileTime(static_cast<WORD>(c.dosDateTime >> 16),
                        static_cast<WORD>(c.dosDateTime & 0xFFFF), &time);
  info->accessTime = info->creationTime = info->modificationTime = time;
  ApplyTimes(extra, extraLength, info);
}

}  // namespace

DWORD ExpectedAttributes(uint32_t external) {
  DWORD attributes = 0x80;
  if (external & 0x40000010u) attributes = 0x90;
  if (external & 0x20u) attributes |= 0x20;
  if (external & 0x02u) attributes |= 0x02;
  if (!(external & 0x00800000u) || (external & 0x01u)) attributes |= 0x01;
  if (external & 0x04u) attributes |= 0x04;
  return attributes;
}

int DescribeFloor(const ZipBytes& archive, std::vector<ZipMemberInfo>* records) {
  EndRecord record;
  if (!FindEndRecord(archive, &record)) return -1;
  const unsigned char* bytes = archive.data();
  const size_t end = record.position;  // the directory ends where the record starts
  const int count = record.count;
  size_t at = record.directory;
  std::vector<uint32_t> positions;  // as the engine remembers them
  positions.reserve(count);
  ZipMemberInfo cached;  // the one-record cache
  ZipMemberInfo info;    // the caller's record
  if (records != nullptr) records->assign(count, ZipMemberInfo());
  int seen = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned char* h = bytes + at;
    if (at + kCentralSize > end || Field32(h) != 0x02014B50u) break;
    const Central c = ReadCentral(h);
    if (c.compressed == kMarker || c.uncompressed == kMarker || c.localOffset == kMarker) break;
    if (at + kCentralSize + c.nameLength > end) break;
    positions.push_back(static_cast<uint32_t>(at));
    const unsigned char* extra = nullptr;
    uint32_t extraLength = 0;
    if (!CheckLocal(bytes, end, c, &extra, &extraLength)) break;
    Fill(&cached, i, h + kCentralSize, c, extra, extraLength);
    CopyPieces(&info, &cached, sizeof info);
    benchmark::DoNotOptimize(info);
    if (records != nullptr) (*records)[i] = info;
    at += kCentralSize + c.nameLength + c.extraLength + c.commentLength;
    ++seen;
  }
  benchmark::DoNotOptimize(positions.data());
  return seen;
}

}  // namespace bench
