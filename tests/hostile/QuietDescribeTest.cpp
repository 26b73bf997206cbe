// Describing the members of an archive in memory reads no time-zone data
// and makes no system call: the Linux layer converts times by arithmetic,
// and a memory source is read in place.  The calls that would do either are
// wrapped at link time (-Wl,--wrap) and counted while members are described.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>

#include "tools/fixtures/DemoArchive.h"
#include "zipreader/ZipArchive.h"

namespace {
int g_calls = 0;
}

extern "C" {
time_t __real_mktime(struct tm* tm);
struct tm* __real_localtime(const time_t* t);
struct tm* __real_localtime_r(const time_t* t, struct tm* out);
void __real_tzset();
char* __real_getcwd(char* buffer, size_t size);
ssize_t __real_read(int fd, void* buffer, size_t count);
off_t __real_lseek(int fd, off_t offset, int whence);
int __real_open(const char* path, int flags, ...);

time_t __wrap_mktime(struct tm* tm) {
  ++g_calls;
  return __real_mktime(tm);
}
struct tm* __wrap_localtime(const time_t* t) {
  ++g_calls;
  return __real_localtime(t);
}
struct tm* __wrap_localtime_r(const time_t* t, struct tm* out) {
  ++g_calls;
  return __real_localtime_r(t, out);
}
void __wrap_tzset() {
  ++g_calls;
  __real_tzset();
}
char* __wrap_getcwd(char* buffer, size_t size) {
  ++g_calls;
  return __real_getcwd(buffer, size);
}
ssize_t __wrap_read(int fd, void* buffer, size_t count) {
  ++g_calls;
  return __real_read(fd, buffer, count);
}
off_t __wrap_lseek(int fd, off_t offset, int whence) {
  ++g_calls;
  return __real_lseek(fd, offset, whence);
}
int __wrap_open(const char* path, int flags, ...) {
  ++g_calls;
  va_list args;
  va_start(args, flags);
  const int mode = (flags & O_CREAT) ? va_arg(args, int) : 0;
  va_end(args);
  return __real_open(path, flags, mode);
}
}

namespace {

TEST(QuietDescribe, NoTimeZoneLookupOrSystemCallPerMember) {
  CZipWriter writer = DemoArchiveWriter();
  // Extended timestamps make every description convert Unix times too.
  for (ZipWriterMember& member : writer.Members())
    member.localExtra = ZipUnixTimesExtra(7, {1500000000, 1500000100, 1500000200});
  const ZipBytes archive = writer.Build();
  g_calls = 0;
  ZipHandle* handle =
      ZipOpenArchive(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory);
  ASSERT_NE(handle, nullptr);
  // Opening reads the current directory (the base path of extraction): the
  // counters are live.
  EXPECT_GT(g_calls, 0);
  g_calls = 0;
  ZipMemberInfo info;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 10; i >= 0; --i) ASSERT_EQ(ZipGetMember(handle, i, &info), ZipSuccess) << i;
  EXPECT_EQ(g_calls, 0);
  // 2017-07-14 02:40:00 UTC, from the extended timestamp.
  EXPECT_EQ((static_cast<uint64_t>(info.modificationTime.dwHighDateTime) << 32) |
                info.modificationTime.dwLowDateTime,
            131444736000000000ull);
  ZipCloseArchive(handle);
}

}  // namespace
