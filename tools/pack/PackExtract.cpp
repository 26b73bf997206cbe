// `extract`: every member of an archive written under one folder, by the
// engine's own extraction to files with the folder as its base, on as many
// workers as asked, each with an engine handle of its own.
#include "tools/pack/PackArchive.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackNames.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <set>
#include <thread>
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
      fs::current_path(folder, failure);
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
      !fs::is_directory(fs::symlink_status(member.name, missing))) {
    status = ZipFileNotOpened;
  }
  return status;
}

// A name as the file systems may compare it: '\\' as '/', ASCII case
// folded, empty and "." components dropped, as the engine walks them.
std::string Folded(const std::string& name) {
  std::string folded;
  std::string component;
  for (size_t i = 0; i <= name.size(); ++i) {
    const char c = i < name.size() ? name[i] : '/';
    if (c != '/' && c != '\\') {
      component += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      continue;
    }
    if (!component.empty() && component != ".") {
      folded += (folded.empty() ? "" : "/") + component;
    }
    component.clear();
  }
  return folded;
}

// TRUE when the order of the files decides what is written: two file
// members with one name (the later replaces the earlier), or a file whose
// name is a folder on the way to another.  Such an archive is extracted by
// one worker, in member order, so that every number of workers gives its
// tree.
bool OrderMatters(const std::vector<Member>& members) {
  std::set<std::string> files;
  std::set<std::string> folders;
  for (const Member& member : members) {
    if (IsFolder(member)) {
      continue;
    }
    const std::string name = Folded(member.name);
    if (!files.insert(name).second || folders.count(name) != 0) {
      return true;
    }
    for (size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
      folders.insert(name.substr(0, slash));
    }
  }
  for (const std::string& folder : folders) {
    if (files.count(folder) != 0) {
      return true;
    }
  }
  return false;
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

// Extracts the file members listed in `files`, each worker taking the next
// one in turn, every status kept at its member's index.
void ExtractFiles(const std::vector<ZipHandle*>& handles, const std::vector<int32_t>& files,
                  std::vector<Member>& members, std::vector<ZipStatus>& statuses) {
  std::atomic<size_t> next{0};
  const auto work = [&](ZipHandle* handle) {
    for (size_t k = next++; k < files.size(); k = next++) {
      const int32_t index = files[k];
      statuses[static_cast<size_t>(index)] =
          ExtractOne(handle, index, members[static_cast<size_t>(index)]);
    }
  };
  std::vector<std::thread> workers;
  for (size_t i = 1; i < handles.size(); ++i) {
    try {
      workers.emplace_back(work, handles[i]);
    } catch (const std::system_error&) {
      break;  // fewer workers: the same files, only slower
    }
  }
  work(handles[0]);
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
  fs::create_directories(folder, failure);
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
  // Folders first, in order and once, on this thread; then the files.
  std::vector<ZipStatus> statuses(members.size(), ZipSuccess);
  std::vector<int32_t> files;
  for (int32_t i = 0; i < static_cast<int32_t>(members.size()); ++i) {
    if (IsFolder(members[static_cast<size_t>(i)])) {
      statuses[static_cast<size_t>(i)] =
          ExtractOne(workers.Handles()[0], i, members[static_cast<size_t>(i)]);
    } else {
      files.push_back(i);
    }
  }
  if (!files.empty()) {
    const std::vector<ZipHandle*>& handles = workers.Handles();
    ExtractFiles(OrderMatters(members) ? std::vector<ZipHandle*>(1, handles[0]) : handles, files,
                 members, statuses);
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
