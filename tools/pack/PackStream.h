// An archive written to its file member by member, in order, so that the
// packer never holds more than the members in flight: the local header and
// data of each go out as they come, the central directory is kept (it is
// small) and written with the end record at the end.  The file is made
// under a name of its own and takes the archive's name only when whole, so
// a failed run leaves no archive that looks finished.
#pragma once

#include "tools/zipwriter/ZipWriter.h"

#include <cstdio>
#include <string>

class CPackStream {
 public:
  CPackStream() = default;
  ~CPackStream();  // removes an unfinished file
  CPackStream(const CPackStream&) = delete;
  CPackStream& operator=(const CPackStream&) = delete;

  bool Open(const std::string& path, std::string& error);
  // Writes the member's local header and data.  Refuses an archive that
  // would need Zip64 (past 4 GiB or 65,535 members).
  bool Add(const ZipWriterMember& member, const ZipWriterSizes& sizes, const ZipBytes& data,
           std::string& error);
  // Writes the central directory and the end record, and gives the file
  // its name.
  bool Finish(std::string& error);

 private:
  bool Put(const ZipBytes& bytes, std::string& error);

  std::string m_path;
  std::string m_partial;  // the file while it is written
  std::FILE* m_file = nullptr;
  uint64_t m_offset = 0;
  size_t m_members = 0;
  ZipBytes m_directory;
};
