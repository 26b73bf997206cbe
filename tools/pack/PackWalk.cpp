#include "tools/pack/PackWalk.h"

#include "tools/pack/PackFiles.h"
#include "tools/pack/PackNames.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A folder on the way down, known by its identity: through links, one
// folder has many paths, and one canonical path (links resolved).  The
// C run-time of Windows reports no inode numbers, so the path is the
// identity on both systems.
struct Folder {
  fs::path identity;
  std::string path;
};
typedef std::vector<Folder> FolderChain;  // from the folder listed down to the one walked

const Folder* Holding(const FolderChain& chain, const fs::path& identity) {
  for (const Folder& folder : chain) {
    if (folder.identity == identity) {
      return &folder;
    }
  }
  return nullptr;
}

bool Walk(const fs::path& folder, FolderChain& chain, std::vector<std::string>& paths,
          std::string& error) {
  std::error_code failure;
  fs::directory_iterator entries(folder, failure);
  for (; !failure && entries != fs::directory_iterator(); entries.increment(failure)) {
    const std::string path = entries->path().string();
    paths.push_back(path);
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      continue;
    }
    const fs::path identity = fs::canonical(path, failure);
    if (failure) {
      error = PackShownName(path) + ": " + failure.message();
      return false;
    }
    if (const Folder* holder = Holding(chain, identity)) {
      error = PackShownName(path) + ": leads back to " + PackShownName(holder->path) +
              " (a cycle of links)";
      return false;
    }
    chain.push_back({identity, path});
    const bool walked = Walk(path, chain, paths, error);
    chain.pop_back();
    if (!walked) {
      return false;
    }
  }
  if (failure) {
    error = PackShownName(folder.string()) + ": " + failure.message();
    return false;
  }
  return true;
}

}  // namespace

bool PackListFolder(const std::string& folder, std::vector<std::string>& paths,
                    std::string& error) {
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) {
    error = PackSystemError(folder);
    return false;
  }
  std::error_code failure;
  const fs::path identity = fs::canonical(folder, failure);
  if (failure) {
    error = PackShownName(folder) + ": " + failure.message();
    return false;
  }
  FolderChain chain{{identity, folder}};
  return Walk(folder, chain, paths, error);
}
