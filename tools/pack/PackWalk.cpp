#include "tools/pack/PackWalk.h"

#include "tools/pack/PackFiles.h"
#include "tools/pack/PackNames.h"
#include "tools/pack/PackPath.h"
#include "tools/pack/PackSelect.h"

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

bool Walk(const std::string& folder, FolderChain& chain, std::vector<std::string>& paths,
          std::string& error, const CPackSelection* selection) {
  std::error_code failure;
  fs::directory_iterator entries(PackPath(folder), failure);
  for (; !failure && entries != fs::directory_iterator(); entries.increment(failure)) {
    const std::string path = PackPathText(entries->path());
    PackFileStatus status;
    const bool reached = PackStatus(path, status);
    if (selection != nullptr && selection->LeavesOut(path, reached && status.directory)) {
      continue;
    }
    paths.push_back(path);
    if (!reached || !status.directory) {
      continue;
    }
    const fs::path identity = fs::canonical(PackPath(path), failure);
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
    const bool walked = Walk(path, chain, paths, error, selection);
    chain.pop_back();
    if (!walked) {
      return false;
    }
  }
  if (failure) {
    error = PackShownName(folder) + ": " + failure.message();
    return false;
  }
  return true;
}

}  // namespace

bool PackListFolder(const std::string& folder, std::vector<std::string>& paths, std::string& error,
                    const CPackSelection* selection) {
  PackFileStatus status;
  if (!PackStatus(folder, status)) {
    error = PackSystemError(folder);
    return false;
  }
  std::error_code failure;
  const fs::path identity = fs::canonical(PackPath(folder), failure);
  if (failure) {
    error = PackShownName(folder) + ": " + failure.message();
    return false;
  }
  FolderChain chain{{identity, folder}};
  return Walk(folder, chain, paths, error, selection);
}
