#include "tools/pack/PackCreate.h"

#include "tools/pack/PackFiles.h"
#include "tools/pack/PackNames.h"
#include "tools/pack/PackParallel.h"
#include "tools/pack/PackWalk.h"

#include <sys/stat.h>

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

bool Modified(const std::string& path, int64_t& modified, bool& directory, uint64_t& size,
              std::string& error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    error = PackSystemError(path);
    return false;
  }
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) {
    error = path + ": neither a file nor a folder";
    return false;
  }
  modified = info.st_mtime;
  directory = S_ISDIR(info.st_mode);
  size = directory ? 0 : static_cast<uint64_t>(info.st_size);
  return true;
}

// The member name of `path` under `base` (both absolute and normal); empty
// for the base itself.
bool MemberName(const fs::path& path, const fs::path& base, bool directory, std::string& name,
                std::string& error) {
  const fs::path relative = path.lexically_relative(base);
  if (relative.empty() || *relative.begin() == "..") {
    error = path.string() + ": lies outside the base folder " + base.string();
    return false;
  }
  name = relative.generic_string();
  if (name == ".") {
    name.clear();
    return true;
  }
  if (directory) {
    name += '/';
  }
  const std::string problem = PackNameProblem(name);
  if (!problem.empty()) {
    error = PackShownName(path.string()) + ": the member name \"" + PackShownName(name) + "\" " +
            problem;
    return false;
  }
  return true;
}

bool AddPath(const fs::path& path, const fs::path& base, PackSources& sources, std::string& error) {
  PackSource source{path.string(), false, 0};
  std::string name;
  if (!Modified(source.path, source.modified, source.directory, source.size, error) ||
      !MemberName(path, base, source.directory, name, error)) {
    return false;
  }
  if (!name.empty()) {
    sources[name] = source;
  }
  return true;
}

bool AddFolder(const fs::path& folder, const fs::path& base, PackSources& sources,
               std::string& error) {
  std::vector<std::string> paths;
  if (!PackListFolder(folder.string(), paths, error)) {
    return false;
  }
  for (const std::string& path : paths) {
    if (!AddPath(fs::path(path).lexically_normal(), base, sources, error)) {
      return false;
    }
  }
  return true;
}

fs::path Absolute(const std::string& path) { return fs::absolute(path).lexically_normal(); }

void Stamp(ZipWriterMember& member, int64_t modified) {
  PackDosStamp(modified, member.dosDate, member.dosTime);
  const int64_t limit = std::numeric_limits<int32_t>::max();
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
  const time_t held = static_cast<time_t>(std::max(first, std::min(unixTime, last)));
  struct tm parts;
  gmtime_r(&held, &parts);
  dosDate = ZipDosDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
  dosTime = ZipDosTime(parts.tm_hour, parts.tm_min, parts.tm_sec);
}

bool PackCreateArchive(const PackCreateOptions& options, const std::string& out,
                       std::string& error) {
  const fs::path base = Absolute(options.base.empty() ? "." : options.base);
  PackSources sources;
  for (const std::string& input : options.inputs) {
    const fs::path path = Absolute(input);
    if (!AddPath(path, base, sources, error)) {
      return false;
    }
    if (fs::is_directory(path) && !AddFolder(path, base, sources, error)) {
      return false;
    }
  }
  std::vector<PackMemberJob> jobs;
  jobs.reserve(sources.size());
  for (const auto& [name, source] : sources) {
    jobs.push_back(Job(name, source));
  }
  PackParallelSettings settings;
  settings.jobs = options.jobs == 0 ? PackDefaultJobs() : options.jobs;
  settings.level = options.level;
  settings.store = options.store;
  if (options.windowBytes != 0) {
    settings.windowBytes = options.windowBytes;
  }
  if (options.pieceBytes != 0) {
    settings.pieceBytes = options.pieceBytes;
  }
  CPackStream stream;
  const bool open = out == "-" ? stream.OpenStandardOutput(error) : stream.Open(out, error);
  return open && PackWriteMembers(jobs, settings, stream, error) && stream.Finish(error);
}
