/*
 * Builds the benchmarks' inputs on first request and keeps them in function-local statics, so
 * later calls return references to the same bytes. An empty or null cache slot means the value is
 * not made yet. The corpora feed the one-member archives, and the stored sample archive is in turn
 * copied to chosen page offsets. The offset and size helpers read only the first local header,
 * which they expect at byte 0 of the archive.
 */
#include "bench/BenchData.h"

#include "bench/Corpora.h"

#include <zlib.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>

namespace bench {
namespace {

// Little-endian. The top byte is widened to unsigned before the shift, because a byte of 0x80 or
// more moved up 24 bits would not fit a signed int.
uint32_t U32(const ZipBytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t U16(const ZipBytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// DOS date and time of a Unix time (UTC), which must be even.
void DosStamp(time_t t, ZipWriterMember& member) {
  tm parts;
  gmtime_r(&t, &parts);
  // DOS times count seconds in twos, so an odd second would be lost here.
  member.dosDate = ZipDosDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
  member.dosTime = ZipDosTime(parts.tm_hour, parts.tm_min, parts.tm_sec);
}

}  // namespace

std::string MemberName(int index) {
  // Index 12345 gives "project/src/module123/file12345.txt".
  char name[64];
  snprintf(name, sizeof name, "project/src/module%03d/file%05d.txt", index / 100, index);
  return name;
}

const ZipBytes& ManyMemberArchive(int members) {
  static std::map<int, ZipBytes> made;
  ZipBytes& archive = made[members];
  if (archive.empty()) {
    CZipWriter writer;
    for (int i = 0; i < members; ++i) {
      ZipWriterMember& member = writer.AddFile(MemberName(i), "contents of " + MemberName(i));
      // Times of its own for every member, so that a reader that gives one
      // member's times for another's is caught.
      const int32_t modified = 1500000000 + 2 * i, accessed = modified + 100 + i;
      DosStamp(modified, member);
      // The flag value 3 announces modification and access time, 1 the modification time alone, so
      // the access time can be had only from the local header. Member 3 gets 1500000006 and
      // 1500000109.
      member.localExtra = ZipUnixTimesExtra(3, {modified, accessed});
      member.centralExtra = ZipUnixTimesExtra(1, {modified});
      // A few read-only and hidden members among archive-bit ones.
      member.externalAttributes = 0x20 | (i % 7 == 0 ? 0x01 : 0) | (i % 11 == 0 ? 0x02 : 0);
    }
    archive = writer.Build();
  }
  return archive;
}

const char* CorpusName(Corpus corpus) {
  switch (corpus) {
    case CorpusText:
      return "text";
    case CorpusBinary:
      return "binary";
    case CorpusSample:
      return "sample";
  }
  return "?";
}

const ZipBytes& CorpusBytes(Corpus corpus) {
  static ZipBytes made[3];
  ZipBytes& bytes = made[corpus];
  if (bytes.empty()) {
    bytes = corpus == CorpusText     ? MakeTextCorpus(kCorpusSize)
            : corpus == CorpusBinary ? MakeBinaryCorpus(kCorpusSize)
                                     : MakeSampleCorpus(kCorpusSize);
  }
  return bytes;
}

const ZipBytes& SampleBytes() { return CorpusBytes(CorpusSample); }

const ZipBytes& OneMemberArchive(Corpus corpus, bool deflated) {
  static std::map<std::pair<int, bool>, ZipBytes> made;
  ZipBytes& archive = made[{corpus, deflated}];
  if (archive.empty()) {
    CZipWriter writer;
    writer.AddFile("big.bin", CorpusBytes(corpus), deflated ? 8 : 0);
    archive = writer.Build();
  }
  return archive;
}

size_t MemberDataOffset(const ZipBytes& archive) {
  // A local header is 30 fixed bytes, then the name and the extra field, whose lengths stand at 26
  // and 28. A 7-byte name with no extra field puts the data at 37.
  return 30 + U16(archive, 26) + U16(archive, 28);
}

uint32_t MemberDataSize(const ZipBytes& archive) { return U32(archive, 18); }

double CompressedShare(Corpus corpus) {
  return double(MemberDataSize(OneMemberArchive(corpus, true))) / CorpusBytes(corpus).size();
}

CPlaced::CPlaced(const ZipBytes& bytes, size_t anchor, size_t offset)
    : m_block(bytes.size() + 8192), m_size(bytes.size()) {
  const uintptr_t base = reinterpret_cast<uintptr_t>(m_block.data());
  // The first position p in the block with (p + anchor) % 4096 == offset.
  const size_t shift = (offset + 2 * 4096 - (base + anchor) % 4096) % 4096;
  // With offset 8 and (base + anchor) % 4096 equal to 100, shift is 8100 % 4096 = 4004, and 4004 +
  // 100 lies 8 past a boundary. The shift stays below 4096, so the copy fits in the 8192 spare
  // bytes.
  m_start = m_block.data() + shift;
  memcpy(m_start, bytes.data(), bytes.size());
}

CPlaced::CPlaced(size_t size, size_t offset) : m_block(size + 8192), m_size(size) {
  const uintptr_t base = reinterpret_cast<uintptr_t>(m_block.data());
  m_start = m_block.data() + (offset + 4096 - base % 4096) % 4096;
}

const CPlaced& PlacedStoredArchive(size_t offset) {
  // Held by pointer because a CPlaced cannot be copied: its m_start points into its own block.
  static std::map<size_t, std::unique_ptr<CPlaced>> made;
  std::unique_ptr<CPlaced>& placed = made[offset];
  if (!placed) {
    const ZipBytes& archive = OneMemberArchive(CorpusSample, false);
    placed.reset(new CPlaced(archive, MemberDataOffset(archive), offset));
  }
  return *placed;
}

const unsigned char* PlacedStoredData(size_t offset) {
  return PlacedStoredArchive(offset).data() +
         MemberDataOffset(OneMemberArchive(CorpusSample, false));
}

uint32_t Crc(const unsigned char* bytes, size_t size) {
  return static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(size)));
}

std::string MakeScratchFolder(const char* prefix) {
  std::error_code failure;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(failure);
  if (failure) return std::string();
  std::string pattern = (temporary / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp writes the letters it picks over the Xs, so pattern must be writable and afterwards
  // holds the real path.
  return mkdtemp(&pattern[0]) != nullptr ? pattern : std::string();
}

}  // namespace bench
