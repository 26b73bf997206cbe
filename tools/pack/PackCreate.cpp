/*
 * Builds an archive in two stages: first it collects and checks every input, then it writes. Each
 * input, and what a folder holds, becomes an entry in a map keyed by member name, whose sorted
 * order fixes the order of members whatever the order of the arguments. Names that cannot be
 * members gather in the selection and are reported together, before the output is opened. The
 * entries kept then become jobs, which the parallel writer turns into data on the output stream.
 */
#include "tools/pack/PackCreate.h"

#include "tools/pack/PackFiles.h"
#include "tools/pack/PackNames.h"
#include "tools/pack/PackParallel.h"
#include "tools/pack/PackPath.h"
#include "tools/pack/PackSelect.h"
#include "tools/pack/PackWalk.h"

#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct PackSource {
  std::string path;
  bool directory;
  int64_t modified;
  uint64_t size = 0;  // bytes of a file when listed
};

typedef std::map<std::string, PackSource> PackSources;  // by member name: sorted, no twice

// Fills in the kind and size as well as the time, and sets them only on success. Anything but a
// regular file or a folder, such as a pipe or a device, is an error that ends the run.
bool Modified(const std::string& path, int64_t& modified, bool& directory, uint64_t& size,
              std::string& error) {
  PackFileStatus info;
  if (!PackStatus(path, info)) {
    error = PackSystemError(path);
    return false;
  }
  if (!info.directory && !info.regular) {
    error = PackShownName(path) + ": neither a file nor a folder";
    return false;
  }
  modified = info.modified;
  directory = info.directory;
  size = info.size;
  return true;
}

// The member name of `path` under `base` (both absolute and normal); empty
// for the base itself.
// A name that cannot be a member is noted in `selection`, and `name` left
// empty.
bool MemberName(const fs::path& path, const fs::path& base, bool directory,
                CPackSelection& selection, std::string& name, std::string& error) {
  const fs::path relative = path.lexically_relative(base);
  // Under `/work`, `/work/a/b` gives `a/b`, while `/home/c` gives `../home/c` and is refused. The
  // first path element is compared whole, so a file named `..x` passes. An empty result means no
  // relative path exists, as between two Windows drives.
  if (relative.empty() || *relative.begin() == "..") {
    error = PackShownName(PackPathText(path)) + ": lies outside the base folder " +
            PackShownName(PackPathText(base));
    return false;
  }
  name = PackGenericText(relative);
  if (name == ".") {
    name.clear();
    return true;
  }
  if (directory) {
    name += '/';
  }
  const std::string problem = PackNameProblem(name);
  if (!problem.empty()) {
    // A refused name still returns true, so the walk goes on and later bad names are found too;
    // the selection's Report stops the run afterwards.
    selection.Refuse(PackShownName(PackPathText(path)) + ": the member name \"" +
                     PackShownName(name) + "\" " + problem);
    name.clear();
  }
  return true;
}

bool AddPath(const fs::path& path, const fs::path& base, CPackSelection& selection,
             PackSources& sources, std::string& error) {
  PackSource source{PackPathText(path), false, 0};
  std::string name;
  if (!Modified(source.path, source.modified, source.directory, source.size, error) ||
      !MemberName(path, base, source.directory, selection, name, error)) {
    return false;
  }
  // The base folder and refused names arrive empty and add no entry. A file reached twice, by
  // itself and through its folder, has the same name both times and so stays one member.
  if (!name.empty()) {
    sources[name] = source;
  }
  return true;
}

bool AddFolder(const fs::path& folder, const fs::path& base, CPackSelection& selection,
               PackSources& sources, std::string& error) {
  std::vector<std::string> paths;
  if (!PackListFolder(PackPathText(folder), paths, error, &selection)) {
    return false;
  }
  for (const std::string& path : paths) {
    if (!AddPath(PackPath(path).lexically_normal(), base, selection, sources, error)) {
      return false;
    }
  }
  return true;
}

fs::path Absolute(const std::string& path) {
  // Normalising works on the text alone, so `a/../b` becomes `b` without following links.
  // MemberName needs both paths in this form, because it compares them element by element.
  return fs::absolute(PackPath(path)).lexically_normal();
}

void Stamp(ZipWriterMember& member, int64_t modified) {
  PackDosStamp(modified, member.dosDate, member.dosTime);
  const int64_t limit = std::numeric_limits<int32_t>::max();
  // The extra field holds a signed 32-bit time, so times before 1970 become 0 and those past
  // January 2038 stay at 2147483647. The DOS fields are limited separately, in PackDosStamp.
  const int32_t unixTime = static_cast<int32_t>(modified < 0 ? 0 : std::min(modified, limit));
  member.localExtra = ZipUnixTimesExtra(1, {unixTime});
  member.centralExtra = member.localExtra;
}

// A member's headers as the writer makes them; its method and data come
// from the worker that makes it.
PackMemberJob Job(const std::string& name, const PackSource& source) {
  PackMemberJob job;
  job.member.name = name;
  job.member.flags = PackNameFlags(name);
  job.member.externalAttributes = source.directory ? 0x10 : 0x20;
  Stamp(job.member, source.modified);
  job.path = source.path;
  job.directory = source.directory;
  job.size = source.size;
  return job;
}

}  // namespace

void PackDosStamp(int64_t unixTime, uint16_t& dosDate, uint16_t& dosTime) {
  const int64_t first = 315532800;    // 1980-01-01 00:00:00
  const int64_t last = 4354819198LL;  // 2107-12-31 23:59:58
  // DOS dates count years from 1980 in seven bits and seconds in steps of two, hence the
  // odd-looking upper end at second 58. A time of 0 is raised to 1980-01-01 00:00:00. Limiting
  // comes before the split into parts, so the fields cannot overflow.
  const time_t held = static_cast<time_t>(std::max(first, std::min(unixTime, last)));
  struct tm parts;
  gmtime_r(&held, &parts);
  dosDate = ZipDosDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
  dosTime = ZipDosTime(parts.tm_hour, parts.tm_min, parts.tm_sec);
}

bool PackCreateArchive(const PackCreateOptions& options, const std::string& out,
                       std::string& error) {
  const fs::path base = Absolute(options.base.empty() ? "." : options.base);
  CPackSelection selection(options.excludes, options.includes, base, out);
  PackSources sources;
  for (const std::string& input : options.inputs) {
    const fs::path path = Absolute(input);
    const bool folder = fs::is_directory(path);
    // An input left out here never reaches AddPath, so it is neither checked against the base nor
    // walked.
    if (selection.LeavesOut(PackPathText(path), folder)) {
      continue;
    }
    if (!AddPath(path, base, selection, sources, error)) {
      return false;
    }
    if (folder && !AddFolder(path, base, selection, sources, error)) {
      return false;
    }
  }
  if (!selection.Report(error)) {
    return false;
  }
  std::vector<std::string> names;
  for (const auto& named : sources) {
    names.push_back(named.first);
  }
  const std::vector<bool> kept = selection.Kept(names);
  std::vector<PackMemberJob> jobs;
  jobs.reserve(sources.size());
  size_t at = 0;
  for (const auto& [name, source] : sources) {
    // `kept` follows the map's order, so `at` has to advance for dropped entries too.
    if (kept[at++]) {
      jobs.push_back(Job(name, source));
    }
  }
  PackParallelSettings settings;
  settings.jobs = options.jobs == 0 ? PackDefaultJobs() : options.jobs;
  settings.level = options.level;
  settings.store = options.store;
  if (options.windowBytes != 0) {
    settings.windowBytes = options.windowBytes;
  }
  // Zeros leave the defaults of PackParallelSettings. A piece size also sets the whole-file limit,
  // so the explicit limit has to be applied after it: pieces of 1000 give a limit of 1000, unless
  // wholeBytes says 5000.
  if (options.pieceBytes != 0) {
    settings.pieceBytes = options.pieceBytes;
    settings.wholeBytes = options.pieceBytes;
  }
  if (options.wholeBytes != 0) {
    settings.wholeBytes = options.wholeBytes;
  }
  CPackStream stream;
  const bool open = out == "-" ? stream.OpenStandardOutput(error) : stream.Open(out, error);
  // Finish runs only once the stream is open and all members are written; the first step to fail
  // supplies `error`.
  return open && PackWriteMembers(jobs, settings, stream, error) && stream.Finish(error);
}
