// `extract`: every member of an archive written under one folder, by the
// engine's own extraction to files with the folder as its base.
#include "tools/pack/PackArchive.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackNames.h"
#include "tools/pack/PackPath.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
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

}  // namespace

bool PackExtractAll(CPackArchive& archive, const std::string& folder, std::string& error) {
  std::vector<ZipMemberInfo> listed;
  if (!archive.Members(listed, error)) {
    return false;
  }
  std::error_code failure;
  fs::create_directories(PackPath(folder), failure);
  if (failure) {
    error = folder + ": " + failure.message();
    return false;
  }
  const CCurrentFolder here(folder);
  if (!here.ok()) {
    error = folder + ": cannot be entered";
    return false;
  }
  const ZipBytes& bytes = archive.Bytes();
  ZipHandle* handle = ZipOpenArchive(bytes.data(), static_cast<DWORD>(bytes.size()), ZipIoMemory);
  if (handle == nullptr) {
    error = archive.Path() + ": not an archive";
    return false;
  }
  std::vector<Member> members;
  bool ok = ReadNames(handle, archive.Path(), listed, members, error);
  // Every name is checked before anything is written.
  for (size_t i = 0; ok && i < members.size(); ++i) {
    if (PackNameLeaves(members[i].name)) {
      error =
          "member \"" + PackShownName(members[i].name) + "\": would be written outside " + folder;
      ok = false;
    }
  }
  for (size_t i = 0; ok && i < members.size(); ++i) {
    ZipStatus status =
        ZipExtractMember(handle, static_cast<int32_t>(i), &members[i].name[0], 0, ZipIoFileName);
    // The engine makes what a directory member names or, where the way
    // is refused, nothing; either is a success to it.
    std::error_code missing;
    if (status == ZipSuccess && (members[i].info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        !fs::is_directory(fs::symlink_status(PackPath(members[i].name), missing))) {
      status = ZipFileNotOpened;
    }
    if (status != ZipSuccess) {
      error = Failure(archive.Path(), members[i], status);
      ok = false;
    }
  }
  ZipCloseArchive(handle);
  // Writing into a folder changed its time: set the folders' times last,
  // innermost first.
  for (auto member = members.rbegin(); ok && member != members.rend(); ++member) {
    if ((member->info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      SetModified(member->name, member->info.modificationTime);
    }
  }
  return ok;
}
