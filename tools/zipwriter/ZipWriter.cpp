#include "tools/zipwriter/ZipWriter.h"

#include <zlib.h>

namespace {

// Low byte first, as ZIP stores numbers. Only the low 16 bits are kept, so 0x12345 is written as
// 45 23.
void PutU16(ZipBytes& out, uint32_t value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

// The low half goes first: 0x04034B50 becomes 50 4B 03 04, the bytes "PK" 3 4.
void PutU32(ZipBytes& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

void PutBytes(ZipBytes& out, const void* bytes, size_t count) {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  out.insert(out.end(), p, p + count);
}

// Tests whether the fault is set, not its value, so a fault of 0 still replaces the computed
// number.
template <typename T, typename U>
uint32_t Pick(const std::optional<T>& fault, U computed) {
  return fault ? static_cast<uint32_t>(*fault) : static_cast<uint32_t>(computed);
}

// What the writer computes for one member before faults apply.
struct MemberFacts {
  ZipBytes data;
  ZipWriterSizes sizes;
};

// The CRC and uncompressed size come from `content` even when `data` replaces the written bytes,
// while the compressed size counts the bytes really written. Replacing `data` therefore leaves the
// headers describing the original content.
MemberFacts Facts(const ZipWriterMember& member) {
  MemberFacts facts;
  if (member.data) {
    facts.data = *member.data;
  } else if (member.method == 8) {
    facts.data = ZipWriterDeflate(member.content);
  } else {
    facts.data = member.content;
  }
  facts.sizes.crc = ZipWriterCrc(member.content);
  facts.sizes.compressedSize = static_cast<uint32_t>(facts.data.size());
  facts.sizes.uncompressedSize = static_cast<uint32_t>(member.content.size());
  return facts;
}

// The numbers both headers hold: the computed ones unless a fault replaces them.
ZipWriterSizes HeaderSizes(const ZipWriterMember& m, const ZipWriterSizes& computed) {
  ZipWriterSizes f;
  f.crc = Pick(m.crc, computed.crc);
  f.compressedSize = Pick(m.compressedSize, computed.compressedSize);
  f.uncompressedSize = Pick(m.uncompressedSize, computed.uncompressedSize);
  return f;
}

// `f` already carries the faults meant for both headers, and the local ones are applied on top.
// With `crc` and `localCrc` both set, the local header shows `localCrc` and the central one `crc`.
void PutLocalHeader(ZipBytes& out, const ZipWriterMember& m, const ZipWriterSizes& f) {
  PutU32(out, Pick(m.localSignature, 0x04034B50u));
  PutU16(out, m.versionNeeded);
  PutU16(out, Pick(m.localFlags, m.flags));
  PutU16(out, Pick(m.localMethod, m.method));
  PutU16(out, m.dosTime);
  PutU16(out, m.dosDate);
  PutU32(out, Pick(m.localCrc, f.crc));
  PutU32(out, Pick(m.localCompressedSize, f.compressedSize));
  PutU32(out, Pick(m.localUncompressedSize, f.uncompressedSize));
  // A length fault changes only the number; the name and extra bytes below are still written in
  // full.
  PutU16(out, Pick(m.localNameLength, m.name.size()));
  PutU16(out, Pick(m.localExtraLength, m.localExtra.size()));
  PutBytes(out, m.name.data(), m.name.size());
  PutBytes(out, m.localExtra.data(), m.localExtra.size());
}

// The CRC and sizes have no central-only fault: to make the two headers differ, set the local one.
void PutCentralHeader(ZipBytes& out, const ZipWriterMember& m, const ZipWriterSizes& f,
                      uint32_t localOffset) {
  PutU32(out, Pick(m.centralSignature, 0x02014B50u));
  PutU16(out, m.versionMadeBy);
  PutU16(out, m.versionNeeded);
  PutU16(out, m.flags);
  PutU16(out, Pick(m.centralMethod, m.method));
  PutU16(out, m.dosTime);
  PutU16(out, m.dosDate);
  PutU32(out, f.crc);
  PutU32(out, f.compressedSize);
  PutU32(out, f.uncompressedSize);
  PutU16(out, Pick(m.centralNameLength, m.name.size()));
  PutU16(out, Pick(m.centralExtraLength, m.centralExtra.size()));
  PutU16(out, Pick(m.centralCommentLength, m.comment.size()));
  PutU16(out, m.diskNumberStart);
  PutU16(out, m.internalAttributes);
  PutU32(out, m.externalAttributes);
  PutU32(out, Pick(m.localHeaderOffset, localOffset));
  PutBytes(out, m.name.data(), m.name.size());
  PutBytes(out, m.centralExtra.data(), m.centralExtra.size());
  PutBytes(out, m.comment.data(), m.comment.size());
}

void PutEndRecord(ZipBytes& out, const ZipWriterEnd& end, size_t members, uint32_t directorySize,
                  uint32_t directoryOffset, const std::string& comment) {
  PutU32(out, Pick(end.signature, 0x06054B50u));
  PutU16(out, Pick(end.diskNumber, 0));
  PutU16(out, Pick(end.directoryDisk, 0));
  PutU16(out, Pick(end.entriesOnDisk, members));
  PutU16(out, Pick(end.totalEntries, members));
  PutU32(out, Pick(end.directorySize, directorySize));
  PutU32(out, Pick(end.directoryOffset, directoryOffset));
  PutU16(out, Pick(end.commentLength, comment.size()));
  PutBytes(out, comment.data(), comment.size());
}

}  // namespace

ZipWriterMember& CZipWriter::AddFile(const std::string& name, const ZipBytes& content,
                                     uint16_t method) {
  ZipWriterMember member;
  member.name = name;
  member.content = content;
  member.method = method;
  // Deflated data needs version 2.0 of the format to extract, stored data 1.0.
  member.versionNeeded = method == 8 ? 20 : 10;
  // The vector may move its members when it grows, which ends references returned earlier.
  m_members.push_back(member);
  return m_members.back();
}

ZipWriterMember& CZipWriter::AddFile(const std::string& name, const std::string& content,
                                     uint16_t method) {
  return AddFile(name, ZipBytes(content.begin(), content.end()), method);
}

ZipWriterMember& CZipWriter::AddDirectory(const std::string& name) {
  ZipWriterMember& member = AddFile(name, ZipBytes(), 0);
  member.externalAttributes = 0x10;
  return member;
}

ZipBytes CZipWriter::Build() const {
  ZipBytes archive;
  std::vector<MemberFacts> facts;
  std::vector<uint32_t> offsets;
  for (const ZipWriterMember& member : m_members) {
    facts.push_back(Facts(member));
    // Taken before the header is appended, so it marks the header's first byte.
    offsets.push_back(static_cast<uint32_t>(archive.size()));
    PutLocalHeader(archive, member, HeaderSizes(member, facts.back().sizes));
    PutBytes(archive, facts.back().data.data(), facts.back().data.size());
  }
  const uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
  for (size_t i = 0; i < m_members.size(); ++i) {
    // Reuses the facts of the first pass, so both headers rest on the same numbers and each member
    // is deflated once.
    PutCentralHeader(archive, m_members[i], HeaderSizes(m_members[i], facts[i].sizes), offsets[i]);
  }
  // Must be measured before the end record is appended, or it would count that record too.
  const uint32_t directorySize = static_cast<uint32_t>(archive.size()) - directoryOffset;

  PutEndRecord(archive, m_end, m_members.size(), directorySize, directoryOffset, m_comment);
  PutBytes(archive, m_trailer.data(), m_trailer.size());

  // Inserted last, when all offsets are fixed, so they stay relative to the archive and not to the
  // start of the output.
  archive.insert(archive.begin(), m_prefix.begin(), m_prefix.end());
  return archive;
}

ZipBytes ZipWriterLocalHeader(const ZipWriterMember& member, const ZipWriterSizes& sizes) {
  ZipBytes out;
  PutLocalHeader(out, member, HeaderSizes(member, sizes));
  return out;
}

ZipBytes ZipWriterCentralHeader(const ZipWriterMember& member, const ZipWriterSizes& sizes,
                                uint32_t localOffset) {
  ZipBytes out;
  PutCentralHeader(out, member, HeaderSizes(member, sizes), localOffset);
  return out;
}

ZipBytes ZipWriterEndRecord(const ZipWriterEnd& end, size_t members, uint32_t directorySize,
                            uint32_t directoryOffset, const std::string& comment) {
  ZipBytes out;
  PutEndRecord(out, end, members, directorySize, directoryOffset, comment);
  return out;
}

ZipBytes ZipWriterDataDescriptor(const ZipWriterSizes& sizes) {
  ZipBytes out;
  PutU32(out, 0x08074B50u);
  PutU32(out, sizes.crc);
  PutU32(out, sizes.compressedSize);
  PutU32(out, sizes.uncompressedSize);
  return out;
}

// Returns an empty vector on failure. Empty content still deflates to a two-byte stream, so an
// empty result can't be mistaken for success.
ZipBytes ZipWriterDeflate(const ZipBytes& content) {
  z_stream stream = {};
  // Fixed parameters, so that the same content always gives the same bytes.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return ZipBytes();
  }
  // Room for the worst case, so that a single call with Z_FINISH can complete the stream.
  ZipBytes out(deflateBound(&stream, static_cast<uLong>(content.size())) + 16);
  stream.next_in = const_cast<Bytef*>(content.data());
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(result == Z_STREAM_END ? stream.total_out : 0);
  deflateEnd(&stream);
  return out;
}

// Empty content gives 0.
uint32_t ZipWriterCrc(const ZipBytes& content) {
  return static_cast<uint32_t>(crc32(0, content.data(), static_cast<uInt>(content.size())));
}

ZipBytes ZipNtfsTimesExtra(uint64_t modification, uint64_t access, uint64_t creation) {
  ZipBytes out;
  PutU16(out, 0x000A);
  // The size leaves out the 4-byte id and size fields: 4 reserved, 2 tag, 2 length and 3 * 8 for
  // the times make 32.
  PutU16(out, 32);
  PutU32(out, 0);  // reserved
  PutU16(out, 1);  // attribute tag 1: the three times
  PutU16(out, 24);
  for (uint64_t time : {modification, access, creation}) {
    PutU32(out, static_cast<uint32_t>(time));
    PutU32(out, static_cast<uint32_t>(time >> 32));
  }
  return out;
}

ZipBytes ZipUnixTimesExtra(uint8_t flags, const std::vector<int32_t>& times,
                           std::optional<uint16_t> dataSize) {
  ZipBytes out;
  PutU16(out, 0x5455);
  // One flags byte and 4 bytes per time: three times give 13. The flags aren't checked against the
  // number of times.
  PutU16(out, Pick(dataSize, 1 + 4 * times.size()));
  out.push_back(flags);
  for (int32_t time : times) {
    PutU32(out, static_cast<uint32_t>(time));
  }
  return out;
}

// For example, 2007-06-29 gives 27 << 9 | 6 << 5 | 29 = 0x36DD. The parts aren't range-checked,
// and one too large would spill into its neighbour's bits.
uint16_t ZipDosDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

// Seconds are held in steps of two, so an odd one is rounded down: 10:07:16 and 10:07:17 both give
// 0x50E8.
uint16_t ZipDosTime(int hour, int minute, int second) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}
