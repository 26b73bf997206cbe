// Zip64 fields that carry values small enough for the engine: members whose
// headers say 0xFFFFFFFF and hold the true sizes and offset in a Zip64
// extended-information block, and a Zip64 end record with its locator.  Any
// true value beyond 32 bits is refused.
#include "zipreader/ZipArchive.h"

#include "tools/fixtures/DemoArchive.h"
#include "zipreader/ZipArchiveHandle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

const uint32_t kMarker = 0xFFFFFFFF;
const std::string kText = "zip64 fields on a small member\r\n";
const std::string kOther = "the member after it\r\n";

// Keeps the low 16 bits, low byte first, and drops the rest in the casts, so PutU32 can hand over
// `value >> 16` as it is. 0x4B50 comes out as 50 4B.
void PutU16(ZipBytes* out, uint32_t value) {
  out->push_back(static_cast<unsigned char>(value));
  out->push_back(static_cast<unsigned char>(value >> 8));
}
void PutU32(ZipBytes* out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}
// The low half goes first, which keeps the whole number little-endian: 0x100000000 becomes four
// zero bytes followed by 01 00 00 00.
void PutU64(ZipBytes* out, uint64_t value) {
  PutU32(out, static_cast<uint32_t>(value));
  PutU32(out, static_cast<uint32_t>(value >> 32));
}

// A Zip64 extended-information block holding `values` in order.
ZipBytes Zip64Block(const std::vector<uint64_t>& values) {
  ZipBytes block;
  PutU16(&block, 0x0001);
  // The length counts the values alone, without the four bytes of the block's id and length: two
  // values give 16.
  PutU16(&block, static_cast<uint32_t>(values.size() * 8));
  for (uint64_t value : values) {
    PutU64(&block, value);
  }
  return block;
}

// The numbers of a Zip64 end record; unset ones are the archive's own.
struct Zip64End {
  // A case sets only the number it distorts; WithZip64End takes an unset one from the end record
  // it finds in the archive.
  std::optional<uint64_t> totalEntries;
  std::optional<uint64_t> directoryOffset;
  // Goes into the locator only. The record's own disk fields stay 0.
  uint32_t locatorDisk = 0;
  // When false the locator is still written, and the offset it gives is then its own position,
  // where no record signature stands.
  bool withRecord = true;
  bool markEndRecord = false;  // the end record's count and offset say "see Zip64"
};

// Puts a Zip64 end record and its locator in front of the end record of
// `archive` (which has no comment), as Info-ZIP does.
ZipBytes WithZip64End(ZipBytes archive, const Zip64End& z, size_t prefix = 0) {
  // An end record without a comment is 22 bytes long, so its start can be counted back from the
  // end. With a comment this would land in the wrong place.
  const size_t end = archive.size() - 22;
  auto u16 = [&](size_t at) { return uint32_t(archive[at]) | uint32_t(archive[at + 1]) << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  // The three numbers are read before the insertion moves the end record and before marking
  // overwrites two of them with 0xFF.
  const uint32_t count = u16(end + 10);
  const uint32_t size = u32(end + 12);
  const uint32_t offset = u32(end + 16);
  ZipBytes record;
  if (z.withRecord) {
    PutU32(&record, 0x06064B50);
    // The record states its size without its first 12 bytes, the signature and this field: 56
    // bytes in all give 44.
    PutU64(&record, 44);
    PutU16(&record, 45);
    PutU16(&record, 45);
    PutU32(&record, 0);
    PutU32(&record, 0);
    // Written twice because the format has one count for this disk and one for the whole archive,
    // which are equal on a single disk.
    PutU64(&record, z.totalEntries.value_or(count));
    PutU64(&record, z.totalEntries.value_or(count));
    PutU64(&record, size);
    PutU64(&record, z.directoryOffset.value_or(offset));
  }
  PutU32(&record, 0x07064B50);
  PutU32(&record, z.locatorDisk);
  // With a 300-byte stub the record's position in the file is 300 more than the number written
  // here, so the reader has to work out the shift itself.
  PutU64(&record, end - prefix);  // archive-relative, as written
  PutU32(&record, 1);
  archive.insert(archive.begin() + static_cast<long>(end), record.begin(), record.end());
  if (z.markEndRecord) {
    // The insertion pushed the end record back by 76 bytes, 56 of record and 20 of locator, or by
    // 20 with the locator alone. The marks cover both 16-bit counts at 8 and 10 and the directory
    // offset at 16; the directory size at 12 stays true.
    const size_t moved = end + record.size();
    archive[moved + 8] = archive[moved + 9] = archive[moved + 10] = archive[moved + 11] = 0xFF;
    std::memset(&archive[moved + 16], 0xFF, 4);
  }
  return archive;
}

// Member 0 carries the Zip64 fields of the case; member 1 is plain.
struct Zip64Case {
  const char* name;
  void (*setUp)(ZipWriterMember& member);
  bool intact;  // member 0 reads whole; otherwise it is refused
};

const Zip64Case kMemberCases[] = {
    {"sizes in the local block only (zip from a pipe)",
     [](ZipWriterMember& m) {
       m.localCompressedSize = kMarker;
       m.localUncompressedSize = kMarker;
       // The uncompressed size comes first in a block. The member is stored here, so both values
       // are the length of the text.
       m.localExtra = Zip64Block({kText.size(), kText.size()});
     },
     true},
    {"local and central blocks (zip -fz)",
     [](ZipWriterMember& m) {
       // The block has to state the deflated length, since the marked header field no longer does.
       const uint64_t compressed = ZipWriterDeflate(ZipBytes(kText.begin(), kText.end())).size();
       m.method = 8;
       m.localCompressedSize = kMarker;
       m.localUncompressedSize = kMarker;
       m.localExtra = Zip64Block({kText.size(), compressed});
       m.uncompressedSize = kMarker;
       m.localUncompressedSize = kMarker;
       // A block holds values only for the marked fields. The central compressed size is not
       // marked, so one value is enough.
       m.centralExtra = Zip64Block({kText.size()});
     },
     true},
    {"central offset in the block",
     [](ZipWriterMember& m) {
       m.localHeaderOffset = kMarker;
       // Member 0 begins at the start of the archive, so its true offset is 0.
       m.centralExtra = Zip64Block({0});
     },
     true},
    {"a block after another kind of block",
     [](ZipWriterMember& m) {
       m.localCompressedSize = kMarker;
       m.localUncompressedSize = kMarker;
       // The reader has to step over this block by its length to reach the one with id 0x0001.
       m.localExtra = ZipUnixTimesExtra(1, {0});
       const ZipBytes block = Zip64Block({kText.size(), kText.size()});
       m.localExtra.insert(m.localExtra.end(), block.begin(), block.end());
     },
     true},
    {"central size beyond 32 bits",
     [](ZipWriterMember& m) {
       m.compressedSize = kMarker;
       m.uncompressedSize = kMarker;
       // The local header states the true sizes outright, which leaves the oversized central value
       // as the only ground for refusal.
       m.localCompressedSize = static_cast<uint32_t>(kText.size());
       m.localUncompressedSize = static_cast<uint32_t>(kText.size());
       m.centralExtra = Zip64Block({0x100000000ull, kText.size()});
     },
     false},
    {"local size beyond 32 bits",
     [](ZipWriterMember& m) {
       m.localCompressedSize = kMarker;
       m.localUncompressedSize = kMarker;
       // The low 32 bits are 0x20, exactly the 32 bytes of kText. A reader that cut the value to
       // 32 bits would take it as right, so the case passes only if the high half is looked at.
       m.localExtra = Zip64Block({0x100000020ull, kText.size()});
     },
     false},
    {"central offset beyond 32 bits",
     [](ZipWriterMember& m) {
       m.localHeaderOffset = kMarker;
       m.centralExtra = Zip64Block({0x100000000ull});
     },
     false},
    {"marked local sizes without a block",
     [](ZipWriterMember& m) {
       m.localCompressedSize = kMarker;
       m.localUncompressedSize = kMarker;
     },
     false},
    {"a block too short for the size it should hold",
     [](ZipWriterMember& m) {
       m.localCompressedSize = kMarker;
       m.localUncompressedSize = kMarker;
       // Both local sizes are marked but the block has room for one, so nothing is left for the
       // compressed size.
       m.localExtra = Zip64Block({kText.size()});
     },
     false},
};

ZipBytes MemberCase(const Zip64Case& c) {
  CZipWriter writer;
  c.setUp(writer.AddFile("zip64.txt", kText));
  writer.AddFile("next.txt", kOther, 8);
  return writer.Build();
}

// All the bytes of member `index` through one buffer, or the failure.
ZipStatus ReadWhole(ZipHandle* handle, int32_t index, std::string* bytes) {
  ZipMemberInfo info;
  ZipStatus status = ZipGetMember(handle, index, &info);
  if (status != ZipSuccess) {
    return status;
  }
  // The spare byte gives the second extraction call somewhere to write, even for an empty member.
  std::vector<char> buffer(info.uncompressedSize + 1);
  status = ZipExtractMember(handle, index, buffer.data(), info.uncompressedSize, ZipIoMemory);
  // A call that fills the buffer exactly still reports pending data; success comes from the next
  // call. `bytes` is assigned in between, so it stays as the caller left it when the member is
  // refused at the first call.
  if (status == ZipDataPending) {
    bytes->assign(buffer.data(), info.uncompressedSize);
    status = ZipExtractMember(handle, index, buffer.data(), 1, ZipIoMemory);
  }
  return status;
}

TEST(Zip64Members, TrueValuesThatFitAreTakenOthersRefused) {
  for (const Zip64Case& c : kMemberCases) {
    const ZipBytes archive = MemberCase(c);
    ZipHandle* handle =
        ZipOpenArchive(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory);
    // The archive has to open in the refused cases too: a bad Zip64 value counts against its
    // member, not against the whole archive.
    ASSERT_NE(handle, nullptr) << c.name;
    std::string bytes;
    const ZipStatus status = ReadWhole(handle, 0, &bytes);
    if (c.intact) {
      EXPECT_EQ(status, ZipSuccess) << c.name;
      EXPECT_EQ(bytes, kText) << c.name;
      ZipMemberInfo info = {};
      EXPECT_EQ(ZipGetMember(handle, 0, &info), ZipSuccess) << c.name;
      EXPECT_EQ(info.uncompressedSize, kText.size()) << c.name;
    } else {
      EXPECT_NE(status, ZipSuccess) << c.name;
      EXPECT_NE(bytes, kText) << c.name;
    }
    bytes.clear();
    // Read through the same handle after member 0 was taken or refused, to show that a refusal
    // does not disturb later members.
    EXPECT_EQ(ReadWhole(handle, 1, &bytes), ZipSuccess) << "the next member, " << c.name;
    EXPECT_EQ(bytes, kOther) << c.name;
    ZipCloseArchive(handle);
  }
}

TEST(Zip64EndRecord, LocatedRecordStandsForTheMarkedNumbers) {
  const struct {
    const char* name;
    Zip64End zip64;
    size_t prefix;
    bool opens;
  } kCases[] = {
      {"record and locator beside a complete end record", {}, 0, true},
      {"end record marked, numbers in the record", {{}, {}, 0, true, true}, 0, true},
      {"behind a self-extractor's stub", {{}, {}, 0, true, true}, 300, true},
      {"offset beyond 32 bits", {{}, 0x100000000ull, 0, true, true}, 0, false},
      {"count beyond 32 bits", {0x100000000ull, {}, 0, true, true}, 0, false},
      {"locator without a record", {{}, {}, 0, false, false}, 0, false},
      {"record on another disk", {{}, {}, 1, true, false}, 0, false},
  };
  for (const auto& c : kCases) {
    CZipWriter writer = DemoArchiveWriter();
    writer.m_prefix = ZipBytes(c.prefix, 'x');
    const ZipBytes archive = WithZip64End(writer.Build(), c.zip64, c.prefix);
    ZipHandle* handle =
        ZipOpenArchive(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory);
    EXPECT_EQ(handle != nullptr, c.opens) << c.name;
    if (handle == nullptr) {
      continue;
    }
    EXPECT_EQ(handle->archive->state->bytesBefore, c.prefix) << c.name;
    ZipMemberInfo info;
    // Index -1 asks for the number of members, which comes back in `info.index`.
    ASSERT_EQ(ZipGetMember(handle, -1, &info), ZipSuccess);
    EXPECT_EQ(info.index, 11) << c.name;
    std::string bytes;
    // Reading a member from the middle shows that the directory and the member offsets were both
    // found correctly, also behind the stub.
    EXPECT_EQ(ReadWhole(handle, 5, &bytes), ZipSuccess) << c.name;
    EXPECT_EQ(bytes, kDemoTwoLines) << c.name;
    ZipCloseArchive(handle);
  }
}

}  // namespace
