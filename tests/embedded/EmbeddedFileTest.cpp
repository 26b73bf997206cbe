// CEmbeddedFile: resources copied and read like a file, attached, detached
// and duplicated buffers.
#include "embedded/EmbeddedFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Reads everything whatever the position was, and leaves the position at the end. The capacity
// equals the length, so Read has no room for a terminator and needs none.
std::string Content(CEmbeddedFile& file) {
  std::string bytes(size_t(file.GetLength()), '\0');
  file.SeekToStart();
  file.Read(&bytes[0], file.GetLength());
  return bytes;
}

struct OpenCase {
  const char* label;
  // May be an integer packed into a pointer by MAKEINTRESOURCE, so it must not be printed as text;
  // the label identifies the case.
  LPCSTR name;
  LPCSTR type;
  const char* content;
};

TEST(EmbeddedFileOpen, FindsResourcesByTextNameOrIntegerId) {
  const OpenCase cases[] = {
      {"text name", "FIVE", "BINARY", "Hello"},
      {"name and type in other case", "five", "Binary", "Hello"},
      {"integer id", MAKEINTRESOURCEA(101), "BINARY", "0123456789"},
      {"id written as #number", "#101", "BINARY", "0123456789"},
      {"integer id and integer type", MAKEINTRESOURCEA(303), MAKEINTRESOURCEA(300), "Hello"},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.label);
    CEmbeddedFile file;
    ASSERT_TRUE(file.Open(nullptr, c.name, c.type));
    EXPECT_EQ(int(strlen(c.content)), file.GetLength());
    EXPECT_EQ(0, file.GetPosition());
    EXPECT_EQ(c.content, Content(file));
  }
}

// The zeros lie behind the reported length, where Read does not reach, so the test looks at the
// detached buffer itself.
TEST(EmbeddedFileOpen, CopyIsFollowedBySixteenZeroBytes) {
  CEmbeddedFile file;
  ASSERT_TRUE(file.Open(nullptr, "FIVE", "BINARY"));
  BYTE* buffer = file.DetachBuffer();
  ASSERT_NE(nullptr, buffer);
  EXPECT_EQ(0, memcmp(buffer, "Hello", 5));
  for (int i = 5; i < 5 + 16; ++i) EXPECT_EQ(0, buffer[i]) << i;
  // Detaching passed the buffer to the test, which releases it with delete[] after the object is
  // closed.
  file.Close();
  delete[] buffer;
}

// An empty resource is open, not failed: SeekToEnd gives 0 here, where a closed object gives -1.
TEST(EmbeddedFileOpen, ZeroByteResourceOpens) {
  CEmbeddedFile file;
  ASSERT_TRUE(file.Open(nullptr, "EMPTY", "BINARY"));
  // Filled with text, so the 0 found at the front must have been written by Read.
  char destination[4] = "xyz";
  EXPECT_EQ(0, file.GetLength());
  EXPECT_EQ(0, file.Read(destination, 4));
  EXPECT_EQ(0, destination[0]);
  EXPECT_EQ(0, file.SeekToEnd());
}

TEST(EmbeddedFileOpen, FailureLeavesTheObjectClosed) {
  const struct {
    const char* label;
    LPCSTR name;
    LPCSTR type;
  } cases[] = {
      {"no such name", "MISSING", "BINARY"},
      {"no such type", "FIVE", "TEXT"},
      {"no such id", MAKEINTRESOURCEA(102), "BINARY"},
      {"null name", nullptr, "BINARY"},
      {"null type", "FIVE", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CEmbeddedFile file;
    // Opened successfully first, so the failing call also has to drop content that was already
    // there.
    ASSERT_TRUE(file.Open(nullptr, "FIVE", "BINARY"));
    EXPECT_FALSE(file.Open(nullptr, c.name, c.type));
    EXPECT_EQ(0, file.GetLength());
    EXPECT_EQ(0, file.Read(nullptr, 0));
    EXPECT_EQ(-1, file.SeekToStart());
    EXPECT_EQ(nullptr, file.DetachBuffer());
  }
}

TEST(EmbeddedFileOpen, SecondOpenReplacesTheFirst) {
  CEmbeddedFile file;
  ASSERT_TRUE(file.Open(nullptr, "FIVE", "BINARY"));
  // Moves off the start, so that the return to 0 after the second Open is visible.
  file.Seek(3, 0);
  ASSERT_TRUE(file.Open(nullptr, MAKEINTRESOURCEA(101), "BINARY"));
  EXPECT_EQ(0, file.GetPosition());
  EXPECT_EQ("0123456789", Content(file));
}

TEST(EmbeddedFileRead, RunsToTheEndAndReportsWhatWasLeft) {
  CEmbeddedFile file;
  ASSERT_TRUE(file.Open(nullptr, MAKEINTRESOURCEA(101), "BINARY"));
  char destination[8];
  memset(destination, 'x', sizeof(destination));
  // Read returns what was left before the call, not what it copied: 10 for a capacity of 4. The
  // position still goes to the end, so the other six bytes are skipped and the next Read returns
  // 0.
  EXPECT_EQ(10, file.Read(destination, 4));
  EXPECT_EQ(0, memcmp(destination, "0123xxxx", 8)) << "4 bytes, no terminator";
  EXPECT_EQ(10, file.GetPosition());
  EXPECT_EQ(0, file.Read(destination, 4));
  EXPECT_EQ(0, destination[0]);
}

TEST(EmbeddedFileRead, WithoutDestinationOnlyMeasures) {
  CEmbeddedFile file;
  ASSERT_TRUE(file.Open(nullptr, MAKEINTRESOURCEA(101), "BINARY"));
  ASSERT_EQ(3, file.Seek(3, 0));
  // A null destination gives 10 - 3 = 7 and leaves the position alone. A real destination with
  // capacity 0 writes nothing either, but does move to the end.
  EXPECT_EQ(7, file.Read(nullptr, 0));
  EXPECT_EQ(3, file.GetPosition());
  char destination[2] = {'x', 'y'};
  EXPECT_EQ(7, file.Read(destination, 0)) << "capacity 0 skips the bytes";
  EXPECT_EQ('x', destination[0]);
  EXPECT_EQ(10, file.GetPosition());
}

// The content is "Hello", so 0 to 5 are valid targets and 6 is not. Origin 0 counts from the start
// and origin 1 from the current position: from 2, an offset of 2 gives 4. Origin 2 goes to the end
// whatever the offset, so 100 still gives 5. A refused seek returns -1 and keeps the position; 3
// plus INT_MAX would overflow an int and must be refused too.
TEST(EmbeddedFileSeek, TargetsInsideTheContentOnly) {
  const struct {
    int start;
    int offset;
    int origin;
    int result;
    int position;
  } cases[] = {
      {0, 5, 0, 5, 5},        {0, 6, 0, -1, 0},  {0, -1, 1, -1, 0}, {0, 100, 2, 5, 5},
      {2, 2, 1, 4, 4},        {4, -4, 1, 0, 0},  {2, 0, 7, 0, 0},   {3, INT_MAX, 1, -1, 3},
      {3, INT_MIN, 1, -1, 3}, {1, -1, 0, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "from " << c.start << " seek(" << c.offset << ", " << c.origin << ")");
    CEmbeddedFile file;
    ASSERT_TRUE(file.Open(nullptr, "FIVE", "BINARY"));
    ASSERT_EQ(c.start, file.Seek(c.start, 0));
    EXPECT_EQ(c.result, file.Seek(c.offset, c.origin));
    EXPECT_EQ(c.position, file.GetPosition());
  }
}

TEST(EmbeddedFileClosed, EveryOperationFails) {
  CEmbeddedFile file;
  char destination[4] = "abc";
  EXPECT_EQ(0, file.Read(destination, 4));
  // The front byte is cleared even when closed, so a caller reading the result as text finds an
  // empty string.
  EXPECT_EQ(0, destination[0]);
  EXPECT_EQ(-1, file.Seek(0, 0));
  EXPECT_EQ(-1, file.SeekToStart());
  EXPECT_EQ(-1, file.SeekToEnd());
  EXPECT_EQ(nullptr, file.DetachBuffer());
  EXPECT_EQ(nullptr, file.DuplicateBuffer());
  // Closing an object that is already closed must do no harm, however often it happens.
  file.Close();
  file.Close();
}

TEST(EmbeddedFileBuffers, DetachedBufferIsReadOnAndLeftToTheCaller) {
  CEmbeddedFile file;
  ASSERT_TRUE(file.Open(nullptr, "FIVE", "BINARY"));
  file.Seek(1, 0);
  BYTE* buffer = file.DetachBuffer();
  ASSERT_NE(nullptr, buffer);
  // Detaching hands over ownership only; content and position stay usable until Close.
  EXPECT_EQ(1, file.GetPosition());
  // Zeroed first, so the string comparison ends after the four bytes whether or not Read adds a
  // terminator.
  char destination[8] = {0};
  EXPECT_EQ(4, file.Read(destination, 8));
  EXPECT_STREQ("ello", destination);
  file.Close();
  EXPECT_EQ(0, memcmp(buffer, "Hello", 5)) << "Close must not release a detached buffer";
  delete[] buffer;
}

// The bytes live on the stack, so an object that released them in Close would break the program.
TEST(EmbeddedFileBuffers, AttachedBytesStayTheCallers) {
  BYTE bytes[] = {'a', 'b', 'c'};
  CEmbeddedFile file;
  file.AttachBuffer(bytes, 3);
  EXPECT_EQ(3, file.GetLength());
  EXPECT_EQ(bytes, file.DetachBuffer()) << "an attached buffer comes back as the caller's pointer";
  file.Close();
  EXPECT_EQ(0, memcmp(bytes, "abc", 3));
  EXPECT_EQ(-1, file.SeekToStart());
}

TEST(EmbeddedFileBuffers, AttachIgnoresMissingBytesAndLengthsNotAboveZero) {
  BYTE bytes[] = {'a', 'b', 'c'};
  const struct {
    BYTE* bytes;
    int length;
  } cases[] = {{nullptr, 3}, {bytes, 0}, {bytes, -3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    CEmbeddedFile file;
    file.AttachBuffer(c.bytes, c.length);
    // The result -1 shows that the call was ignored and the object is still closed; an open empty
    // one would give 0.
    EXPECT_EQ(-1, file.SeekToEnd());
    EXPECT_EQ(nullptr, file.DuplicateBuffer());
  }
}

TEST(EmbeddedFileBuffers, AttachToAnOpenObjectReleasesWhatItOwned) {
  BYTE bytes[] = {'a', 'b', 'c'};
  CEmbeddedFile file;
  ASSERT_TRUE(file.Open(nullptr, MAKEINTRESOURCEA(101), "BINARY"));
  file.Seek(7, 0);
  file.AttachBuffer(bytes, 3);  // the sanitizers see the copy released
  // The old position 7 lies past the new length of 3, so it must not survive the attach.
  EXPECT_EQ(0, file.GetPosition());
  EXPECT_EQ(3, file.Read(nullptr, 0));
}

TEST(EmbeddedFileBuffers, DuplicateIsAMallocCopyWithTwoZeroBytes) {
  BYTE bytes[] = {'x', 'y', 'z'};
  CEmbeddedFile file;
  file.AttachBuffer(bytes, 3);
  // The position must neither limit the copy nor change: all three bytes are duplicated, and it is
  // still 2 afterwards.
  file.Seek(2, 0);
  BYTE* copy = file.DuplicateBuffer();
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(bytes, copy);
  EXPECT_EQ(0, memcmp(copy, "xyz\0\0", 5));
  EXPECT_EQ(2, file.GetPosition());
  // Released with free, unlike a detached buffer from Open, which takes delete[].
  free(copy);
}

// The base operations reach the replaced slots through the virtual table.
class CSpyFile : public CEmbeddedFile {
 public:
  int closes = 0;
  int seeks = 0;
  // Counts the call and passes it on, so the object behaves as the base class does.
  void Close() override {
    ++closes;
    CEmbeddedFile::Close();
  }
  int Seek(int offset, int origin) override {
    ++seeks;
    return CEmbeddedFile::Seek(offset, origin);
  }
};

TEST(EmbeddedFileVirtuals, OpenClosesAndShortcutsSeekThroughTheVirtualTable) {
  CSpyFile file;
  ASSERT_TRUE(file.Open(nullptr, "FIVE", "BINARY"));
  // Open closes first even when nothing is open yet, hence one call on a new object.
  EXPECT_EQ(1, file.closes);
  EXPECT_EQ(5, file.SeekToEnd());
  EXPECT_EQ(0, file.SeekToStart());
  // SeekToEnd and SeekToStart each go through Seek once, so a class that overrides Seek sees both.
  EXPECT_EQ(2, file.seeks);
}

}  // namespace
