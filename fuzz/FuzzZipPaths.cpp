// The paths the other fuzzers skip: the input written to a file and opened
// both by handle and by name; every member extracted into a disk handle and
// to a file by name under a base directory of its own (named after the
// member when its name passes ZipIsContainedPath), with a link to a trap
// directory planted in the base.  For one input in three a second thread
// swaps each folder it finds in the base for the link and back (one atomic
// exchange each way) while the members are extracted.  Checks: the statuses are those the
// interface names, nothing appears outside the base (three levels of
// parents and the trap are watched), a success leaves a file of the
// member's size, a failure leaves no file where there was none, and no
// temporary file is left behind.
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "zipreader/ZipArchive.h"

namespace {

// Members looked at per input, and the largest declared size written out:
// a short input can declare (and inflate to) far more than is worth writing.
const int kMembers = 64;
const DWORD kLargestOutput = 1u << 20;

void Check(bool condition) {
  if (!condition) abort();
}

struct Layout {
  std::string root;  // root/l1/l2/base is the base; root/l1/trap the trap
  std::string levels[3];
  std::string base;
  std::string trap;
  std::string archive;  // root/input.zip
  std::string disk;     // root/disk.out
};

std::set<std::string> Names(const std::string& directory) {
  std::set<std::string> names;
  DIR* dir = opendir(directory.c_str());
  Check(dir != nullptr);
  for (dirent* entry = readdir(dir); entry != nullptr; entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(dir);
  return names;
}

int RemoveEntry(const char* path, const struct stat*, int, FTW*) { return remove(path); }

// Plain storage: the layout's strings are gone by the time exit handlers run.
// Filled with a mkdtemp template under the system's temporary folder.
char g_root[4096];

void RemoveLayout() { nftw(g_root, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

// Opens with the base current, so that the archive takes it as its base
// path; the fuzzer's own current directory is given back at once.
ZipHandle* OpenInBase(const Layout& l, const void* source, ZipIoKind kind) {
  char previous[4096];
  Check(getcwd(previous, sizeof previous) != nullptr && chdir(l.base.c_str()) == 0);
  ZipHandle* handle = ZipOpenArchive(source, 0, kind);
  Check(chdir(previous) == 0);
  return handle;
}

const Layout& Paths() {
  static Layout layout = [] {
    Layout l;
    const std::string pattern =
        std::filesystem::temp_directory_path().string() + "/fuzz-zip-paths-XXXXXX";
    Check(pattern.size() < sizeof g_root);
    std::memcpy(g_root, pattern.c_str(), pattern.size() + 1);
    Check(mkdtemp(g_root) != nullptr);
    l.root = g_root;
    l.levels[0] = l.root;
    l.levels[1] = l.root + "/l1";
    l.levels[2] = l.levels[1] + "/l2";
    l.base = l.levels[2] + "/base";
    l.trap = l.levels[1] + "/trap";
    l.archive = l.root + "/input.zip";
    l.disk = l.root + "/disk.out";
    for (const std::string& dir : {l.levels[1], l.levels[2], l.base, l.trap})
      Check(mkdir(dir.c_str(), 0777) == 0);
    FILE* disk = fopen(l.disk.c_str(), "wb");
    Check(disk != nullptr && fclose(disk) == 0);
    atexit(RemoveLayout);
    return l;
  }();
  return layout;
}

// Empties the base and plants the link to the trap again.
void ResetBase(const Layout& l) {
  for (const std::string& name : Names(l.base)) {
    const std::string path = l.base + "/" + name;
    chmod(path.c_str(), 0777);
    nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
  Check(symlink(l.trap.c_str(), (l.base + "/link").c_str()) == 0);
}

void ExpectNothingOutside(const Layout& l) {
  Check(Names(l.levels[0]) == std::set<std::string>({"l1", "input.zip", "disk.out"}));
  Check(Names(l.levels[1]) == std::set<std::string>({"l2", "trap"}));
  Check(Names(l.levels[2]) == std::set<std::string>({"base"}));
  Check(Names(l.trap).empty());
}

// Whether `name` (a last path component) has the form of the engine's
// temporary files, "~zip" and eight hexadecimal digits and ".tmp".
bool IsTemporaryName(const std::string& name) {
  if (name.size() != 16 || name.compare(0, 4, "~zip") != 0 || name.compare(12, 4, ".tmp") != 0)
    return false;
  return std::all_of(name.begin() + 4, name.begin() + 12,
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// No temporary file anywhere under `directory`; links are not followed.
void ExpectNoTemporary(const std::string& directory) {
  for (const std::string& name : Names(directory)) {
    Check(!IsTemporaryName(name));
    const std::string path = directory + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) ExpectNoTemporary(path);
  }
}

// Swaps the folders of the base with the link to the trap, each swap undone
// before the next, until stopped; the base is as it was once it has stopped.
class CSwapper {
 public:
  CSwapper(const Layout& l, bool run) : m_layout(l) {
    if (run) m_thread = std::thread([this] { Swap(); });
  }
  ~CSwapper() { Stop(); }
  void Stop() {
    m_stop.store(true);
    if (m_thread.joinable()) m_thread.join();
  }
  bool Running() const { return m_thread.joinable(); }

 private:
  void Swap() {
    const std::string link = m_layout.base + "/link";
    while (!m_stop.load()) {
      for (const std::string& name : Names(m_layout.base)) {
        const std::string path = m_layout.base + "/" + name;
        struct stat info;
        if (name == "link" || lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0) {
          std::this_thread::yield();
          Check(renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0);
        }
      }
      std::this_thread::yield();
    }
  }

  const Layout& m_layout;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

bool g_swapping = false;  // what is on disk may change under a check

void ExtractToDisk(const Layout& l, ZipHandle* handle, int index) {
  HANDLE out = CreateFileA(l.disk.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  Check(out != INVALID_HANDLE_VALUE);
  const ZipStatus status = ZipExtractMember(handle, index, out, 0, ZipIoHandle);
  Check(status == ZipSuccess || status == ZipWriteError || status == ZipMemberDamaged ||
        status == ZipReadError);
  CloseHandle(out);
}

void ExtractToName(const Layout& l, ZipHandle* handle, int index, const ZipMemberInfo& info) {
  std::string target = "member-" + std::to_string(index);
  // A name cut at a zero byte may end in a separator: no file name then.
  const size_t length = strlen(info.name);
  if (length > 0 && info.name[length - 1] != '/' && info.name[length - 1] != '\\' &&
      ZipIsContainedPath(info.name))
    target = info.name;
  // A member may be named like a temporary file; its file would then look
  // like one left behind.
  const size_t slash = target.find_last_of("/\\");
  if (IsTemporaryName(slash == std::string::npos ? target : target.substr(slash + 1)))
    target = "member-" + std::to_string(index);
  // The engine takes '\' as a separator too.
  std::string full = l.base + "/" + target;
  for (char& c : full) {
    if (c == '\\') c = '/';
  }
  struct stat before;
  const bool existed = lstat(full.c_str(), &before) == 0;
  const ZipStatus status = ZipExtractMember(handle, index, &target[0], 0, ZipIoFileName);
  Check(status == ZipSuccess || status == ZipWriteError || status == ZipFileNotOpened ||
        status == ZipMemberDamaged || status == ZipReadError);
  if ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || g_swapping) return;
  struct stat after;
  const bool exists = lstat(full.c_str(), &after) == 0;
  if (status == ZipSuccess) {
    Check(exists && S_ISREG(after.st_mode) && after.st_size == off_t(info.uncompressedSize));
  } else if (!existed) {
    Check(!exists);
  }
}

void Explore(const Layout& l, ZipHandle* handle) {
  ZipMemberInfo countInfo;
  Check(ZipGetMember(handle, -1, &countInfo) == ZipSuccess);
  const int count = countInfo.index < kMembers ? countInfo.index : kMembers;
  for (int i = 0; i < count; ++i) {
    ZipMemberInfo info;
    if (ZipGetMember(handle, i, &info) != ZipSuccess || info.uncompressedSize > kLargestOutput)
      continue;
    ExtractToDisk(l, handle, i);
    ExtractToName(l, handle, i, info);
  }
  Check(ZipCloseArchive(handle) == ZipSuccess);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Layout& l = Paths();
  FILE* file = fopen(l.archive.c_str(), "wb");
  Check(file != nullptr);
  Check(size == 0 || fwrite(data, 1, size, file) == size);
  Check(fclose(file) == 0);
  ResetBase(l);
  CSwapper swapper(l, size % 3 == 0);
  g_swapping = swapper.Running();

  HANDLE source = CreateFileA(l.archive.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  Check(source != INVALID_HANDLE_VALUE);
  ZipHandle* byHandle = OpenInBase(l, source, ZipIoHandle);
  // The engine works on its own duplicate.
  CloseHandle(source);
  if (byHandle != nullptr) Explore(l, byHandle);

  ZipHandle* byName = OpenInBase(l, l.archive.c_str(), ZipIoFileName);
  Check((byName != nullptr) == (byHandle != nullptr));
  if (byName != nullptr) Explore(l, byName);

  swapper.Stop();
  ExpectNothingOutside(l);
  ExpectNoTemporary(l.base);
  return 0;
}
