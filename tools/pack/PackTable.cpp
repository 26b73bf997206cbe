/*
 * Turns a text table into members of a CZipWriter, line by line. TableLine sends each line to
 * TimeLine or MemberLine, and TableState carries the latest time line's stamp forward to the
 * members after it. MemberLine checks kind and name before it reads the source file, and
 * StampMember then fills in the times of the member just added. The first bad line ends the run,
 * with the members before it already in the writer.
 */
#include "tools/pack/PackTable.h"

#include "tools/pack/PackCreate.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackNames.h"
#include "tools/pack/PackPath.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

// 100 ns intervals from 1601-01-01 to 1970-01-01.
const uint64_t kFileTimeOf1970 = 116444736000000000ull;

struct TableStamp {
  uint16_t dosDate;
  uint16_t dosTime;
  uint64_t fileTime;  // the same moment as a FILETIME
};

struct TableState {
  std::string where;  // "<table>:<line>" for messages
  std::string sourceDir;
  // Empty until the first time line; each later one replaces it.
  std::optional<TableStamp> stamp;
};

bool ParseStamp(const std::string& date, const std::string& time, TableStamp& stamp) {
  struct tm parts = {};
  char rest = 0;
  // The %c catches trailing text: 2007-06-29x converts four fields instead of three and is
  // refused. DOS dates hold the years 1980 to 2107 and count seconds in twos, hence the other
  // limits.
  if (std::sscanf(date.c_str(), "%d-%d-%d%c", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                  &rest) != 3 ||
      std::sscanf(time.c_str(), "%d:%d:%d%c", &parts.tm_hour, &parts.tm_min, &parts.tm_sec,
                  &rest) != 3 ||
      parts.tm_year < 1980 || parts.tm_year > 2107 || parts.tm_sec % 2 != 0) {
    return false;
  }
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  // Read as UTC, so the machine's time zone does not change the archive. 2007-06-29 10:07:16 gives
  // 1183111636, which becomes 128275852360000000 as fileTime.
  const int64_t unixTime = timegm(&parts);
  PackDosStamp(unixTime, stamp.dosDate, stamp.dosTime);
  stamp.fileTime = kFileTimeOf1970 + static_cast<uint64_t>(unixTime) * 10000000ull;
  return true;
}

bool TimeLine(std::istringstream& fields, TableState& state, std::string& error) {
  std::string date, time, style;
  fields >> date >> time >> style;
  TableStamp stamp;
  if (style != "ntfs" || !ParseStamp(date, time, stamp)) {
    error = state.where + ": expected `time YYYY-MM-DD HH:MM:SS ntfs` (even seconds)";
    return false;
  }
  state.stamp = stamp;
  return true;
}

// The table's stamp, or the file's own time as `create` gives it.
bool StampMember(ZipWriterMember& member, const std::string& source, const TableState& state,
                 std::string& error) {
  if (state.stamp) {
    member.dosDate = state.stamp->dosDate;
    member.dosTime = state.stamp->dosTime;
    const uint64_t t = state.stamp->fileTime;
    member.centralExtra = ZipNtfsTimesExtra(t, t, t);
    return true;
  }
  // Folders come with an empty source, so this stays 0 for them and they get no extra field.
  int64_t modified = 0;
  if (!source.empty()) {
    PackFileStatus info;
    if (!PackStatus(source, info)) {
      error = PackSystemError(source);
      return false;
    }
    modified = info.modified;
  }
  PackDosStamp(modified, member.dosDate, member.dosTime);
  if (!source.empty()) {
    member.localExtra = ZipUnixTimesExtra(1, {static_cast<int32_t>(modified)});
    member.centralExtra = member.localExtra;
  }
  return true;
}

bool MemberLine(const std::string& kind, std::istringstream& fields, CZipWriter& writer,
                const TableState& state, std::string& error) {
  std::string source, name;
  // Skipping blanks only up to the name keeps those inside it: after "stored a.txt", the rest "my
  // file.txt" is one name.
  fields >> source >> std::ws;
  std::getline(fields, name);
  const bool directory = kind == "dir";
  if (!directory && kind != "stored" && kind != "deflated") {
    error = state.where + ": unknown kind '" + kind + "'";
    return false;
  }
  const std::string problem = name.empty() ? "is missing" : PackNameProblem(name);
  // An empty name already has a problem, so name.back() is not reached for it.
  if (!problem.empty() || directory != (name.back() == '/')) {
    error = state.where + ": the member name \"" + PackShownName(name) + "\" " +
            (problem.empty() ? "must end in '/' for a folder only" : problem);
    return false;
  }
  if (directory) {
    return StampMember(writer.AddDirectory(name), "", state, error);
  }
  const std::string path = state.sourceDir + "/" + source;
  ZipBytes content;
  if (!PackReadFile(path, content, error)) {
    return false;
  }
  return StampMember(writer.AddFile(name, content, kind == "deflated" ? 8 : 0), path, state, error);
}

bool TableLine(const std::string& line, CZipWriter& writer, TableState& state, std::string& error) {
  std::istringstream fields(line);
  std::string kind;
  fields >> kind;
  // The extraction skips leading blanks, so a line of blanks gives an empty kind and an indented #
  // still opens a comment.
  if (kind.empty() || kind[0] == '#') {
    return true;
  }
  if (kind == "time") {
    return TimeLine(fields, state, error);
  }
  return MemberLine(kind, fields, writer, state, error);
}

}  // namespace

bool PackAddTable(const std::string& tablePath, const std::string& sourceDir, CZipWriter& writer,
                  std::string& error) {
  std::ifstream table(PackPath(tablePath));
  if (!table) {
    error = PackSystemError(tablePath);
    return false;
  }
  TableState state;
  state.sourceDir = sourceDir;
  std::string line;
  for (int number = 1; std::getline(table, line); ++number) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    // A UTF-8 table saved by a Windows editor may open with a byte order mark.
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      line.erase(0, 3);
    }
    // Set before parsing so that messages name the line; blank and comment lines count too.
    state.where = tablePath + ":" + std::to_string(number);
    if (!TableLine(line, writer, state, error)) {
      return false;
    }
  }
  // Runs after the last line, when the writer holds all the table's names.
  PackMarkUtf8Names(writer);
  return true;
}
