// COwnedBuffer: each call that hands out a buffer, taken, read and released
// the way that call allocated it (a mismatch is what AddressSanitizer
// reports as alloc-dealloc-mismatch; a buffer left behind, as a leak).
#include "embedded/OwnedBuffer.h"

#include "tools/fixtures/DemoArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Each test opens the DEMOZIP resource as a zip, lets a COwnedBuffer take bytes from it, and
// checks the three things the holder reports: pointer, length and release kind. The kind travels
// with the bytes, because a detached archive and an unzipped member are released in different
// ways. The tests follow a buffer through taking, a take that fails, moving, and leaving the
// holder through Release. Where a detached buffer is involved, the zip is closed before the bytes
// are freed.
std::string Bytes(const COwnedBuffer& buffer) {
  // Built from the length, not up to a terminator, so zero bytes inside an archive or UTF-16 text
  // are compared too.
  return std::string(reinterpret_cast<const char*>(buffer.Get()), size_t(buffer.GetLength()));
}

const ZipBytes& Demo() {
  // Built on the first call and kept, so the reference stays valid for every later caller.
  static const ZipBytes bytes = DemoArchiveBytes();
  return bytes;
}

TEST(OwnedBuffer, TakesEachHandedOutBufferWithItsLengthAndRelease) {
  const std::string archive(Demo().begin(), Demo().end());
  const std::string line1 = kDemoLine1;
  const struct {
    const char* call;
    // Lambdas without captures convert to this plain function pointer, so buffer and zip must come
    // in as arguments.
    BOOL (*take)(COwnedBuffer&, CEmbeddedZip&);
    std::string bytes;
    int release;
  } cases[] = {
      {"TakeDetached", [](COwnedBuffer& b, CEmbeddedZip& z) { return b.TakeDetached(z); }, archive,
       ReleaseDelete},
      {"TakeDuplicate", [](COwnedBuffer& b, CEmbeddedZip& z) { return b.TakeDuplicate(z); },
       archive, ReleaseFree},
      {"TakeMember 1", [](COwnedBuffer& b, CEmbeddedZip& z) { return b.TakeMember(z, 1); }, line1,
       ReleaseFree},
      {"TakeMember 6", [](COwnedBuffer& b, CEmbeddedZip& z) { return b.TakeMember(z, 6); },
       DemoUtf16Text(), ReleaseFree},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // Declared before the zip and so destroyed after it: if an assertion leaves the loop body
    // early, the zip still goes before the bytes it may be reading.
    COwnedBuffer buffer;
    CEmbeddedZip zip;
    ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
    ASSERT_TRUE(c.take(buffer, zip));
    EXPECT_EQ(c.bytes, Bytes(buffer));
    EXPECT_EQ(c.release, buffer.GetRelease());
    zip.Close();  // before the holder: a detached buffer is still the zip's to read
  }
}

TEST(OwnedBuffer, NothingHandedOutLeavesTheHolderEmptyAndReleasesWhatItHeld) {
  CEmbeddedZip zip;
  ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
  CEmbeddedFile closed;
  // Members 0 and 11 fail for different reasons: 0 is a directory, and 11 is one past the last
  // index of the 11-member archive.
  const struct {
    const char* call;
    BOOL (*take)(COwnedBuffer&, CEmbeddedZip&, CEmbeddedFile&);
  } cases[] = {
      {"closed file, detached",
       [](COwnedBuffer& b, CEmbeddedZip&, CEmbeddedFile& f) { return b.TakeDetached(f); }},
      {"closed file, duplicate",
       [](COwnedBuffer& b, CEmbeddedZip&, CEmbeddedFile& f) { return b.TakeDuplicate(f); }},
      {"directory member",
       [](COwnedBuffer& b, CEmbeddedZip& z, CEmbeddedFile&) { return b.TakeMember(z, 0); }},
      {"no such member",
       [](COwnedBuffer& b, CEmbeddedZip& z, CEmbeddedFile&) { return b.TakeMember(z, 11); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    COwnedBuffer buffer;
    // The holder starts out full, so the empty state checked below must come from the failed take.
    ASSERT_TRUE(buffer.TakeMember(zip, 4));
    EXPECT_FALSE(c.take(buffer, zip, closed));
    EXPECT_EQ(nullptr, buffer.Get());
    EXPECT_EQ(0, buffer.GetLength());
    EXPECT_EQ(ReleaseNothing, buffer.GetRelease());
  }
}

TEST(OwnedBuffer, MovesLeaveTheSourceEmptyAndReleaseWhatTheTargetHeld) {
  CEmbeddedZip zip;
  ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
  COwnedBuffer first;
  ASSERT_TRUE(first.TakeMember(zip, 4));
  COwnedBuffer second(std::move(first));
  EXPECT_EQ(nullptr, first.Get());
  EXPECT_EQ(0, first.GetLength());
  EXPECT_EQ("This is line 1.", Bytes(second));

  COwnedBuffer third;
  ASSERT_TRUE(third.TakeDuplicate(zip));
  third = std::move(second);  // the duplicate is freed here
  EXPECT_EQ(nullptr, second.Get());
  EXPECT_EQ("This is line 1.", Bytes(third));
  EXPECT_EQ(ReleaseFree, third.GetRelease());
}

TEST(OwnedBuffer, ReleasedBytesAreFreedByTheirKind) {
  for (bool detach : {true, false}) {
    SCOPED_TRACE(detach ? "detached" : "member");
    CEmbeddedZip zip;
    ASSERT_TRUE(zip.Open(nullptr, "DEMOZIP", "BINARY"));
    COwnedBuffer buffer;
    ASSERT_TRUE(detach ? buffer.TakeDetached(zip) : buffer.TakeMember(zip, 1));
    // Read before Release, which resets the holder's kind to ReleaseNothing; FreeLibraryBuffer
    // needs the old value.
    const int release = buffer.GetRelease();
    BYTE* bytes = buffer.Release();
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(nullptr, buffer.Get());
    EXPECT_EQ(ReleaseNothing, buffer.GetRelease());
    if (detach) zip.Close();  // the view stops reading the bytes first
    FreeLibraryBuffer(bytes, release);
  }
  FreeLibraryBuffer(nullptr, ReleaseFree);  // nothing to release: no fault
}

}  // namespace
