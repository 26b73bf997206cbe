#include "bench/BenchData.h"

#include <zlib.h>

#include <cstdio>
#include <map>

namespace bench {
namespace {

uint32_t U32(const ZipBytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t U16(const ZipBytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

}  // namespace

std::string MemberName(int index) {
  char name[64];
  snprintf(name, sizeof name, "project/src/module%03d/file%05d.txt", index / 100, index);
  return name;
}

const ZipBytes& ManyMemberArchive(int members) {
  static std::map<int, ZipBytes> made;
  ZipBytes& archive = made[members];
  if (archive.empty()) {
    CZipWriter writer;
    const ZipBytes stamp = ZipUnixTimesExtra(3, {1500000000, 1500000100});
    for (int i = 0; i < members; ++i) {
      ZipWriterMember& member = writer.AddFile(MemberName(i), "contents of " + MemberName(i));
      member.dosDate = ZipDosDate(2017, 7, 14);
      member.dosTime = ZipDosTime(2, 40, 0);
      member.localExtra = stamp;
      member.centralExtra = ZipUnixTimesExtra(1, {1500000000});
    }
    archive = writer.Build();
  }
  return archive;
}

const ZipBytes& SampleBytes() {
  static ZipBytes bytes;
  if (bytes.empty()) {
    static const char* const words[] = {"archive ", "member ",       "central ", "directory ",
                                        "deflate ", "stream ",       "header ",  "local ",
                                        "record ",  "signature\r\n", "offset ",  "size ",
                                        "the ",     "of ",           "a ",       "zip "};
    bytes.reserve(64 * kMiB);
    uint32_t state = 12345;
    while (bytes.size() < 64 * kMiB) {
      state = state * 1103515245u + 12345u;
      const char* word = words[(state >> 16) & 15];
      for (const char* p = word; *p && bytes.size() < 64 * kMiB; ++p) bytes.push_back(*p);
      // A few stray bytes keep the text from compressing too well.
      if (((state >> 8) & 7) == 0 && bytes.size() < 64 * kMiB)
        bytes.push_back(static_cast<unsigned char>(state >> 24));
    }
  }
  return bytes;
}

const ZipBytes& OneMemberArchive(bool deflated) {
  static ZipBytes archives[2];
  ZipBytes& archive = archives[deflated ? 1 : 0];
  if (archive.empty()) {
    CZipWriter writer;
    writer.AddFile("big.txt", SampleBytes(), deflated ? 8 : 0);
    archive = writer.Build();
  }
  return archive;
}

size_t MemberDataOffset(const ZipBytes& archive) {
  return 30 + U16(archive, 26) + U16(archive, 28);
}

uint32_t MemberDataSize(const ZipBytes& archive) { return U32(archive, 18); }

uint32_t Crc(const unsigned char* bytes, size_t size) {
  return static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(size)));
}

}  // namespace bench
