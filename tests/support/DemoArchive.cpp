/*
 * Builds the demo archive from the member table: DemoArchiveWriter adds the members in table order
 * and gives each the same fixed date, and DemoArchiveBytes turns a fresh writer of that kind into
 * bytes.
 */
#include "tests/support/DemoArchive.h"

#include "tests/support/TestText.h"

const char* const kDemoLine1 = "This is line 1.\r\n";
const char* const kDemoTwoLines = "This is line 1.\r\nThis is line 2.";

std::string DemoUtf16Text() {
  return AsciiToUtf16("This is line 1.\r\nThis is line 2.\r\nThis is line 3.");
}

namespace {

// 2007-06-29 10:07:16 as a FILETIME (100 ns units since 1601).
const uint64_t kDemoFileTime = 128275852360000000ull;

void Stamp(ZipWriterMember& member) {
  member.dosDate = ZipDosDate(2007, 6, 29);
  member.dosTime = ZipDosTime(10, 7, 16);
  member.centralExtra = ZipNtfsTimesExtra(kDemoFileTime, kDemoFileTime, kDemoFileTime);
}

}  // namespace

CZipWriter DemoArchiveWriter() {
  CZipWriter writer;
  for (const DemoMember& member : DemoMembers()) {
    // Both Add calls give a reference to the new member, so Stamp changes it in place.
    Stamp(member.directory ? writer.AddDirectory(member.name)
                           : writer.AddFile(member.name, member.content, member.method));
  }
  return writer;
}

ZipBytes DemoArchiveBytes() { return DemoArchiveWriter().Build(); }
