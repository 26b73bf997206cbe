// A small, deterministic ZIP writer to memory, for test fixtures and the
// build-time archive tool.  It writes stored and deflated members (raw
// deflate through zlib), local and central headers with their own extra
// fields, an end of central directory record and an archive comment.  Every
// number it would compute can be overridden, so that tests can build
// archives that lie in exactly one place.
//
// Depends on zlib and the C++17 standard library only, so that it also
// builds for the build machine in a cross build.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

typedef std::vector<unsigned char> ZipBytes;

// Bit 11 of the general purpose flag: the member's name and comment are
// UTF-8.  Without it readers take the name in a code page of their own.
const uint16_t kZipUtf8NameFlag = 0x0800;

// One member.  Fields without a fault knob are written as given; the
// optional fields, when set, replace what the writer would compute.
struct ZipWriterMember {
  std::string name;
  ZipBytes content;                    // the uncompressed bytes
  uint16_t method = 0;                 // 0 stored, 8 deflated
  uint32_t externalAttributes = 0x20;  // 0x10 directory, 0x20 archive (MS-DOS)
  uint16_t dosTime = 0;                // DOS time: hour << 11 | minute << 5 | second / 2
  uint16_t dosDate = (1 << 5) | 1;     // DOS date: (year - 1980) << 9 | month << 5 | day
  uint16_t versionMadeBy = 20;
  uint16_t versionNeeded = 10;
  uint16_t flags = 0;  // general purpose flag, both headers
  uint16_t internalAttributes = 0;
  uint16_t diskNumberStart = 0;
  ZipBytes localExtra;    // extra field of the local header
  ZipBytes centralExtra;  // extra field of the central header
  std::string comment;    // member comment (central header)

  // Faults.
  std::optional<ZipBytes> data;              // the data bytes as written (default: content,
                                             // deflated when method is 8)
  std::optional<uint32_t> crc;               // both headers
  std::optional<uint32_t> compressedSize;    // both headers
  std::optional<uint32_t> uncompressedSize;  // both headers
  std::optional<uint32_t> localSignature;
  std::optional<uint16_t> localFlags;
  std::optional<uint16_t> localMethod;
  std::optional<uint32_t> localCrc;
  std::optional<uint32_t> localCompressedSize;
  std::optional<uint32_t> localUncompressedSize;
  std::optional<uint16_t> localNameLength;
  std::optional<uint16_t> localExtraLength;
  std::optional<uint32_t> centralSignature;
  std::optional<uint16_t> centralMethod;
  std::optional<uint16_t> centralNameLength;
  std::optional<uint16_t> centralExtraLength;
  std::optional<uint16_t> centralCommentLength;
  std::optional<uint32_t> localHeaderOffset;  // archive-relative
};

// The end of central directory record's numbers; set ones replace the
// computed ones.
struct ZipWriterEnd {
  std::optional<uint32_t> signature;
  std::optional<uint16_t> diskNumber;
  std::optional<uint16_t> directoryDisk;
  std::optional<uint16_t> entriesOnDisk;
  std::optional<uint16_t> totalEntries;
  std::optional<uint32_t> directorySize;
  std::optional<uint32_t> directoryOffset;  // archive-relative
  std::optional<uint16_t> commentLength;
};

class CZipWriter {
 public:
  // Adds a file member (method 0 stored, 8 deflated) and returns it for
  // further settings.  The reference stays valid until the next Add.
  ZipWriterMember& AddFile(const std::string& name, const ZipBytes& content, uint16_t method = 0);
  ZipWriterMember& AddFile(const std::string& name, const std::string& content,
                           uint16_t method = 0);
  // Adds a directory member (no data, external attributes 0x10).
  ZipWriterMember& AddDirectory(const std::string& name);

  std::vector<ZipWriterMember>& Members() { return m_members; }

  ZipBytes m_prefix;      // bytes in front of the archive (offsets do not count them)
  std::string m_comment;  // the archive comment
  ZipBytes m_trailer;     // bytes after the comment
  ZipWriterEnd m_end;

  // The whole archive.  For a truncated archive, resize the result.
  ZipBytes Build() const;

 private:
  std::vector<ZipWriterMember> m_members;
};

// The numbers of a member's data as its headers hold them.
struct ZipWriterSizes {
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t uncompressedSize = 0;
};

// The records of an archive written piece by piece, for a writer that
// streams members whose data it made itself (`member.content` and
// `member.data` are not read; `sizes` describe the data).  The member's
// fault fields apply as in Build.  The local header of a member, its
// central header with the offset of its local header, and the end record.
ZipBytes ZipWriterLocalHeader(const ZipWriterMember& member, const ZipWriterSizes& sizes);
ZipBytes ZipWriterCentralHeader(const ZipWriterMember& member, const ZipWriterSizes& sizes,
                                uint32_t localOffset);
ZipBytes ZipWriterEndRecord(const ZipWriterEnd& end, size_t members, uint32_t directorySize,
                            uint32_t directoryOffset, const std::string& comment);
// The data descriptor that follows a member's data when bit 3 of its flags
// is set (its local header then holds zeros): the signature, the CRC-32 and
// both sizes.  A streaming writer uses it where it cannot go back to the
// local header.
ZipBytes ZipWriterDataDescriptor(const ZipWriterSizes& sizes);

// Raw deflate (no zlib header) of `content`, as members are written.
ZipBytes ZipWriterDeflate(const ZipBytes& content);
// CRC-32 as the headers hold it.
uint32_t ZipWriterCrc(const ZipBytes& content);
// A 36-byte NTFS extra block (id 0x000A): modification, access, creation
// times as FILETIME values.
ZipBytes ZipNtfsTimesExtra(uint64_t modification, uint64_t access, uint64_t creation);
// An extended timestamp block ("UT", id 0x5455): the flags byte, then one
// 4-byte Unix time per value given.  `dataSize` replaces the block's size.
ZipBytes ZipUnixTimesExtra(uint8_t flags, const std::vector<int32_t>& times,
                           std::optional<uint16_t> dataSize = std::nullopt);
// A DOS date and time from calendar parts (year 1980 to 2107).
uint16_t ZipDosDate(int year, int month, int day);
uint16_t ZipDosTime(int hour, int minute, int second);
