// `extract`: every member of an archive written under one folder.
#include "tools/pack/PackArchive.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackNames.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

const uint64_t kFileTimeOf1970 = 116444736000000000ull;

void SetModified(const std::string& path, const FILETIME& time) {
  const uint64_t ticks = uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
  if (ticks < kFileTimeOf1970) {
    return;  // no time, or one before 1970: the file keeps the present one
  }
  PackSetModified(path, static_cast<int64_t>((ticks - kFileTimeOf1970) / 10000000));
}

bool MakeFolder(const fs::path& folder, std::string& error) {
  std::error_code failure;
  fs::create_directories(folder, failure);
  if (failure) {
    error = folder.string() + ": " + failure.message();
    return false;
  }
  return true;
}

bool ExtractMember(CPackArchive& archive, const ZipMemberInfo& info, const fs::path& folder,
                   std::string& error) {
  const fs::path target = folder / info.name;
  if ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return MakeFolder(target, error);
  }
  ZipBytes content;
  return archive.Unzip(info, content, error) && MakeFolder(target.parent_path(), error) &&
         PackWriteFile(target.string(), content, error);
}

}  // namespace

bool PackExtractAll(CPackArchive& archive, const std::string& folder, std::string& error) {
  std::vector<ZipMemberInfo> members;
  if (!archive.Members(members, error)) {
    return false;
  }
  // Every name is checked before anything is written.
  for (const ZipMemberInfo& info : members) {
    if (PackNameLeaves(info.name)) {
      error = std::string("member \"") + info.name + "\": would be written outside " + folder;
      return false;
    }
  }
  if (!MakeFolder(folder, error)) {
    return false;
  }
  for (const ZipMemberInfo& info : members) {
    if (!ExtractMember(archive, info, folder, error)) {
      return false;
    }
    SetModified((fs::path(folder) / info.name).string(), info.modificationTime);
  }
  // Writing into a folder changed its time: set the folders' times again.
  for (auto member = members.rbegin(); member != members.rend(); ++member) {
    if ((member->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      SetModified((fs::path(folder) / member->name).string(), member->modificationTime);
    }
  }
  return true;
}
