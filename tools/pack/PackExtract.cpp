// `extract`: every member of an archive written under one folder, by the
// engine's own extraction to files with the folder as its base, on as many
// workers as asked, each with an engine handle of its own.
#include "tools/pack/PackArchive.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackNames.h"
#include "tools/pack/PackPath.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace {

const uint64_t kFileTimeOf1970 = 116444736000000000ull;
const DWORD kNameCapacity = 65536;

// A folder's time, set again once everything in it has been written.
void SetModified(const std::string& path, const FILETIME& time) {
  const uint64_t ticks = uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
  if (ticks < kFileTimeOf1970) {
    return;  // no time, or one before 1970: the folder keeps the present one
  }
  PackSetModified(path, static_cast<int64_t>((ticks - kFileTimeOf1970) / 10000000));
}

// The engine's base folder is the current one when an archive is opened:
// this holds `folder` current for as long as it lives.
class CCurrentFolder {
 public:
  explicit CCurrentFolder(const std::string& folder) {
    std::error_code failure;
    m_previous = fs::current_path(failure);
    m_ok = !failure;
    if (m_ok) {
      fs::current_path(PackPath(folder), failure);
      m_ok = !failure;
    }
  }
  ~CCurrentFolder() {
    std::error_code failure;
    if (m_ok) {
      fs::current_path(m_previous, failure);
    }
  }
  bool ok() const { return m_ok; }

 private:
  fs::path m_previous;
  bool m_ok;
};

struct Member {
  std::string name;  // whole, as stored (or its Unicode Path name)
  ZipMemberInfo info;
};

// The listed members with their whole names.
bool ReadNames(ZipHandle* handle, const std::string& path, const std::vector<ZipMemberInfo>& listed,
               std::vector<Member>& members, std::string& error) {
  std::vector<char> name(kNameCapacity);
  for (int32_t i = 0; i < static_cast<int32_t>(listed.size()); ++i) {
    Member member;
    member.info = listed[static_cast<size_t>(i)];
    BOOL utf8 = FALSE;
    if (ZipGetMemberName(handle, i, name.data(), kNameCapacity, &utf8) != ZipSuccess) {
      error = path + ": member " + std::to_string(i) + " cannot be read";
      return false;
    }
    member.name = name.data();
    members.push_back(member);
  }
  return true;
}

std::string Failure(const std::string& path, const Member& member, ZipStatus status) {
  if (status == ZipFileNotOpened) {
    return "member \"" + PackShownName(member.name) +
           "\": cannot be created there (a link, a folder or a special file in the way)";
  }
  return PackEngineFailure(path + ": " + PackShownName(member.name), "cannot be unzipped", status);
}

bool IsFolder(const Member& member) {
  return (member.info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

ZipStatus ExtractOne(ZipHandle* handle, int32_t index, Member& member) {
  ZipStatus status = ZipExtractMember(handle, index, &member.name[0], 0, ZipIoFileName);
  // The engine makes what a directory member names or, where the way
  // is refused, nothing; either is a success to it.
  std::error_code missing;
  if (status == ZipSuccess && IsFolder(member) &&
      !fs::is_directory(fs::symlink_status(PackPath(member.name), missing))) {
    status = ZipFileNotOpened;
  }
  return status;
}

// A name as the file system compares it: '\\' as '/', empty and "."
// components dropped, as the engine walks them; on Windows, whose file
// systems ignore case, ASCII case folded.
std::string Folded(const std::string& name) {
  std::string folded;
  std::string component;
  for (size_t i = 0; i <= name.size(); ++i) {
    const char c = i < name.size() ? name[i] : '/';
    if (c != '/' && c != '\\') {
#ifdef _WIN32
      component += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
#else
      component += c;
#endif
      continue;
    }
    if (!component.empty() && component != ".") {
      folded += (folded.empty() ? "" : "/") + component;
    }
    component.clear();
  }
  return folded;
}

// FNV-1a over a folded name: the hash of each folder on the way (the name
// up to each '/') in *folders, the whole name's as the result.  Hashes, not
// the prefixes themselves, so that a hostile archive of deep names costs
// time in its names' length, not memory in its square.
uint64_t NameHashes(const std::string& folded, std::vector<uint64_t>* folders) {
  uint64_t hash = 14695981039346656037ull;
  folders->clear();
  for (const char c : folded) {
    if (c == '/') {
      folders->push_back(hash);
    }
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  return hash;
}

// The file members whose order decides what is written: two with one name
// (the later replaces the earlier), a file whose name is a folder on the
// way to others, and those others.  Every other file touches no path that
// another file names, so it may be written at any time; these are written
// after them, in member order, so that any number of workers gives the
// tree that one gives.  Two names of one hash only send more members to
// the ordered ones.
std::vector<bool> OrderBound(const std::vector<Member>& members) {
  std::unordered_map<uint64_t, std::vector<size_t>> byName;
  std::vector<uint64_t> folders;
  for (size_t i = 0; i < members.size(); ++i) {
    if (!IsFolder(members[i])) {
      byName[NameHashes(Folded(members[i].name), &folders)].push_back(i);
    }
  }
  std::vector<bool> bound(members.size(), false);
  for (size_t i = 0; i < members.size(); ++i) {
    if (IsFolder(members[i])) {
      continue;
    }
    const uint64_t whole = NameHashes(Folded(members[i].name), &folders);
    bound[i] = bound[i] || byName[whole].size() > 1;
    for (const uint64_t folder : folders) {
      const auto file = byName.find(folder);
      if (file != byName.end()) {
        bound[i] = true;
        for (const size_t j : file->second) {
          bound[j] = true;
        }
      }
    }
  }
  return bound;
}

// The engine handles of the workers, opened on this thread (the engine
// opens archives from one thread at a time) with the folder current, as
// their base; closed when it goes.
class CWorkerHandles {
 public:
  CWorkerHandles(const CPackArchive& archive, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      ZipHandle* handle = archive.OpenHandle();
      if (handle == nullptr) {
        break;
      }
      m_handles.push_back(handle);
    }
  }
  ~CWorkerHandles() {
    for (ZipHandle* handle : m_handles) {
      ZipCloseArchive(handle);
    }
  }
  CWorkerHandles(const CWorkerHandles&) = delete;
  CWorkerHandles& operator=(const CWorkerHandles&) = delete;
  const std::vector<ZipHandle*>& Handles() const { return m_handles; }

 private:
  std::vector<ZipHandle*> m_handles;
};

// The files shared out to the workers: each starts on a run of files of
// its own (in member order, so mostly in folders of its own: workers in
// one folder wait on its lock in the kernel), and one that is done takes
// from the end of the longest run left.
class CWorkRuns {
 public:
  CWorkRuns(size_t files, size_t workers) {
    for (size_t i = 0; i < workers; ++i) {
      m_runs.push_back({files * i / workers, files * (i + 1) / workers});
    }
  }
  // The next file for `worker`; false when none is left.
  bool Next(size_t worker, size_t* file) {
    std::lock_guard<std::mutex> hold(m_lock);
    Run& own = m_runs[worker];
    if (own.begin < own.end) {
      *file = own.begin++;
      return true;
    }
    Run* longest = &own;
    for (Run& run : m_runs) {
      longest = run.end - run.begin > longest->end - longest->begin ? &run : longest;
    }
    if (longest->begin == longest->end) {
      return false;
    }
    *file = --longest->end;
    return true;
  }

 private:
  struct Run {
    size_t begin;
    size_t end;
  };
  std::mutex m_lock;
  std::vector<Run> m_runs;
};

// Extracts the file members listed in `files` on a worker per handle,
// every status kept at its member's index.
void ExtractFiles(const std::vector<ZipHandle*>& handles, const std::vector<int32_t>& files,
                  std::vector<Member>& members, std::vector<ZipStatus>& statuses) {
  CWorkRuns runs(files.size(), handles.size());
  const auto work = [&](size_t worker) {
    size_t k = 0;
    while (runs.Next(worker, &k)) {
      const int32_t index = files[k];
      statuses[static_cast<size_t>(index)] =
          ExtractOne(handles[worker], index, members[static_cast<size_t>(index)]);
    }
  };
  std::vector<std::thread> workers;
  for (size_t i = 1; i < handles.size(); ++i) {
    try {
      workers.emplace_back(work, i);
    } catch (const std::system_error&) {
      break;  // fewer threads: the first takes over the runs left
    }
  }
  work(0);
  for (std::thread& worker : workers) {
    worker.join();
  }
}

}  // namespace

bool PackExtractAll(CPackArchive& archive, const std::string& folder, unsigned jobs,
                    std::vector<std::string>& errors) {
  errors.clear();
  std::string error;
  std::vector<ZipMemberInfo> listed;
  if (!archive.Members(listed, error)) {
    errors.push_back(error);
    return false;
  }
  std::error_code failure;
  fs::create_directories(PackPath(folder), failure);
  if (failure) {
    errors.push_back(folder + ": " + failure.message());
    return false;
  }
  const CCurrentFolder here(folder);
  if (!here.ok()) {
    errors.push_back(folder + ": cannot be entered");
    return false;
  }
  size_t fileCount = 0;
  for (const ZipMemberInfo& info : listed) {
    fileCount += (info.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ? 1 : 0;
  }
  const CWorkerHandles workers(archive, std::max<size_t>(1, std::min<size_t>(jobs, fileCount)));
  if (workers.Handles().empty()) {
    errors.push_back(archive.Path() + ": not an archive");
    return false;
  }
  std::vector<Member> members;
  if (!ReadNames(workers.Handles()[0], archive.Path(), listed, members, error)) {
    errors.push_back(error);
    return false;
  }
  // Every name is checked before anything is written.
  for (const Member& member : members) {
    if (PackNameLeaves(member.name)) {
      errors.push_back("member \"" + PackShownName(member.name) + "\": would be written outside " +
                       folder);
      return false;
    }
  }
  // Folders first, in order and once, on this thread; then the files that
  // may go in any order, side by side; last, in order, those that may not.
  std::vector<ZipStatus> statuses(members.size(), ZipSuccess);
  const std::vector<bool> bound = OrderBound(members);
  std::vector<int32_t> files;
  std::vector<int32_t> inOrder;
  for (int32_t i = 0; i < static_cast<int32_t>(members.size()); ++i) {
    const size_t at = static_cast<size_t>(i);
    if (IsFolder(members[at])) {
      statuses[at] = ExtractOne(workers.Handles()[0], i, members[at]);
    } else {
      (bound[at] ? inOrder : files).push_back(i);
    }
  }
  if (!files.empty()) {
    ExtractFiles(workers.Handles(), files, members, statuses);
  }
  for (int32_t i : inOrder) {
    statuses[static_cast<size_t>(i)] =
        ExtractOne(workers.Handles()[0], i, members[static_cast<size_t>(i)]);
  }
  for (size_t i = 0; i < members.size(); ++i) {
    if (statuses[i] != ZipSuccess) {
      errors.push_back(Failure(archive.Path(), members[i], statuses[i]));
    }
  }
  // Writing into a folder changed its time: set the folders' times last,
  // innermost first.
  for (auto member = members.rbegin(); member != members.rend(); ++member) {
    if (IsFolder(*member)) {
      SetModified(member->name, member->info.modificationTime);
    }
  }
  return errors.empty();
}

bool PackExtractAll(CPackArchive& archive, const std::string& folder, std::string& error) {
  std::vector<std::string> errors;
  if (PackExtractAll(archive, folder, 1, errors)) {
    return true;
  }
  error.clear();
  for (const std::string& line : errors) {
    error += (error.empty() ? "" : "\n") + line;
  }
  return false;
}
