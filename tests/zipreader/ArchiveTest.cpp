// The public handle interface: opening from each kind of source, describing
// members, attributes and times, the one-record cache, bad handles, and
// members asked for in any order.
#include "zipreader/ZipArchive.h"

#include "tools/fixtures/DemoArchive.h"
#include "tools/fixtures/ManyMembers.h"
#include "tests/zipreader/TestFiles.h"
#include "zipreader/ZipArchiveHandle.h"
#include "zipreader/ZipMemberInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

const uint64_t kDemoTime = 128275852360000000ull;   // 2007-06-29 10:07:16
const uint64_t kUnixEpoch = 0x019DB1DED53E8000ull;  // 1970-01-01 00:00:00

uint64_t Ticks(const FILETIME& t) { return uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; }

// Holds a copy of the archive's bytes next to the handle opened on them, so that a temporary
// passed in may go while the engine still reads from memory. The handle is null when opening
// fails; tests that expect this check it themselves.
class OpenArchive {
 public:
  explicit OpenArchive(const ZipBytes& bytes) : m_bytes(bytes) {
    handle = ZipOpenArchive(m_bytes.data(), static_cast<DWORD>(m_bytes.size()), ZipIoMemory);
  }
  ~OpenArchive() {
    if (handle != nullptr) {
      ZipCloseArchive(handle);
    }
  }
  ZipMemberInfo Describe(int32_t index, ZipStatus expected = ZipSuccess) {
    ZipMemberInfo info;
    // The 0xAB fill makes untouched bytes visible: after a refused call index still reads
    // 0xABABABAB, and after a good one a field the engine forgot would show.
    std::memset(&info, 0xAB, sizeof(info));
    EXPECT_EQ(ZipGetMember(handle, index, &info), expected) << index;
    return info;
  }
  ZipBytes m_bytes;
  ZipHandle* handle;
};

// The expected listing, in central-directory order, where the top folder comes last. Attributes
// combine Win32 bits: 0x91 is normal, directory and read-only, 0xA1 normal, archive and read-only.
// The three files with a compressed size below their size are the deflated ones.
const struct {
  const char* name;
  DWORD attributes;
  DWORD size;
  DWORD compressed;
} kDemoMembers[] = {
    {"test files/temp1/", 0x91, 0, 0},
    {"test files/temp1/test1.txt", 0xA1, 17, 17},
    {"test files/temp1/test2/", 0x91, 0, 0},
    {"test files/temp1/test2/temp3/", 0x91, 0, 0},
    {"test files/temp1/test2/temp3/test3a.txt", 0xA1, 15, 15},
    {"test files/temp1/test2/temp3/test3b.txt", 0xA1, 32, 22},
    {"test files/temp1/test2/temp3/test3c.txt", 0xA1, 98, 37},
    {"test files/temp1/test2/test2a.txt", 0xA1, 17, 17},
    {"test files/temp1/test2/test2b.txt", 0xA1, 32, 22},
    {"test files/test.txt", 0xA1, 17, 17},
    {"test files/", 0x91, 0, 0},
};

void ExpectDemoListing(ZipHandle* handle) {
  // A null handle ends the listing here, before the loop would report the same failure for eleven
  // members.
  ASSERT_NE(handle, nullptr);
  for (int32_t i = 0; i < 11; ++i) {
    ZipMemberInfo info;
    ASSERT_EQ(ZipGetMember(handle, i, &info), ZipSuccess) << i;
    EXPECT_EQ(info.index, i);
    EXPECT_STREQ(info.name, kDemoMembers[i].name);
    EXPECT_EQ(info.attributes, kDemoMembers[i].attributes) << i;
    EXPECT_EQ(info.uncompressedSize, kDemoMembers[i].size) << i;
    EXPECT_EQ(info.compressedSize, kDemoMembers[i].compressed) << i;
    EXPECT_EQ(Ticks(info.modificationTime), kDemoTime) << i;
    EXPECT_EQ(Ticks(info.accessTime), kDemoTime) << i;
    EXPECT_EQ(Ticks(info.creationTime), kDemoTime) << i;
  }
}

TEST(ZipArchiveMemory, ListsTheDemoArchive) {
  OpenArchive a(DemoArchiveBytes());
  ExpectDemoListing(a.handle);
}

TEST(ZipArchiveMemory, IndexMinusOneGivesTheCountAndNothingElse) {
  OpenArchive a(DemoArchiveBytes());
  const ZipMemberInfo info = a.Describe(-1);
  ZipMemberInfo expected;
  // Describe fills its record with 0xAB, so comparing the whole record with zeros shows that the
  // engine clears everything but index, padding included.
  std::memset(&expected, 0, sizeof(expected));
  expected.index = 11;
  EXPECT_EQ(std::memcmp(&info, &expected, sizeof(info)), 0);
}

TEST(ZipArchiveMemory, BadIndexesAndHandlesAreRefused) {
  OpenArchive a(DemoArchiveBytes());
  // 11 is one past the last member and -2 one below the special index -1; the other two lie near
  // the ends of the 32-bit range, where careless arithmetic on the index would overflow.
  for (int32_t index : {11, -2, 0x7FFFFFFF, -0x7FFFFFFF}) {
    const ZipMemberInfo info = a.Describe(index, ZipInvalidArgument);
    EXPECT_EQ(info.index, static_cast<int32_t>(0xABABABAB)) << "record untouched";
  }
  EXPECT_EQ(ZipGetMember(a.handle, 0, nullptr), ZipInvalidArgument);
  ZipMemberInfo info;
  EXPECT_EQ(ZipGetMember(nullptr, 0, &info), ZipInvalidArgument);
  EXPECT_EQ(ZipCloseArchive(nullptr), ZipInvalidArgument);
  // The forged handle points to the live archive and differs in its first field, so a refusal must
  // come from that field. The refused close must also leave the archive alone, which the last
  // check of this test confirms.
  ZipHandle forged = {2, a.handle->archive};
  EXPECT_EQ(ZipGetMember(&forged, 0, &info), ZipNotArchiveHandle);
  EXPECT_EQ(ZipExtractMember(&forged, 0, &info, sizeof(info), ZipIoMemory), ZipNotArchiveHandle);
  EXPECT_EQ(ZipCloseArchive(&forged), ZipNotArchiveHandle);
  EXPECT_EQ(a.Describe(1).uncompressedSize, 17u) << "the archive is still open";
}

TEST(ZipArchiveMemory, RepeatedIndexIsAnsweredFromTheCache) {
  ZipBytes bytes = DemoArchiveBytes();
  ZipHandle* handle = ZipOpenArchive(bytes.data(), static_cast<DWORD>(bytes.size()), ZipIoMemory);
  ZipMemberInfo first;
  ASSERT_EQ(ZipGetMember(handle, 5, &first), ZipSuccess);
  // Spoil the whole central directory: only an answer that reads nothing
  // still succeeds.
  const DWORD directory = handle->archive->state->directoryOffset;
  // The engine reads the caller's memory in place, so this spoils what it will see next. The 22
  // bytes of the end record are kept.
  std::memset(bytes.data() + directory, 0, bytes.size() - directory - 22);
  ZipMemberInfo again;
  EXPECT_EQ(ZipGetMember(handle, 5, &again), ZipSuccess);
  EXPECT_EQ(std::memcmp(&first, &again, sizeof(first)), 0);
  // Member 2 is not in the cache, so its header has to be read from the zeroed directory.
  EXPECT_EQ(ZipGetMember(handle, 2, &again), ZipMemberDamaged);
  // An earlier member is read again, straight from where its header was
  // found, without a walk from the first.
  EXPECT_EQ(handle->archive->state->currentIndex, 2);
  // The failed read moved the current position to member 2 and marked it invalid, but did not
  // replace the cached record. Position and cache are separate state, which is why member 5 can
  // still be answered.
  EXPECT_FALSE(handle->archive->state->currentValid);
  EXPECT_EQ(ZipGetMember(handle, 5, &again), ZipSuccess) << "the cache keeps member 5";
  ZipCloseArchive(handle);
}

TEST(ZipArchiveMemory, OpensAnythingButAnArchiveAsNull) {
  const ZipBytes junk(3000, 0);
  EXPECT_EQ(ZipOpenArchive(junk.data(), static_cast<DWORD>(junk.size()), ZipIoMemory), nullptr);
  const ZipBytes demo = DemoArchiveBytes();
  // The archive itself is good here, so the refusal rests on the kind alone.
  for (int32_t kind : {0, 4}) {
    EXPECT_EQ(
        ZipOpenArchive(demo.data(), static_cast<DWORD>(demo.size()), static_cast<ZipIoKind>(kind)),
        nullptr);
  }
  // The demo archive has 2017 bytes; its first 100 do not reach the end record.
  EXPECT_EQ(ZipOpenArchive(demo.data(), 100, ZipIoMemory), nullptr);
  EXPECT_EQ(ZipOpenArchive(nullptr, 100, ZipIoMemory), nullptr);
  EXPECT_EQ(ZipOpenArchive(nullptr, 0, ZipIoFileName), nullptr);
  EXPECT_EQ(ZipOpenArchive("no such archive.zip", 0, ZipIoFileName), nullptr);
}

TEST(ZipArchiveObject, OpenTwiceIsArchiveInUse) {
  const ZipBytes demo = DemoArchiveBytes();
  ZipArchive archive;
  EXPECT_EQ(archive.Open(demo.data(), static_cast<DWORD>(demo.size()), ZipIoMemory), ZipSuccess);
  // The refused second call must leave the first archive open, so that Close below still succeeds
  // and clears state.
  EXPECT_EQ(archive.Open(demo.data(), static_cast<DWORD>(demo.size()), ZipIoMemory),
            ZipArchiveInUse);
  const ZipBytes junk(100, 0);
  ZipArchive other;
  EXPECT_EQ(static_cast<int32_t>(other.Open(junk.data(), 100, ZipIoMemory)), -1);
  EXPECT_EQ(archive.Close(), ZipSuccess);
  EXPECT_EQ(archive.state, nullptr);
}

// What the table expects: 0x80 is set throughout, and the low DOS bits are carried over. The upper
// half is a Unix mode, where 0x41ED marks a directory. Read-only is set when the owner's write
// bit, 0x00800000, is clear: 0x81A40000 has it and gives 0x80, 0x81240000 lacks it and gives 0x81.
// A DOS read-only bit counts even with write permission, so 0x00A00023 gives 0xA3.
TEST(ZipArchiveAttributes, FromExternalAttributes) {
  const struct {
    DWORD external;
    DWORD attributes;
  } kCases[] = {
      {0x20, 0xA1},       {0x10, 0x91},       {0x81A40000, 0x80}, {0x41ED0000, 0x90},
      {0x81240000, 0x81}, {0x00A00023, 0xA3}, {0x00800004, 0x84}, {0, 0x81},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ZipMemberAttributes(c.external), c.attributes) << std::hex << c.external;
  }
}

// One local extra field and the three times, in FILETIME ticks, that the member must then report.
// kDemoTime stands for a time that the field does not replace.
struct TimeCase {
  const char* name;
  ZipBytes localExtra;
  uint64_t modification, access, creation;
};

std::vector<TimeCase> TimeCases() {
  // Kind 0x9999, then the length 0x012C, which is 300, low byte first. With its 4-byte header the
  // block takes 304 bytes, and a reader has to step over exactly that many to find the UT block
  // appended below.
  ZipBytes other = {0x99, 0x99, 0x2C, 0x01};  // a 300-byte block of another kind
  other.resize(304, 0x55);
  ZipBytes thenUt = other;
  const ZipBytes ut = ZipUnixTimesExtra(1, {0});
  thenUt.insert(thenUt.end(), ut.begin(), ut.end());
  // With one time present for three flags, the modification time is taken and the other two keep
  // the demo time.
  ZipBytes oneRoom = ZipUnixTimesExtra(7, {0});  // flags promise three times
  // The order is modification, access, creation. One second is 10000000 ticks, so 86400 s adds
  // 864000000000 and 1000 s adds 10000000000.
  const ZipBytes all = ZipUnixTimesExtra(7, {0, 86400, 1000});
  // One second before 1970: a negative time is passed over and the demo time stays.
  const ZipBytes early = ZipUnixTimesExtra(1, {-1});
  // Flag 2 alone means that the first stored time is the access time; reading by fixed position
  // would put it into the modification time.
  const ZipBytes accessOnly = ZipUnixTimesExtra(2, {60});
  // The length promises 5 bytes, but the extra field ends after the header. Nothing may be read
  // beyond it, so the demo times stay.
  ZipBytes tiny = {0x55, 0x54, 0x05, 0x00};  // header only: no flags inside the field
  return {
      {"no extra", {}, kDemoTime, kDemoTime, kDemoTime},
      {"other block, then UT", thenUt, kUnixEpoch, kDemoTime, kDemoTime},
      {"UT flags 7, room for one time", oneRoom, kUnixEpoch, kDemoTime, kDemoTime},
      {"UT with all three", all, kUnixEpoch, kUnixEpoch + 864000000000ull,
       kUnixEpoch + 10000000000ull},
      {"UT before 1970", early, kDemoTime, kDemoTime, kDemoTime},
      {"UT access only", accessOnly, kDemoTime, kUnixEpoch + 600000000ull, kDemoTime},
      {"UT header only", tiny, kDemoTime, kDemoTime, kDemoTime},
  };
}

TEST(ZipArchiveTimes, LocalExtendedTimestampsReplaceTheDosTime) {
  for (const TimeCase& c : TimeCases()) {
    CZipWriter writer = DemoArchiveWriter();
    // Member 1 is test1.txt. Its central extra field stays as the demo archive has it, so
    // differences between the cases come from the local header.
    writer.Members()[1].localExtra = c.localExtra;
    OpenArchive a(writer.Build());
    const ZipMemberInfo info = a.Describe(1);
    EXPECT_EQ(Ticks(info.modificationTime), c.modification) << c.name;
    EXPECT_EQ(Ticks(info.accessTime), c.access) << c.name;
    EXPECT_EQ(Ticks(info.creationTime), c.creation) << c.name;
    EXPECT_STREQ(info.name, "test files/temp1/test1.txt") << c.name;
  }
}

TEST(ZipArchiveMemory, NamesAreCutTo259BytesAndMayBeEmpty) {
  // 258, 259 and 260 surround the limit, and 0xFFFF is the longest name the 16-bit length field
  // can state. A 260-byte name loses its last byte and still opens as a normal member.
  for (size_t length : {0u, 258u, 259u, 260u, 300u, 0xFFFFu}) {
    CZipWriter writer;
    writer.AddFile(std::string(length, 'n'), "x");
    OpenArchive a(writer.Build());
    ASSERT_NE(a.handle, nullptr) << length;
    const ZipMemberInfo info = a.Describe(0);
    EXPECT_EQ(std::string(info.name), std::string(length < 259 ? length : 259, 'n')) << length;
  }
}

TEST(ZipArchiveMemory, DamagedMembersAreReportedAndTheRecordKept) {
  const struct {
    const char* fault;
    void (*apply)(ZipWriterMember&);
    ZipStatus status;
  } kCases[] = {
      {"local signature wrong", [](ZipWriterMember& m) { m.localSignature = 0; }, ZipMemberDamaged},
      {"local method differs", [](ZipWriterMember& m) { m.localMethod = 8; }, ZipMemberDamaged},
      {"local header offset beyond the data",
       [](ZipWriterMember& m) { m.localHeaderOffset = 0xFFFFFF00u; }, ZipMemberDamaged},
      {"local extra runs past the archive", [](ZipWriterMember& m) { m.localExtraLength = 0xFFFF; },
       ZipReadError},
  };
  for (const auto& c : kCases) {
    CZipWriter writer = DemoArchiveWriter();
    // Member 10 is the last in the directory, so member 9 can be described first and leave a known
    // record. A failing call must then keep that record byte for byte, not fill it halfway.
    c.apply(writer.Members()[10]);
    OpenArchive a(writer.Build());
    ZipMemberInfo info = a.Describe(9);
    const ZipMemberInfo before = info;
    EXPECT_EQ(ZipGetMember(a.handle, 10, &info), c.status) << c.fault;
    EXPECT_EQ(std::memcmp(&info, &before, sizeof(info)), 0) << c.fault;
  }
}

class ZipArchiveFile : public testing::Test {
 protected:
  void SetUp() override {
    CZipWriter writer = DemoArchiveWriter();
    // Bytes ahead of the archive shift everything in the file, while the offsets stored inside
    // still count from the archive's own start. The engine has to find the difference, which the
    // tests read back as bytesBefore.
    writer.m_prefix = ZipBytes(333, 's');  // a self-extractor's stub
    m_name = m_dir.Path() + "demo.zip";
    m_dir.Track("demo.zip");
    ASSERT_TRUE(WriteWholeFile(m_name, writer.Build()));
  }
  CScratchDirectory m_dir;
  std::string m_name;
};

TEST_F(ZipArchiveFile, OpensByName) {
  ZipHandle* handle = ZipOpenArchive(m_name.c_str(), 0, ZipIoFileName);
  ExpectDemoListing(handle);
  EXPECT_EQ(handle->archive->state->bytesBefore, 333u);
  EXPECT_EQ(ZipCloseArchive(handle), ZipSuccess);
}

// The same object is used for both attempts: the second must again say ZipFileNotOpened and not
// ZipArchiveInUse, so a failed Open leaves the object free.
TEST_F(ZipArchiveFile, DirectoryNameIsAFileNotOpened) {
  m_dir.Track("folder");
  const std::string folder = m_dir.Path() + "folder";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  ZipArchive archive;
  EXPECT_EQ(archive.Open(folder.c_str(), 0, ZipIoFileName), ZipFileNotOpened);
  EXPECT_EQ(archive.Open(m_dir.Path().c_str(), 0, ZipIoFileName), ZipFileNotOpened);
}

TEST_F(ZipArchiveFile, OpensAHandleAtItsPositionAndLeavesItOpen) {
  HANDLE file = CreateFileA(m_name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The handle is moved off the start on purpose. That bytesBefore is still 333, not 233, shows
  // that positions count from the start of the file.
  SetFilePointer(file, 100, nullptr, FILE_BEGIN);
  ZipHandle* handle = ZipOpenArchive(file, 0, ZipIoHandle);
  ExpectDemoListing(handle);
  EXPECT_EQ(handle->archive->state->bytesBefore, 333u);
  EXPECT_EQ(ZipCloseArchive(handle), ZipSuccess);
  EXPECT_NE(SetFilePointer(file, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  // 2017 archive bytes and the 333 before them. Reading the whole file through the handle proves
  // that closing the archive did not close it.
  EXPECT_EQ(ReadAllFromHandle(file).size(), 2017u + 333u) << "still open";
  CloseHandle(file);
}

// A pipe cannot be sought, and the end record is found from the back. An invalid handle gets the
// same status as a pipe.
TEST(ZipArchivePipe, PipeHandleIsNotADiskFile) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  ZipArchive archive;
  EXPECT_EQ(archive.Open(readEnd, 0, ZipIoHandle), ZipSourceNotDisk);
  EXPECT_EQ(ZipOpenArchive(readEnd, 0, ZipIoHandle), nullptr);
  EXPECT_EQ(archive.Open(INVALID_HANDLE_VALUE, 0, ZipIoHandle), ZipSourceNotDisk);
  CloseHandle(readEnd);
  CloseHandle(writeEnd);
}

// Members asked for in any order: every answer is the one that index order
// gives, also for archives with a damaged central header.
std::vector<int32_t> AccessOrder(const std::string& order, int32_t count) {
  std::vector<int32_t> indexes(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) {
    if (order == "reverse") {
      indexes[k] = count - 1 - k;
    } else if (order == "scattered") {
      // 7919 is prime, so the products reach each index exactly once unless count is a multiple of
      // it. For 1000 members the order starts 0, 919, 838.
      indexes[k] = static_cast<int32_t>((7919LL * k) % count);
    } else if (order == "ends inward") {
      // Alternates between the two ends: five members are visited as 0, 4, 1, 3, 2.
      indexes[k] = k % 2 == 0 ? k / 2 : count - 1 - k / 2;
    } else {
      indexes[k] = k;
    }
  }
  if (order == "shuffled") {
    // Shuffles the index order filled in by the last branch above. The fixed seed repeats the same
    // order on each run, so a failure can be reproduced.
    std::shuffle(indexes.begin(), indexes.end(), std::mt19937(20261222));
  }
  return indexes;
}

// What one member answered. The statuses start as ZipInvalidArgument, so a member that was not
// asked does not pass for a success.
struct MemberAnswer {
  ZipStatus describe = ZipInvalidArgument;
  ZipMemberInfo info = {};
  ZipStatus extract = ZipInvalidArgument;
  std::string delivered;  // the whole buffer after each call
};

// Extracts every member into memory, then describes every member, both in
// `order`, on a freshly opened archive.
std::vector<MemberAnswer> AnswersInOrder(const ZipBytes& bytes, const std::vector<int32_t>& order) {
  OpenArchive a(bytes);
  std::vector<MemberAnswer> answers(order.size());
  if (a.handle == nullptr) {
    ADD_FAILURE() << "the archive does not open";
    return answers;
  }
  for (int32_t i : order) {
    // Answers are filed under the member's index, not under its turn, so that runs in different
    // orders can be compared entry by entry.
    MemberAnswer& answer = answers[static_cast<size_t>(i)];
    // The contents in these archives fit into 200 bytes, so few calls are needed; the limit of
    // four stops an engine that keeps answering ZipDataPending from hanging the test.
    for (int guard = 0; guard < 4; ++guard) {
      // A zeroed buffer for each call makes bytes the engine did not write equal between runs, so
      // comparing delivered also catches stray writes.
      char buffer[200] = {};
      answer.extract = ZipExtractMember(a.handle, i, buffer, sizeof(buffer), ZipIoMemory);
      answer.delivered.append(buffer, sizeof(buffer));
      if (answer.extract != ZipDataPending) {
        break;
      }
    }
  }
  for (int32_t i : order) {
    MemberAnswer& answer = answers[static_cast<size_t>(i)];
    // A set pattern, padding included, lets the records of failed calls be compared with memcmp as
    // well.
    std::memset(&answer.info, 0xAB, sizeof(answer.info));
    answer.describe = ZipGetMember(a.handle, i, &answer.info);
  }
  return answers;
}

struct OrderCase {
  const char* archive;
  CZipWriter (*writer)();
  int32_t firstDamaged;  // -1: none
};

// The writers are functions, not finished objects, so each call builds a fresh archive. The
// damaged cases place the fault in the middle, at the last header and at the first.
const OrderCase kOrderCases[] = {
    {"demo", DemoArchiveWriter, -1},
    {"1000 members", [] { return ManyMemberWriter(1000); }, -1},
    {"3000 members", [] { return ManyMemberWriter(3000); }, -1},
    {"1200 members, header 700 damaged",
     [] {
       CZipWriter w = ManyMemberWriter(1200);
       // One above the proper signature 0x02014B50.
       w.Members()[700].centralSignature = 0x02014B51;
       return w;
     },
     700},
    {"1500 members, header 1499 damaged",
     [] {
       CZipWriter w = ManyMemberWriter(1500);
       w.Members()[1499].centralNameLength = 0xFFFF;  // runs into the end record
       return w;
     },
     1499},
    {"400 members, first header damaged",
     [] {
       CZipWriter w = ManyMemberWriter(400);
       w.Members()[0].centralSignature = 0;
       return w;
     },
     0},
};

void ExpectIndexOrderAnswers(const OrderCase& c, const std::vector<MemberAnswer>& answers) {
  const int32_t count = static_cast<int32_t>(answers.size());
  // A central header is found through the lengths of those before it, so a damaged one takes all
  // later members with it. With header 700 of 1200 damaged, members 0 to 699 answer and 700 to
  // 1199 fail.
  const int32_t intact = c.firstDamaged < 0 ? count : c.firstDamaged;
  for (int32_t i = 0; i < count; ++i) {
    const MemberAnswer& answer = answers[static_cast<size_t>(i)];
    if (i < intact) {
      ASSERT_EQ(answer.describe, ZipSuccess) << c.archive << " member " << i;
      EXPECT_EQ(answer.info.index, i) << c.archive;
      EXPECT_EQ(answer.extract, ZipSuccess) << c.archive << " member " << i;
    } else {
      EXPECT_EQ(answer.describe, ZipMemberDamaged) << c.archive << " member " << i;
      // Extraction reports the same damage under another status than the description does.
      EXPECT_EQ(answer.extract, ZipInflateError) << c.archive << " member " << i;
    }
  }
}

TEST(ZipArchiveOrder, AnyOrderGivesTheAnswersOfIndexOrder) {
  for (const OrderCase& c : kOrderCases) {
    const ZipBytes bytes = c.writer().Build();
    const int32_t count = static_cast<int32_t>(c.writer().Members().size());
    const std::vector<MemberAnswer> reference = AnswersInOrder(bytes, AccessOrder("index", count));
    // The reference run is itself checked first; otherwise orders that fail alike would agree with
    // each other and pass.
    ExpectIndexOrderAnswers(c, reference);
    for (const char* order : {"reverse", "scattered", "ends inward", "shuffled"}) {
      const std::vector<MemberAnswer> answers = AnswersInOrder(bytes, AccessOrder(order, count));
      for (int32_t i = 0; i < count; ++i) {
        const MemberAnswer& want = reference[static_cast<size_t>(i)];
        const MemberAnswer& got = answers[static_cast<size_t>(i)];
        // A mismatch in status ends the test at once, which avoids thousands of follow-up
        // failures.
        ASSERT_EQ(got.describe, want.describe) << c.archive << ", " << order << ", member " << i;
        EXPECT_EQ(std::memcmp(&got.info, &want.info, sizeof(got.info)), 0)
            << c.archive << ", " << order << ", member " << i;
        ASSERT_EQ(got.extract, want.extract) << c.archive << ", " << order << ", member " << i;
        EXPECT_EQ(got.delivered, want.delivered) << c.archive << ", " << order << ", member " << i;
      }
    }
  }
}

TEST(ZipArchiveOrder, NamesOfAThousandMembersInReverse) {
  OpenArchive a(ManyMemberWriter(1000).Build());
  for (int32_t i = 999; i >= 0; --i) {
    const ZipMemberInfo info = a.Describe(i);
    // ManyMemberWriter adds a slash to directory names, which ManyMemberName leaves out: member 3
    // is expected as dir3/nnnmember3.txt/.
    EXPECT_EQ(info.name, ManyMemberName(i) + (i % 7 == 3 ? "/" : "")) << i;
  }
}

}  // namespace
