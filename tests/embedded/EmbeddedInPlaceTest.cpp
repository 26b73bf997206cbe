// OpenInPlace: every view reads the resource where the system keeps it, and
// reads it as the copy Open makes.
#include "embedded/EmbeddedTextFile.h"
#include "embedded/EmbeddedZip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The resource's bytes as the system hands them out, and their count.
const BYTE* LockedResource(LPCSTR name, LPCSTR type, DWORD* size) {
  // A null module searches the program's own resources. When nothing is found, size keeps the
  // value the caller gave it, so callers start it at 0.
  HRSRC found = FindResourceA(nullptr, name, type);
  if (found == nullptr) return nullptr;
  *size = SizeofResource(nullptr, found);
  // The result points into the loaded module, so there is nothing to release, and locking the same
  // resource again gives the same address. The tests' pointer comparisons rest on that.
  return static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
}

// The views with their buffer in sight.
struct SeenFile : CEmbeddedFile {
  // Shows which memory the object reads from, so a test can tell the resource itself from a copy
  // with equal bytes.
  const BYTE* Bytes() const { return m_pBuffer; }
};
struct SeenText : CEmbeddedTextFile {
  const BYTE* Text() const { return m_pText; }
};
struct SeenZip : CEmbeddedZip {
  const BYTE* Bytes() const { return m_pBuffer; }
};

// Takes the base class, so it serves plain files and archives alike. It rewinds before reading, so
// earlier seeks don't affect the result, but the caller's position is lost. The empty check keeps
// a zero-length file from needing an address in an empty string.
std::string Content(CEmbeddedFile& file) {
  std::string bytes(size_t(file.GetLength()), '\0');
  file.SeekToStart();
  if (!bytes.empty()) file.Read(&bytes[0], file.GetLength());
  return bytes;
}

struct Resource {
  LPCSTR name;
  LPCSTR type;
};

// Mixes names and types given as strings with ones given as integers, since OpenInPlace has to
// pass both forms on to the resource lookup.
const Resource kResources[] = {
    {"FIVE", "BINARY"},
    {"EMPTY", "BINARY"},
    {MAKEINTRESOURCEA(101), "BINARY"},
    {MAKEINTRESOURCEA(303), MAKEINTRESOURCEA(300)},
    {"DEMOZIP", "BINARY"},
};

TEST(EmbeddedFileInPlace, ReadsTheLockedResourceAsOpenReadsItsCopy) {
  for (const Resource& resource : kResources) {
    DWORD size = 0;
    const BYTE* locked = LockedResource(resource.name, resource.type, &size);
    ASSERT_NE(locked, nullptr);
    SeenFile copied, inPlace;
    ASSERT_TRUE(copied.Open(nullptr, resource.name, resource.type));
    ASSERT_TRUE(inPlace.OpenInPlace(nullptr, resource.name, resource.type));
    // Equal content alone would not prove an in-place open; the address must be the locked one,
    // and the copy's must differ.
    EXPECT_EQ(inPlace.Bytes(), locked);
    EXPECT_NE(copied.Bytes(), locked);
    EXPECT_EQ(inPlace.GetLength(), int(size));
    EXPECT_EQ(Content(inPlace), Content(copied));
    // Compared with the copy instead of a fixed number, because the result may depend on the
    // length of each resource.
    EXPECT_EQ(inPlace.Seek(2, 0), copied.Seek(2, 0));
    EXPECT_EQ(inPlace.SeekToEnd(), copied.SeekToEnd());
  }
}

TEST(EmbeddedFileInPlace, UnknownResourceLeavesTheObjectClosed) {
  SeenFile file;
  ASSERT_TRUE(file.OpenInPlace(nullptr, "FIVE", "BINARY"));
  // The object is open on FIVE at this point. The failed call must drop that resource too, which
  // leaves length 0, no buffer and seeks that return -1.
  EXPECT_FALSE(file.OpenInPlace(nullptr, "NOSUCH", "BINARY"));
  EXPECT_EQ(file.GetLength(), 0);
  EXPECT_EQ(file.Bytes(), nullptr);
  EXPECT_EQ(file.SeekToStart(), -1);
  EXPECT_FALSE(file.OpenInPlace(nullptr, nullptr, "BINARY"));
  EXPECT_FALSE(file.OpenInPlace(nullptr, "FIVE", nullptr));
}

// The resource cannot be handed out: DetachBuffer copies it, as Open would,
// and the object reads on from the resource.
TEST(EmbeddedFileInPlace, DetachBufferHandsOutACopyAndReadsOn) {
  DWORD size = 0;
  const BYTE* locked = LockedResource("FIVE", "BINARY", &size);
  SeenFile file;
  ASSERT_TRUE(file.OpenInPlace(nullptr, "FIVE", "BINARY"));
  BYTE* detached = file.DetachBuffer();
  ASSERT_NE(detached, nullptr);
  EXPECT_NE(detached, locked);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(detached), size), "Hello");
  // The detached copy carries at least 16 zero bytes after its content, beyond the size the
  // resource reports.
  const BYTE zeros[16] = {0};
  EXPECT_EQ(memcmp(detached + size, zeros, sizeof(zeros)), 0);
  detached[0] = 'J';  // the copy is the caller's to write
  // Had the write of 'J' reached the resource, or had detaching closed the object, this check or
  // the next would fail.
  EXPECT_EQ(file.Bytes(), locked);
  EXPECT_EQ(Content(file), "Hello");
  // The two copies need different releases: delete[] for DetachBuffer and free for
  // DuplicateBuffer. Swapping them mismatches the allocators.
  delete[] detached;

  BYTE* duplicate = file.DuplicateBuffer();
  ASSERT_NE(duplicate, nullptr);
  // Built without a length, so this also needs the duplicate to be zero-terminated.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(duplicate)), "Hello");
  free(duplicate);
  file.Close();
  EXPECT_EQ(file.DetachBuffer(), nullptr);
}

// Attaching after an in-place open hands the caller's bytes out again.
TEST(EmbeddedFileInPlace, AttachedBytesAreHandedOutAgain) {
  SeenFile file;
  ASSERT_TRUE(file.OpenInPlace(nullptr, "FIVE", "BINARY"));
  BYTE mine[3] = {'a', 'b', 'c'};
  file.AttachBuffer(mine, 3);
  // If the in-place state outlasted AttachBuffer, this would return a fresh copy and the pointers
  // would differ.
  EXPECT_EQ(file.DetachBuffer(), mine);
}

TEST(EmbeddedTextFileInPlace, ReadsTheLinesOfTheTextWhereItLies) {
  DWORD size = 0;
  const BYTE* locked = LockedResource("SEALPLAIN", "BINARY", &size);
  ASSERT_NE(locked, nullptr);
  CEmbeddedFile raw;
  ASSERT_TRUE(raw.Open(nullptr, "SEALPLAIN", "BINARY"));
  CEmbeddedTextFile copied;
  // ConvertNone with BomKeep leaves the text as it is, which makes this object the reference for
  // the in-place one.
  ASSERT_TRUE(copied.SetText(locked, int(size), ConvertNone, BomKeep));
  SeenText inPlace;
  ASSERT_TRUE(inPlace.OpenInPlace(nullptr, "SEALPLAIN", "BINARY"));
  EXPECT_EQ(inPlace.Text(), locked);
  EXPECT_EQ(inPlace.GetLength(), copied.GetLength());
  int lines = 0;
  // The reference drives the loop and both objects read one line per round, so a line split
  // differently shows up at once. The position check after the loop catches text left over in the
  // in-place object.
  while (copied.GetPosition() < copied.GetLength()) {
    char expected[256], line[256];
    const int expectedLength = copied.ReadLine(expected, sizeof(expected));
    EXPECT_EQ(inPlace.ReadLine(line, sizeof(line)), expectedLength);
    EXPECT_STREQ(line, expected);
    ++lines;
  }
  // Guards against a resource with a single line, which would not exercise the splitting.
  EXPECT_GT(lines, 1);
  EXPECT_EQ(inPlace.GetPosition(), inPlace.GetLength());
  // The byte reads refuse a text object, in place as after SetText.
  EXPECT_EQ(inPlace.DetachBuffer(), nullptr);
  EXPECT_EQ(inPlace.DuplicateBuffer(), nullptr);
}

// A copy of a text read in place is a text of its own, released by the copy.
TEST(EmbeddedTextFileInPlace, CopyOwnsItsText) {
  SeenText inPlace;
  ASSERT_TRUE(inPlace.OpenInPlace(nullptr, "FIVE", "BINARY"));
  SeenText copy;
  copy = inPlace;
  EXPECT_NE(copy.Text(), inPlace.Text());
  char line[16];
  EXPECT_EQ(copy.ReadLine(line, sizeof(line)), 5);
  EXPECT_STREQ(line, "Hello");
  // A new text replaces the resource's without releasing it.
  ASSERT_TRUE(inPlace.SetText("x\ny", 3, ConvertNone, BomKeep));
  // Reading starts at the front of the new text, so the line is "x" with length 1.
  EXPECT_EQ(inPlace.ReadLine(line, sizeof(line)), 1);
}

TEST(EmbeddedZipInPlace, ListsFindsAndUnzipsAsAfterOpen) {
  DWORD size = 0;
  const BYTE* locked = LockedResource("DEMOZIP", "BINARY", &size);
  SeenZip copied, inPlace;
  ASSERT_TRUE(copied.Open(nullptr, "DEMOZIP", "BINARY"));
  ASSERT_TRUE(inPlace.OpenInPlace(nullptr, "DEMOZIP", "BINARY"));
  EXPECT_EQ(inPlace.Bytes(), locked);
  ASSERT_EQ(inPlace.GetMemberCount(), copied.GetMemberCount());
  ASSERT_GT(inPlace.GetMemberCount(), 0);
  for (int i = 0; i < inPlace.GetMemberCount(); ++i) {
    ZipMemberInfo expected, info;
    ASSERT_TRUE(copied.GetMemberInfo(i, &expected));
    ASSERT_TRUE(inPlace.GetMemberInfo(i, &info));
    // Compares the whole structs, any padding included, though neither is initialised here.
    // GetMemberInfo therefore has to set every byte the same way for both objects.
    EXPECT_EQ(memcmp(&info, &expected, sizeof(info)), 0) << expected.name;
    EXPECT_EQ(inPlace.FindMember(expected.name), copied.FindMember(expected.name));
    BYTE* a = copied.UnzipMember(i);
    BYTE* b = inPlace.UnzipMember(i);
    // A member may yield no data, but then it must do so for both objects; only real buffers are
    // compared.
    ASSERT_EQ(a == nullptr, b == nullptr) << expected.name;
    if (a != nullptr) {
      EXPECT_EQ(memcmp(a, b, expected.uncompressedSize), 0) << expected.name;
    }
    // UnzipMember's buffers are released with free, which accepts null, so members without data
    // need no special case.
    free(a);
    free(b);
  }
  ZipMemberInfo first;
  EXPECT_TRUE(inPlace.FindFirst(".txt", FindSuffix, &first));
  // Runs after the members were unzipped, so it also shows that unzipping left the archive's bytes
  // as they were.
  EXPECT_EQ(Content(inPlace), Content(copied));
}

TEST(EmbeddedZipInPlace, ResourceThatIsNoArchiveLeavesTheObjectClosed) {
  CEmbeddedZip zip;
  // The resource exists, but its content is "Hello", so the refusal comes from the archive check
  // and not from the lookup. A closed archive then reports -1 members, not 0.
  EXPECT_FALSE(zip.OpenInPlace(nullptr, "FIVE", "BINARY"));
  EXPECT_EQ(zip.GetMemberCount(), -1);
  EXPECT_EQ(zip.GetLength(), 0);
  EXPECT_EQ(zip.UnzipMember(0), nullptr);
}

}  // namespace
