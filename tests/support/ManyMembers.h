// Archives of thousands of members whose central headers differ in length
// (names, extra fields and comments of varying size), so that a member
// reached at a wrong header position shows as a wrong record.
#pragma once

#include "tools/zipwriter/ZipWriter.h"

#include <string>

inline std::string ManyMemberName(int i) {
  return "dir" + std::to_string(i % 17) + "/" + std::string(static_cast<size_t>(i % 23), 'n') +
         "member" + std::to_string(i) + ".txt";
}

// Every seventh member a directory, every fifth deflated, each dated by
// its index.
inline CZipWriter ManyMemberWriter(int members) {
  CZipWriter writer;
  for (int i = 0; i < members; ++i) {
    const std::string name = ManyMemberName(i);
    ZipWriterMember& member = i % 7 == 3
                                  ? writer.AddDirectory(name + "/")
                                  : writer.AddFile(name, "contents of " + name, i % 5 == 1 ? 8 : 0);
    member.dosDate = ZipDosDate(1990 + i % 100, 1 + i % 12, 1 + i % 28);
    member.dosTime = ZipDosTime(i % 24, i % 60, 2 * (i % 30));
    member.comment = std::string(static_cast<size_t>(i % 11), 'c');
    if (i % 3 == 0) {
      member.centralExtra = ZipUnixTimesExtra(1, {1500000000 + i});
    }
    if (i % 4 == 0) {
      member.localExtra = ZipUnixTimesExtra(3, {1400000000 + i, 1400000001 + i});
    }
  }
  return writer;
}
