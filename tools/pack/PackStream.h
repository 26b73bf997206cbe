// An archive written to its file member by member, in order, so that the
// packer never holds more than the pieces in flight: the local header and
// data of each go out as they come, the central directory is kept (it is
// small) and written with the end record at the end.  The file is made
// under a name of its own and takes the archive's name only when whole, so
// a failed run leaves no archive that looks finished.
//
// A member whose data comes in pieces has sizes and a CRC-32 known only at
// its end: into a file they are written back into its local header; to
// standard output, which may be a pipe, they follow the data in a data
// descriptor (bit 3 of the flags), as the format allows.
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
  // Writes the archive to standard output instead.  Refuses a terminal.
  bool OpenStandardOutput(std::string& error);
  // Writes a member whose data is all here: its local header and data.
  // Refuses an archive that would need Zip64 (past 4 GiB or 65,535
  // members).
  bool Add(const ZipWriterMember& member, const ZipWriterSizes& sizes, const unsigned char* data,
           size_t size, std::string& error);
  // A member in pieces: Begin writes its local header, Put each piece of
  // its data in order, and End its sizes and CRC-32.
  bool Begin(const ZipWriterMember& member, std::string& error);
  bool Put(const unsigned char* data, size_t size, std::string& error);
  bool End(const ZipWriterSizes& sizes, std::string& error);
  // Writes the central directory and the end record, and gives the file
  // its name.
  bool Finish(std::string& error);

 private:
  bool Write(const unsigned char* bytes, size_t size, std::string& error);
  bool Write(const ZipBytes& bytes, std::string& error) {
    return Write(bytes.data(), bytes.size(), error);
  }
  bool Room(const std::string& name, uint64_t size, std::string& error) const;
  bool PatchSizes(const ZipWriterSizes& sizes, std::string& error);

  std::string m_path;
  std::string m_partial;  // the file while it is written
  std::FILE* m_file = nullptr;
  bool m_standardOutput = false;
  uint64_t m_offset = 0;
  size_t m_members = 0;
  ZipBytes m_directory;
  ZipWriterMember m_current;  // the member in pieces being written
  uint64_t m_currentOffset = 0;
};

// Writes a whole archive made in memory to standard output, as
// OpenStandardOutput would (a terminal refused).  FALSE with `error`.
bool PackWriteStandardOutput(const ZipBytes& archive, std::string& error);
