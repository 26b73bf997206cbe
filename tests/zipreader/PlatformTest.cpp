// The time conversions and handle calls the engine relies on, checked on
// both platforms (the real Win32 calls under Wine, the Linux layer natively).
#include "platform/Win32.h"

#include "tests/zipreader/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// The cast comes before the shift because shifting a 32-bit DWORD by 32 is undefined. A FILETIME
// of {7, 7} gives 7 * 2^32 + 7.
uint64_t Ticks(const FILETIME& t) { return uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; }

TEST(PlatformTime, DosDateTimeIsTakenWithoutATimeZone) {
  // A date packs years since 1980, month and day; a time packs hours, minutes and two-second
  // units. The first row is 2007-06-29 10:07:16, since 8 units make 16 seconds, and its ticks are
  // those fields read as UTC. The last row is a leap day, 2000-02-29 23:59:58.
  const struct {
    WORD date, time;
    uint64_t ticks;
  } kCases[] = {
      {(27 << 9) | (6 << 5) | 29, (10 << 11) | (7 << 5) | 8, 128275852360000000ull},
      {(0 << 9) | (1 << 5) | 1, 0, 119600064000000000ull},  // 1980-01-01
      {(20 << 9) | (2 << 5) | 29, (23 << 11) | (59 << 5) | 29, 125963423980000000ull},
  };
  for (const auto& c : kCases) {
    FILETIME time = {0, 0};
    EXPECT_TRUE(DosDateTimeToFileTime(c.date, c.time, &time));
    EXPECT_EQ(Ticks(time), c.ticks) << std::hex << c.date << " " << c.time;
  }
}

// Fields that form no date or time are refused, the FILETIME left alone.
TEST(PlatformTime, DosDateTimeThatIsNoDateIsRefused) {
  const struct {
    WORD date, time;
  } kCases[] = {
      {0, 0},                                 // month 0, day 0
      {(27 << 9) | (0 << 5) | 29, 0},         // month 0
      {(27 << 9) | (13 << 5) | 1, 0},         // month 13
      {(27 << 9) | (2 << 5) | 30, 0},         // 30 February
      {(27 << 9) | (6 << 5) | 29, 24 << 11},  // hour 24
      {(27 << 9) | (6 << 5) | 29, 60 << 5},   // minute 60
      {(27 << 9) | (6 << 5) | 29, 30},        // second 60
  };
  for (const auto& c : kCases) {
    // A nonzero start value makes any write on the refusing path visible in the Ticks check below.
    FILETIME time = {7, 7};
    EXPECT_FALSE(DosDateTimeToFileTime(c.date, c.time, &time))
        << std::hex << c.date << " " << c.time;
    EXPECT_EQ(Ticks(time), (7ull << 32) | 7) << std::hex << c.date << " " << c.time;
  }
}

// Every DOS date, at times of day valid and not, converts as its calendar
// fields do: the same FILETIME, or the same refusal.
TEST(PlatformTime, EveryDosDateAgreesWithItsCalendarFields) {
  // The first three times are valid. The others break one field each: hour 24, minute 60, and 30
  // two-second units, which make second 60.
  const WORD kTimes[] = {
      0, (12 << 11) | (34 << 5) | 28, (23 << 11) | (59 << 5) | 29, (24 << 11), (60 << 5), 30};
  // The counter is wider than WORD because a 16-bit one would wrap from 0xFFFF to 0 and the loop
  // would not end.
  for (uint32_t date = 0; date <= 0xFFFF; ++date) {
    for (WORD dosTime : kTimes) {
      // The third field is the day of the week, which the conversion ignores. Years reach 1980 +
      // 127 = 2107, and the masks let through month 0 and months 13 to 15, so refusals are
      // compared too.
      const SYSTEMTIME fields = {WORD(1980 + (date >> 9)),
                                 WORD((date >> 5) & 0x0F),
                                 0,
                                 WORD(date & 0x1F),
                                 WORD(dosTime >> 11),
                                 WORD((dosTime >> 5) & 0x3F),
                                 WORD(2 * (dosTime & 0x1F)),
                                 0};
      FILETIME expected = {7, 7};
      FILETIME time = {7, 7};
      const BOOL valid = SystemTimeToFileTime(&fields, &expected);
      // The BOOLs are compared as numbers, so both calls must return the same value for success,
      // not just a nonzero one.
      ASSERT_EQ(DosDateTimeToFileTime(WORD(date), dosTime, &time), valid)
          << std::hex << date << " " << dosTime;
      if (valid) {
        ASSERT_EQ(Ticks(time), Ticks(expected)) << std::hex << date << " " << dosTime;
      }
    }
  }
}

TEST(PlatformTime, SystemTimeConvertsCalendarFields) {
  SYSTEMTIME epoch = {1970, 1, 0, 1, 0, 0, 0, 0};
  FILETIME time = {0, 0};
  ASSERT_TRUE(SystemTimeToFileTime(&epoch, &time));
  EXPECT_EQ(Ticks(time), 0x019DB1DED53E8000ull);
  // The 500 milliseconds must survive as 5000000 ticks of 100 ns, the last seven digits of the
  // expected value.
  SYSTEMTIME leap = {2024, 2, 0, 29, 12, 30, 45, 500};
  ASSERT_TRUE(SystemTimeToFileTime(&leap, &time));
  EXPECT_EQ(Ticks(time), 133536834455000000ull);
}

TEST(PlatformFiles, DuplicateSharesThePositionAndOutlivesTheOriginal) {
  CScratchDirectory dir;
  dir.Track("f.bin");
  ASSERT_TRUE(WriteWholeFile(dir.Path() + "f.bin", ZipBytes{'a', 'b', 'c', 'd'}));
  HANDLE file = CreateFileA((dir.Path() + "f.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileType(file), static_cast<DWORD>(FILE_TYPE_DISK));
  HANDLE copy = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  EXPECT_NE(copy, file);
  EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
  EXPECT_EQ(SetFilePointer(copy, 0, nullptr, FILE_CURRENT), 2u);
  // Going 5 back from position 2 would land before the start of the file. The failed call must
  // leave the position at 2, which the read of "cd" below confirms.
  EXPECT_EQ(SetFilePointer(copy, -5, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  CloseHandle(file);
  EXPECT_EQ(ReadAllFromHandle(copy), "cd");
  CloseHandle(copy);

  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  EXPECT_EQ(GetFileType(readEnd), static_cast<DWORD>(FILE_TYPE_PIPE));
  CloseHandle(readEnd);
  CloseHandle(writeEnd);
}

TEST(PlatformFiles, BothSeparatorsAndTheCurrentDirectory) {
  CScratchDirectory dir;
  dir.Track("a");
  dir.Track("a/b");
  EXPECT_TRUE(CreateDirectoryA("a", nullptr));
  EXPECT_FALSE(CreateDirectoryA("a", nullptr)) << "exists";
  EXPECT_TRUE(CreateDirectoryA("a\\b", nullptr));
  EXPECT_TRUE(IsDirectory(dir.Path() + "a/b"));
  char current[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, current);
  EXPECT_EQ(std::string(current, length) + "/", dir.Path());
  // Given too small a buffer, the call returns the size required, terminator included, rather than
  // the length copied.
  EXPECT_GT(GetCurrentDirectoryA(2, current), 2u) << "the size needed";
}

}  // namespace
