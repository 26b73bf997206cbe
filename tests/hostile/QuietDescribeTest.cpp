// Describing the members of an archive in memory reads no time-zone data
// and makes no system call: the Linux layer converts times by arithmetic,
// and a memory source is read in place.  The calls that would do either are
// wrapped at link time (-Wl,--wrap) and counted while members are described.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "tools/fixtures/DemoArchive.h"
#include "tools/fixtures/ManyMembers.h"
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

// Once a listing has passed every member of an archive file, any member
// costs no more system calls than the next one in index order did.
TEST(QuietDescribe, AnyMemberOfAFileCostsNoMoreCallsThanTheNext) {
  std::string dir = testing::TempDir() + "quiet-order-XXXXXX";
  ASSERT_NE(mkdtemp(&dir[0]), nullptr);
  const std::string path = dir + "/many.zip";
  const int kCount = 2000;
  const ZipBytes archive = ManyMemberWriter(kCount).Build();
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(fwrite(archive.data(), 1, archive.size(), file), archive.size());
  ASSERT_EQ(fclose(file), 0);
  ZipHandle* handle = ZipOpenArchive(path.c_str(), 0, ZipIoFileName);
  ASSERT_NE(handle, nullptr);
  ZipMemberInfo info;
  int next = 0;
  for (int i = 0; i < kCount; ++i) {
    g_calls = 0;
    ASSERT_EQ(ZipGetMember(handle, i, &info), ZipSuccess) << i;
    next = std::max(next, g_calls);
  }
  EXPECT_GT(next, 0) << "the counters are live";
  for (int k = 0; k < kCount; ++k) {
    for (const int i : {kCount - 1 - k, static_cast<int>((7919LL * k) % kCount)}) {
      g_calls = 0;
      ASSERT_EQ(ZipGetMember(handle, i, &info), ZipSuccess) << i;
      ASSERT_LE(g_calls, next) << "member " << i;
    }
  }
  ZipCloseArchive(handle);
  remove(path.c_str());
  rmdir(dir.c_str());
}

}  // namespace
