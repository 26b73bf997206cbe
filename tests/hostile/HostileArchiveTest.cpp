// Hostile archives, one fault each, with the outcome expected of each.
// Every case also holds to the rules that no archive may break: nothing
// left allocated, memory bounded by the archive's size and not by what it
// declares, and no member reported complete with bytes other than its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/hostile/Explore.h"
#include "tools/fixtures/DemoArchive.h"

namespace {

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

ZipBytes Bytes(const std::string& text) { return ZipBytes(text.begin(), text.end()); }

// The archive every case changes in one place: a stored file, a deflated
// file and a directory.
const std::string kStored = kDemoLine1;
const std::string kDeflated = Repeat(kDemoTwoLines, 40);

// The cases rely on the order of these calls: index 0 is the stored file, 1 the deflated one
// (method 8) and 2 the directory, so a member added later gets index 3. The writer is returned by
// value, so what one case changes does not reach another.
CZipWriter Base() {
  CZipWriter writer;
  writer.AddFile("test1.txt", kStored);
  writer.AddFile("two.txt", kDeflated, 8);
  writer.AddDirectory("dir/");
  return writer;
}

uint32_t Crc(const std::string& text) { return ZipWriterCrc(Bytes(text)); }

// One row of the table. Both functions are plain pointers, so the lambdas that fill them must
// capture nothing; they reach the shared texts because those are at namespace scope. The archive
// is built when its test runs, not when the table is set up.
struct HostileCase {
  const char* name;
  ZipBytes (*build)();
  void (*check)(const Outcome&);
};

void ExpectNotOpened(const Outcome& o) { EXPECT_FALSE(o.opened); }

// Member i cannot be described, extracted or unzipped.
void ExpectMemberRefused(const Outcome& o, int i, ZipStatus describe) {
  // The status of the description differs from case to case, but extraction is expected to end in
  // ZipInflateError whatever the description said.
  EXPECT_EQ(o.describe[i], describe) << "member " << i;
  EXPECT_EQ(o.extract[i], ZipInflateError) << "member " << i;
  EXPECT_FALSE(o.unzipped[i]) << "member " << i;
}

// Member i is described but its data fails.
void ExpectDataRefused(const Outcome& o, int i) {
  EXPECT_EQ(o.describe[i], ZipSuccess) << "member " << i;
  EXPECT_EQ(o.extract[i], ZipInflateError) << "member " << i;
  EXPECT_FALSE(o.unzipped[i]) << "member " << i;
}

// The size and CRC come from the engine's reads, while the last check covers CEmbeddedZip, so both
// readers must accept the member. It does not suit a directory, for which UnzipMember is expected
// to give null.
void ExpectMemberIntact(const Outcome& o, int i, const std::string& content) {
  EXPECT_EQ(o.describe[i], ZipSuccess) << "member " << i;
  EXPECT_EQ(o.extract[i], ZipSuccess) << "member " << i;
  EXPECT_EQ(o.delivered[i], content.size()) << "member " << i;
  EXPECT_EQ(o.crc[i], Crc(content)) << "member " << i;
  EXPECT_TRUE(o.unzipped[i]) << "member " << i;
}

const HostileCase kCases[] = {
    {"EndRecordCountsMoreMembersThanTheDirectory",
     [] {
       CZipWriter w = Base();
       // Both counts are raised together so that they still agree; a disagreement is the next case
       // and keeps the archive from opening. Here the count of 5 is reported as declared, and only
       // members 3 and 4, which have no header, are refused.
       w.m_end.entriesOnDisk = 5;
       w.m_end.totalEntries = 5;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       EXPECT_EQ(o.count, 5);
       ExpectMemberIntact(o, 1, kDeflated);
       ExpectMemberRefused(o, 3, ZipMemberDamaged);
       ExpectMemberRefused(o, 4, ZipMemberDamaged);
     }},
    {"EndRecordCountsDisagree",
     [] {
       CZipWriter w = Base();
       // The total stays at 3, so the record claims that this disk holds only part of the
       // directory.
       w.m_end.entriesOnDisk = 2;
       return w.Build();
     },
     ExpectNotOpened},
    {"EndRecordOnAnotherDisk",
     [] {
       CZipWriter w = Base();
       w.m_end.diskNumber = 1;
       return w.Build();
     },
     ExpectNotOpened},
    {"DirectoryOffsetBeyondTheEndRecord",
     [] {
       CZipWriter w = Base();
       w.m_end.directoryOffset = 0x7FFFFFF0;
       return w.Build();
     },
     ExpectNotOpened},
    {"DirectorySizeBeyondTheEndRecord",
     [] {
       CZipWriter w = Base();
       w.m_end.directorySize = 0x10000000;
       return w.Build();
     },
     ExpectNotOpened},
    {"DirectoryOffsetAndSizeWrapPast4GB",
     [] {
       CZipWriter w = Base();
       // 0xFFFFFF00 + 0x100 is 2^32, which is 0 in 32 bits, so a check made on a 32-bit sum would
       // find the directory well within the archive.
       w.m_end.directoryOffset = 0xFFFFFF00u;
       w.m_end.directorySize = 0x100;
       return w.Build();
     },
     [](const Outcome& o) {
       // Refusing the whole archive is as good as opening it and refusing each member, so either
       // outcome passes.
       if (!o.opened) return;
       for (int i = 0; i < 3; ++i) ExpectMemberRefused(o, i, ZipMemberDamaged);
     }},
    {"DirectoryOffsetOneByteLate",
     [] {
       CZipWriter w = Base();
       // The unchanged archive is built first to learn the true offset and size of the directory;
       // the second build then writes the shifted values.
       const ZipBytes good = w.Build();
       // Offset + 1 and size - 1 keep the sum, so only the first header moves.
       const uint32_t end = static_cast<uint32_t>(good.size()) - 22;
       // In the end record the directory size is at byte 12 and the offset at byte 16, both
       // little-endian. Two of the four bytes are enough because this archive is far smaller than
       // 64 KB. The record starts 22 bytes from the end only while the archive has no comment.
       const uint32_t size = good[end + 12] | good[end + 13] << 8;
       const uint32_t offset = good[end + 16] | good[end + 17] << 8;
       w.m_end.directoryOffset = offset + 1;
       w.m_end.directorySize = size - 1;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       // The walk starts one byte into the first header and finds no signature there, so the
       // members after it cannot be reached either.
       for (int i = 0; i < 3; ++i) ExpectMemberRefused(o, i, ZipMemberDamaged);
     }},
    {"LocalHeaderOffsetBeyondTheArchive",
     [] {
       CZipWriter w = Base();
       // 0x7FFFFFF0 is 16 below 2^31, so adding the 30 bytes of a local header would overflow a
       // signed 32-bit offset.
       w.Members()[0].localHeaderOffset = 0x7FFFFFF0;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberRefused(o, 0, ZipMemberDamaged);
       ExpectMemberIntact(o, 1, kDeflated);
     }},
    {"LocalHeaderOffsetNear4GB",
     [] {
       CZipWriter w = Base();
       // 0xFFFFFFF0 plus the 30 bytes of a local header is 14 in 32 bits, an offset that would
       // look valid.
       w.Members()[1].localHeaderOffset = 0xFFFFFFF0u;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberIntact(o, 0, kStored);
       ExpectMemberRefused(o, 1, ZipMemberDamaged);
     }},
    {"StoredSizesNear4GB",
     [] {
       CZipWriter w = Base();
       // 0xFFFFFFF6 is 10 below 2^32: data starting at offset 40 would end at 30 in 32-bit
       // arithmetic. The value is not 0xFFFFFFFF, which Zip64 reserves as a marker, so the
       // description must report it unchanged.
       w.Members()[0].compressedSize = 0xFFFFFFF6u;
       w.Members()[0].uncompressedSize = 0xFFFFFFF6u;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       EXPECT_EQ(o.info[0].uncompressedSize, 0xFFFFFFF6u);
       ExpectDataRefused(o, 0);
       ExpectMemberIntact(o, 1, kDeflated);
     }},
    {"DeflatedMemberClaims4GBFromA2KBArchive",
     [] {
       // The 2017-byte demo archive; member 5 is deflated.
       CZipWriter w = DemoArchiveWriter();
       w.Members()[5].uncompressedSize = 0xFFFFFFFFu;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       // The description succeeds because a declared size alone is not a fault; only reading the
       // data shows that the stream is too short for it.
       ExpectDataRefused(o, 5);
       // The read ends with the stream, not somewhere towards 4 GB.
       EXPECT_LE(o.delivered[5], strlen(kDemoTwoLines) + 7);
       // The allowance of 7 above is one extraction buffer. Explore works out each piece from the
       // declared size, so with 4 GB declared a short last read is counted as a full 7 bytes.
       ExpectMemberIntact(o, 4, "This is line 1.");
     }},
    {"StoredMemberClaims4GBFromA2KBArchive",
     [] {
       CZipWriter w = DemoArchiveWriter();
       w.Members()[1].compressedSize = 0xFFFFFFFFu;
       w.Members()[1].uncompressedSize = 0xFFFFFFFFu;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectDataRefused(o, 1);
       ExpectMemberIntact(o, 9, kDemoLine1);
     }},
    {"CompressedSizeBeyondTheData",
     [] {
       CZipWriter w = Base();
       // Both sizes grow by the same 1000, so they still agree as a stored member's must, and the
       // refusal cannot come from comparing them.
       w.Members()[0].compressedSize = static_cast<uint32_t>(kStored.size() + 1000);
       w.Members()[0].uncompressedSize = static_cast<uint32_t>(kStored.size() + 1000);
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectDataRefused(o, 0);
     }},
    {"DeflateStreamCorrupt",
     [] {
       CZipWriter w = Base();
       ZipBytes data = ZipWriterDeflate(Bytes(kDeflated));
       data[0] = 0xFF;  // block type 3, which does not exist
       w.Members()[1].data = data;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectDataRefused(o, 1);
     }},
    {"DeflateStreamEndsEarly",
     [] {
       CZipWriter w = Base();
       ZipBytes data = ZipWriterDeflate(Bytes(kDeflated));
       data.resize(data.size() / 2);
       w.Members()[1].data = data;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectDataRefused(o, 1);
       // What was inflated before the cut may be delivered, but never the whole text.
       EXPECT_LT(o.delivered[1], kDeflated.size());
     }},
    {"DeflateStreamRunsLongerThanDeclared",
     [] {
       CZipWriter w = Base();
       const std::string half = kDeflated.substr(0, kDeflated.size() / 2);
       w.Members()[1].uncompressedSize = static_cast<uint32_t>(half.size());
       // The CRC is that of the shorter text, so the declared bytes are correct in themselves and
       // the surplus in the stream is the only fault. The check leaves the final status open and
       // tests only what was delivered.
       w.Members()[1].crc = Crc(half);
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       // Never more than the declared bytes; the surplus of the stream is
       // not delivered.
       EXPECT_EQ(o.delivered[1], kDeflated.size() / 2);
       EXPECT_EQ(o.crc[1], Crc(kDeflated.substr(0, kDeflated.size() / 2)));
     }},
    {"StoredDataFailsItsCrc",
     [] {
       CZipWriter w = Base();
       // Flipping one bit guarantees a value that differs from the true CRC.
       w.Members()[0].crc = Crc(kStored) ^ 1;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectDataRefused(o, 0);
       // Every byte is handed over before the CRC can be judged, so a caller must wait for the
       // last status before relying on what it has read.
       EXPECT_EQ(o.delivered[0], kStored.size());
     }},
    {"OverlappingMembersShareOneLocalHeader",
     [] {
       CZipWriter w;
       w.AddFile("a.txt", kDeflated, 8);
       // The second directory entry points at the first member's local header. Sizes, CRC and
       // method match, and both names are five bytes long, so sharing the header is accepted
       // although the names differ.
       w.AddFile("b.txt", kDeflated, 8).localHeaderOffset = 0;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberIntact(o, 0, kDeflated);
       ExpectMemberIntact(o, 1, kDeflated);
     }},
    {"LocalHeaderOffsetPointsIntoTheDirectory",
     [] {
       CZipWriter w = Base();
       const ZipBytes good = w.Build();
       const uint32_t end = static_cast<uint32_t>(good.size()) - 22;
       // The offset is that of the directory itself: inside the archive, but holding a central
       // header's signature instead of a local one. A range check alone would let it through.
       w.Members()[1].localHeaderOffset = good[end + 16] | good[end + 17] << 8;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberRefused(o, 1, ZipMemberDamaged);
     }},
    {"CentralExtraLengthRunsPastTheDirectory",
     [] {
       CZipWriter w = Base();
       // Only the length field is false; no extra bytes are added. The next header is found by
       // stepping over this one's name, extra field and comment, so the members after it are lost.
       // Nothing is claimed here about member 0.
       w.Members()[0].centralExtraLength = 0xFFFF;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberRefused(o, 1, ZipMemberDamaged);
       ExpectMemberRefused(o, 2, ZipMemberDamaged);
     }},
    {"LocalExtraLengthRunsPastTheArchive",
     [] {
       CZipWriter w = Base();
       w.Members()[1].localExtraLength = 0xFFFF;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       // The status is ZipReadError, unlike the ZipMemberDamaged of a false local name length:
       // here the skip over the extra field leads past the end of the archive.
       EXPECT_EQ(o.describe[1], ZipReadError);
       EXPECT_EQ(o.extract[1], ZipInflateError);
       EXPECT_FALSE(o.unzipped[1]);
     }},
    {"TimestampBlockSizeRunsPastItsField",
     [] {
       CZipWriter w = Base();
       // Flags 7 announce three times, but the field holds just one, Unix time 0, and the block
       // claims 200 bytes. The extra field is optional information, so damage to it must not cost
       // the member its data.
       w.Members()[0].localExtra = ZipUnixTimesExtra(7, {0}, 200);
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberIntact(o, 0, kStored);
       // The one time inside the field is taken; the two it lacks are not.
       EXPECT_EQ(o.info[0].modificationTime.dwHighDateTime, 0x019DB1DEu);
       // Together the halves are 0x019DB1DED53E8000, which is 1 January 1970 counted in 100 ns
       // steps from 1601, that is, Unix time 0.
       EXPECT_EQ(o.info[0].modificationTime.dwLowDateTime, 0xD53E8000u);
       EXPECT_NE(o.info[0].accessTime.dwHighDateTime, 0x019DB1DEu);
     }},
    {"ExtraBlockSizeJumpsPastItsField",
     [] {
       CZipWriter w = Base();
       // The first block claims 0xFFF0 (65520) bytes where nine are left. A walk that trusted this
       // size would read far outside the 13-byte field.
       w.Members()[0].localExtra = {0x11, 0x11, 0xF0, 0xFF, 1, 2, 3, 4, 'U', 'T', 5, 0, 1};
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberIntact(o, 0, kStored);
     }},
    {"ExtraFieldCutInsideABlockHeader",
     [] {
       CZipWriter w = Base();
       // A block header takes four bytes, two of id and two of size, and this field ends after
       // three, so the size cannot be read in full.
       w.Members()[0].localExtra = {'U', 'T', 9};
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberIntact(o, 0, kStored);
     }},
    {"NameEmpty",
     [] {
       CZipWriter w;
       w.AddFile("", kStored);
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberIntact(o, 0, kStored);
       EXPECT_STREQ(o.info[0].name, "");
     }},
    {"Name65535BytesLong",
     [] {
       CZipWriter w;
       // 0xFFFF is the longest name that the 16-bit length field can express.
       w.AddFile(std::string(0xFFFF, 'n'), kStored);
       w.AddFile("next", kStored);
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberIntact(o, 0, kStored);
       // The reported name is cut to 259 characters, yet the walk must step over all 65535 to find
       // the next member, which the check below confirms.
       EXPECT_EQ(std::string(o.info[0].name), std::string(259, 'n'));
       ExpectMemberIntact(o, 1, kStored);
     }},
    {"NameLengthClaims65535Bytes",
     [] {
       CZipWriter w = Base();
       // The name itself keeps its real length, so by its own count the header runs past the
       // directory. Member 0 is therefore refused too, not only the one after it.
       w.Members()[0].centralNameLength = 0xFFFF;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberRefused(o, 0, ZipMemberDamaged);
       ExpectMemberRefused(o, 1, ZipMemberDamaged);
     }},
    {"LocalNameLengthDisagrees",
     [] {
       CZipWriter w = Base();
       // The central header still has the true length, so the two headers contradict each other
       // about where the data starts. Member 0 has its own local header and is not affected.
       w.Members()[1].localNameLength = 0xFFFF;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberRefused(o, 1, ZipMemberDamaged);
       ExpectMemberIntact(o, 0, kStored);
     }},
    {"LocalMethodDisagrees",
     [] {
       CZipWriter w = Base();
       // The directory says stored while the local header says deflated. Neither is preferred; the
       // member is refused.
       w.Members()[0].localMethod = 8;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberRefused(o, 0, ZipMemberDamaged);
     }},
    {"UnknownMethod",
     [] {
       CZipWriter w = Base();
       // 12 is neither 0 (stored) nor 8 (deflated), the two methods that the other cases read.
       w.Members()[0].method = 12;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberRefused(o, 0, ZipMemberDamaged);
     }},
    {"CommentEndsInAnEndRecordSignature",
     [] {
       CZipWriter w = Base();
       // These four bytes end the archive, so a search from the back meets them before the real
       // record. No 22-byte record fits there, and the search has to go on to the true one.
       w.m_comment = "PK\x05\x06";
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       EXPECT_EQ(o.count, 3);
       ExpectMemberIntact(o, 0, kStored);
       ExpectMemberIntact(o, 1, kDeflated);
     }},
    {"Zip64SizeBeyond32Bits",
     [] {
       CZipWriter w = Base();
       ZipWriterMember& m = w.Members()[1];
       m.uncompressedSize = 0xFFFFFFFFu;
       // The local header keeps the true size, so the claim of more than 4 GB comes from the
       // directory alone. The 0xFFFFFFFF above is the marker that sends the reader to the Zip64
       // block for the real value.
       m.localUncompressedSize = static_cast<uint32_t>(kDeflated.size());
       // The Zip64 block: id 1, 8 bytes, 2^32 + 5.
       m.centralExtra = {1, 0, 8, 0, 5, 0, 0, 0, 1, 0, 0, 0};
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberIntact(o, 0, kStored);
       ExpectMemberRefused(o, 1, ZipMemberDamaged);
       EXPECT_EQ(o.describe[2], ZipSuccess) << "the walk passes it";
     }},
    {"Zip64BlockShorterThanItsFields",
     [] {
       CZipWriter w = Base();
       ZipWriterMember& m = w.Members()[0];
       m.localCompressedSize = 0xFFFFFFFFu;
       m.localUncompressedSize = 0xFFFFFFFFu;
       // With both local sizes set to the marker, the block owes two 8-byte values, 16 bytes in
       // all, but it declares and holds 12. The first value, 17, is complete and the second is cut
       // after four bytes.
       m.localExtra = {1, 0, 12, 0, 17, 0, 0, 0, 0, 0, 0, 0, 17, 0, 0, 0};
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       ExpectMemberRefused(o, 0, ZipMemberDamaged);
       ExpectMemberIntact(o, 1, kDeflated);
     }},
    {"Zip64LocatorWithoutItsRecord",
     [] {
       CZipWriter w = Base();
       ZipBytes archive = w.Build();
       const ZipBytes locator = {0x50, 0x4B, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
       // The 20-byte locator goes directly before the end record, where Zip64 expects it. It gives
       // offset 0, where the first local header stands and not a Zip64 end record. The archive is
       // refused outright instead of falling back on the plain end record, which is still good.
       archive.insert(archive.end() - 22, locator.begin(), locator.end());
       return archive;
     },
     ExpectNotOpened},
    {"DirectoryOnlyByItsName",
     [] {
       CZipWriter w = Base();
       // With the attributes at zero, the trailing slash is the only sign of a directory.
       w.AddFile("jar-dir/", "").externalAttributes = 0;
       return w.Build();
     },
     [](const Outcome& o) {
       ASSERT_TRUE(o.opened);
       // 0x10 is the directory attribute, which the reader has to add from the name. Extracting
       // such a member succeeds without data, while UnzipMember has no block to return.
       EXPECT_NE(o.info[3].attributes & 0x10u, 0u);
       EXPECT_EQ(o.extract[3], ZipSuccess);
       EXPECT_FALSE(o.unzipped[3]);
     }},
};

class HostileArchive : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileArchive, FailsCleanly) {
  const ZipBytes archive = GetParam().build();
  const Outcome o = Explore(archive);
  GetParam().check(o);
  // An ASSERT that fails inside check returns from that function only, so the memory rules are
  // still tested here.
  EXPECT_EQ(o.leakedBlocks, 0u);
  EXPECT_LE(o.peakBytes, MemoryBound(archive.size()));
  // The peak covers only blocks that were handed out; the largest request also catches a huge
  // allocation that was asked for and failed.
  EXPECT_LE(o.largestRequest, MemoryBound(archive.size()));
}

// The case name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(OneFaultEach, HostileArchive, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& param) {
                           return std::string(param.param.name);
                         });

// Every member that an archive cut short still reports complete must be
// the member it was before the cut.
void ExpectOnlyTrueMembers(const Outcome& cut, const Outcome& whole, size_t length) {
  EXPECT_EQ(cut.leakedBlocks, 0u) << "length " << length;
  EXPECT_LE(cut.peakBytes, MemoryBound(length)) << "length " << length;
  // Refusing to open is a correct answer to any cut, but the memory rules above apply even then.
  if (!cut.opened) return;
  for (int i = 0; i < cut.count && i < kExploredMembers; ++i) {
    // A failed member claims nothing, and one without bytes, such as a directory, has no content
    // to compare.
    if (cut.extract[i] != ZipSuccess || cut.delivered[i] == 0) {
      continue;
    }
    // This guards the lookups in whole: a cut archive must not report a complete member at an
    // index that the original lacks.
    ASSERT_LT(i, whole.count) << "length " << length;
    EXPECT_EQ(cut.delivered[i], whole.delivered[i]) << "length " << length << ", member " << i;
    EXPECT_EQ(cut.crc[i], whole.crc[i]) << "length " << length << ", member " << i;
  }
}

TEST(TruncatedArchive, AtEveryLengthFromTheBackOpensNothingFalse) {
  const ZipBytes demo = DemoArchiveBytes();
  const Outcome whole = Explore(demo);
  ASSERT_TRUE(whole.opened);
  ASSERT_EQ(whole.count, 11);
  // In the 2017-byte demo archive the end record starts at 1995 and its signature is complete from
  // length 1999 on. From there to 2016 the record is cut short, and the test allows either outcome
  // as long as no member is false.
  for (size_t length = 0; length < demo.size(); ++length) {
    const ZipBytes cut(demo.begin(), demo.begin() + static_cast<long>(length));
    const Outcome o = Explore(cut);
    // Without the end record's signature there is no directory to find.
    if (length < demo.size() - 18) {
      EXPECT_FALSE(o.opened) << "length " << length;
    }
    ExpectOnlyTrueMembers(o, whole, length);
  }
}

TEST(TruncatedArchive, AtEveryLengthFromTheFrontOpensNothingFalse) {
  const ZipBytes demo = DemoArchiveBytes();
  const Outcome whole = Explore(demo);
  // The end record survives these cuts, but each offset in it is now too large by skip. Whether
  // the archive opens is left free; only false members and excess memory are faults.
  for (size_t skip = 1; skip < demo.size(); ++skip) {
    const ZipBytes cut(demo.begin() + static_cast<long>(skip), demo.end());
    ExpectOnlyTrueMembers(Explore(cut), whole, cut.size());
  }
}

TEST(TruncatedArchive, DeflatedMemberCutAtEveryLengthOfItsData) {
  const ZipBytes full = ZipWriterDeflate(Bytes(kDeflated));
  for (size_t length = 0; length < full.size(); ++length) {
    CZipWriter w;
    // Only the data is replaced, so the archive around it stays well formed and must open at every
    // length, including an empty stream.
    w.AddFile("two.txt", kDeflated, 8).data =
        ZipBytes(full.begin(), full.begin() + static_cast<long>(length));
    const ZipBytes archive = w.Build();
    const Outcome o = Explore(archive, 64);
    ASSERT_TRUE(o.opened);
    EXPECT_EQ(o.leakedBlocks, 0u) << "length " << length;
    // A cut that leaves every declared byte in place (only the stream's
    // closing bits are gone) still gives the member whole; any other cut is
    // a failure.
    const bool whole = o.delivered[0] == kDeflated.size() && o.crc[0] == Crc(kDeflated);
    // The delivered size alone would not prove the member whole, since Explore derives it from the
    // declared size and may count a short last read as full; the CRC over the buffer settles it.
    // For a whole member no status is demanded.
    if (!whole) {
      EXPECT_EQ(o.extract[0], ZipInflateError) << "length " << length;
      EXPECT_FALSE(o.unzipped[0]) << "length " << length;
    }
  }
}

}  // namespace
