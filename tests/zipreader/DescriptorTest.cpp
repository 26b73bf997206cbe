// The Linux layer's bridge between POSIX descriptors and handles: a
// descriptor taken as a handle reads, writes and closes through the file
// calls, and the handle gives the same descriptor back.
#include "platform/Win32.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(LinuxDescriptors, ADescriptorAsAHandleWorksAndComesBack) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  HANDLE readEnd = LinuxHandleOf(fds[0]);
  HANDLE writeEnd = LinuxHandleOf(fds[1]);
  EXPECT_NE(readEnd, writeEnd);
  EXPECT_EQ(LinuxDescriptorOf(readEnd), fds[0]);
  EXPECT_EQ(LinuxDescriptorOf(writeEnd), fds[1]);
  EXPECT_EQ(GetFileType(readEnd), static_cast<DWORD>(FILE_TYPE_PIPE));
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(writeEnd, "xyz", 3, &done, nullptr));
  EXPECT_EQ(done, 3u);
  char got[4] = {};
  ASSERT_TRUE(ReadFile(readEnd, got, 3, &done, nullptr));
  EXPECT_STREQ(got, "xyz");
  EXPECT_TRUE(CloseHandle(readEnd));
  EXPECT_TRUE(CloseHandle(writeEnd));
  EXPECT_EQ(fcntl(fds[0], F_GETFD), -1) << "closed with its handle";
  EXPECT_EQ(fcntl(fds[1], F_GETFD), -1) << "closed with its handle";
}

TEST(LinuxDescriptors, NoDescriptorNoHandle) {
  EXPECT_EQ(LinuxHandleOf(-1), INVALID_HANDLE_VALUE);
  EXPECT_EQ(LinuxDescriptorOf(INVALID_HANDLE_VALUE), -1);
  EXPECT_EQ(LinuxDescriptorOf(nullptr), -1);
}

}  // namespace
