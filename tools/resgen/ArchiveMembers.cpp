#include "tools/resgen/ArchiveMembers.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Every member was last written on 2007-06-29 at 10:07:16.
const uint64_t kMemberFileTime = 128275852360000000ull;  // 100 ns units since 1601

bool ReadFileBytes(const std::string& path, ZipBytes& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A Windows zip tool writes the DOS time in both headers and the NTFS
// timestamp block in the central header only.
void StampMember(ZipWriterMember& member) {
  member.dosDate = ZipDosDate(2007, 6, 29);
  member.dosTime = ZipDosTime(10, 7, 16);
  member.centralExtra = ZipNtfsTimesExtra(kMemberFileTime, kMemberFileTime, kMemberFileTime);
}

// One table line: kind, source and the name, which runs to the line's end
// and may hold blanks.
bool AddMemberLine(const std::string& line, const std::string& sourceDir, CZipWriter& writer,
                   std::string& error) {
  std::istringstream fields(line);
  std::string kind;
  std::string source;
  std::string name;
  fields >> kind >> source >> std::ws;
  std::getline(fields, name);
  if (name.empty()) {
    error = "malformed line: " + line;
    return false;
  }
  if (kind == "dir") {
    StampMember(writer.AddDirectory(name));
    return true;
  }
  if (kind != "stored" && kind != "deflated") {
    error = "unknown kind '" + kind + "' in: " + line;
    return false;
  }
  ZipBytes content;
  if (!ReadFileBytes(sourceDir + "/" + source, content)) {
    error = "cannot read " + sourceDir + "/" + source;
    return false;
  }
  StampMember(writer.AddFile(name, content, kind == "deflated" ? 8 : 0));
  return true;
}

}  // namespace

bool AddArchiveMembers(const std::string& tablePath, const std::string& sourceDir,
                       CZipWriter& writer, std::string& error) {
  std::ifstream table(tablePath);
  if (!table) {
    error = "cannot read " + tablePath;
    return false;
  }
  std::string line;
  while (std::getline(table, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty() || line[0] == '#') {
      continue;
    }
    if (!AddMemberLine(line, sourceDir, writer, error)) {
      return false;
    }
  }
  return true;
}
