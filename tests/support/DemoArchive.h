// The 11-member demo archive that the program carries as "IDU_ZIP", built
// with the ZIP writer, for tests of every layer.
#pragma once

#include "tools/zipwriter/ZipWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// Texts of the file members.
extern const char* const kDemoLine1;     // "This is line 1.\r\n"
extern const char* const kDemoTwoLines;  // members 5 and 8
std::string DemoUtf16Text();             // member 6: three lines, UTF-16LE, no BOM

// One member of the demo archive.
struct DemoMember {
  const char* name;
  bool directory;
  uint16_t method;  // 0 stored, 8 deflated
  std::string content;
};
// The members in central-directory order, as resources/archive/members.txt
// lists them (the table the build makes IDU_ZIP and IDU_ENC from), with
// the bytes of their files.
const std::vector<DemoMember>& DemoMembers();

// The archive's members in central-directory order, ready for changes
// before Build() (all dated 2007-06-29 10:07:16, NTFS times in the central
// headers only).
CZipWriter DemoArchiveWriter();
// The archive's bytes (2017 bytes, no comment).
ZipBytes DemoArchiveBytes();
