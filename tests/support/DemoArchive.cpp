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
  writer.AddDirectory("test files/temp1/");
  writer.AddFile("test files/temp1/test1.txt", kDemoLine1);
  writer.AddDirectory("test files/temp1/test2/");
  writer.AddDirectory("test files/temp1/test2/temp3/");
  writer.AddFile("test files/temp1/test2/temp3/test3a.txt", "This is line 1.");
  writer.AddFile("test files/temp1/test2/temp3/test3b.txt", kDemoTwoLines, 8);
  writer.AddFile("test files/temp1/test2/temp3/test3c.txt", DemoUtf16Text(), 8);
  writer.AddFile("test files/temp1/test2/test2a.txt", kDemoLine1);
  writer.AddFile("test files/temp1/test2/test2b.txt", kDemoTwoLines, 8);
  writer.AddFile("test files/test.txt", kDemoLine1);
  writer.AddDirectory("test files/");
  for (ZipWriterMember& member : writer.Members()) {
    Stamp(member);
  }
  return writer;
}

ZipBytes DemoArchiveBytes() { return DemoArchiveWriter().Build(); }
