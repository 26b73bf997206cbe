#include "tests/zipreader/TestFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#ifndef _WIN32
#include <dirent.h>
#include <unistd.h>
#endif

namespace {
// Declared ahead because the destructor needs it, while its definition differs by platform and
// comes further down.
void RemoveHostTree(const std::string& path);
}  // namespace

CScratchDirectory::CScratchDirectory() {
  char temp[MAX_PATH];
  char current[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  GetCurrentDirectoryA(MAX_PATH, current);
  m_previous = current;
  // Test programs run in parallel: take the first name nobody has yet.
  for (unsigned n = 0; n < 100000; ++n) {
    const std::string candidate = std::string(temp) + "zipreader-test-" + std::to_string(n);
    // Creating the directory is itself the claim on the name: the call fails if the name exists,
    // so two processes cannot both get it.
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      m_path = candidate + "/";
      break;
    }
  }
  SetCurrentDirectoryA(m_path.c_str());
}

CScratchDirectory::~CScratchDirectory() {
  // Leave the directory first, as Windows does not remove one that is a process's current
  // directory.
  SetCurrentDirectoryA(m_previous.c_str());
  // Longest paths first: children before their parents.
  std::sort(m_tracked.begin(), m_tracked.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& relative : m_tracked) {
    const std::string full = m_path + relative;
    // Windows deletes no read-only file.
    SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The list does not record which entries are directories, so a failed file deletion is retried
    // as a directory removal.
    if (!DeleteFileA(full.c_str())) {
      RemoveDirectoryA(full.c_str());
    }
  }
  // This fails while something untracked is still inside, and the host is then asked to remove the
  // whole tree.
  if (!RemoveDirectoryA(m_path.c_str())) {
    RemoveHostTree(m_path);
  }
}

void CScratchDirectory::Track(const std::string& relative) { m_tracked.push_back(relative); }

bool WriteWholeFile(const std::string& name, const ZipBytes& bytes) {
  HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  DWORD written = 0;
  const BOOL ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // A short write counts as failure even when the call itself succeeds.
  return ok && written == bytes.size();
}

// Reads from the handle's current position and leaves the handle open. A read error ends the loop
// just as the end of the file does, so the caller gets the bytes read up to then.
std::string ReadAllFromHandle(HANDLE handle) {
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(handle, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
    bytes.append(buffer, got);
  }
  return bytes;
}

// When the file cannot be opened, *bytes keeps its old content; RunHostScript relies on this to
// return an empty string.
bool ReadWholeFile(const std::string& name, std::string* bytes) {
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  *bytes = ReadAllFromHandle(file);
  CloseHandle(file);
  return true;
}

bool Exists(const std::string& name) {
  return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing name would pass
  // as a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A directory that cannot be opened gives an empty list, the same as an empty one.
std::vector<std::string> ListDirectory(const std::string& directory) {
  std::vector<std::string> names;
#ifdef _WIN32
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((directory + "/*").c_str(), &found);
  for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found)) {
    names.push_back(found.cFileName);
  }
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
  }
#else
  DIR* dir = opendir(directory.c_str());
  for (dirent* entry = dir != nullptr ? readdir(dir) : nullptr; entry != nullptr;
       entry = readdir(dir)) {
    names.push_back(entry->d_name);
  }
  if (dir != nullptr) {
    closedir(dir);
  }
#endif
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string& n) { return n == "." || n == ".."; }),
              names.end());
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

bool IsReparsePoint(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

#ifdef _WIN32
// Wine's own call; null outside Wine.
typedef char*(CDECL* UnixNameFunction)(const WCHAR*);

std::string UnixName(UnixNameFunction toUnix, const std::string& name) {
  WCHAR wide[MAX_PATH];
  // The length -1 converts the terminator as well; a name that does not fit in MAX_PATH yields 0
  // and so an empty result.
  if (MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide, MAX_PATH) == 0) {
    return std::string();
  }
  char* unix = toUnix(wide);
  const std::string result = unix != nullptr ? unix : "";
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

UnixNameFunction UnixNameOfWine() {
  const FARPROC found = GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
  // Through void*: the function's true type is not FARPROC's.
  return reinterpret_cast<UnixNameFunction>(reinterpret_cast<void*>(found));
}

// Wine starts a Unix program through CreateProcess without waiting for it.
bool StartUnixProgram(std::string command) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process;
  // The command is taken by value because CreateProcessA wants a writable buffer. Success means
  // only that the program started, not that it did its work.
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  // Closing the handles does not end the program; keeping them open would leak them.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// Wine removes a Unix link to a folder neither as a file nor as a folder.
void RemoveHostTree(const std::string& path) {
  const UnixNameFunction toUnix = UnixNameOfWine();
  if (toUnix != nullptr) {
    StartUnixProgram("Z:\\bin\\rm -rf \"" + UnixName(toUnix, path) + "\"");
  }
}

// A link to a file shows under Wine as the file itself: then its being
// there is all that can be waited for.
bool PlantUnixLink(const std::string& link, const std::string& target, bool shown) {
  const UnixNameFunction toUnix = UnixNameOfWine();
  if (toUnix == nullptr || !StartUnixProgram("Z:\\bin\\ln -s \"" + UnixName(toUnix, target) +
                                             "\" \"" + UnixName(toUnix, link) + "\"")) {
    return false;
  }
  const auto planted = [&] { return shown ? IsReparsePoint(link) : Exists(link); };
  // Waits up to 500 * 20 ms = 10 seconds; the final check after the loop decides the result.
  for (int i = 0; i < 500 && !planted(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return planted();
}
#else
void RemoveHostTree(const std::string& /*path*/) {}
#endif

}  // namespace

bool PlantLink(const std::string& link, const std::string& target, bool shown) {
#ifdef _WIN32
  const DWORD targetAttributes = GetFileAttributesA(target.c_str());
  // Windows fixes at creation whether a link leads to a directory, so the target is looked up
  // first; a missing target is linked as a file.
  const DWORD flags = targetAttributes != INVALID_FILE_ATTRIBUTES &&
                              (targetAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                          ? SYMBOLIC_LINK_FLAG_DIRECTORY
                          : 0;
  // A successful return is not enough: the link must also show as a reparse point, or the Unix way
  // is tried.
  if (CreateSymbolicLinkA(link.c_str(), target.c_str(), flags) && IsReparsePoint(link)) {
    return true;
  }
  return PlantUnixLink(link, target, shown);
#else
  return symlink(target.c_str(), link.c_str()) == 0 && (!shown || IsReparsePoint(link));
#endif
}

std::string HostPath(const std::string& name) {
#ifdef _WIN32
  const UnixNameFunction toUnix = UnixNameOfWine();
  return toUnix != nullptr ? UnixName(toUnix, name) : std::string();
#else
  return name;
#endif
}

std::string RunHostScript(const std::string& script, const std::string& status) {
#ifdef _WIN32
  if (!StartUnixProgram("Z:\\bin\\sh \"" + script + "\"")) {
    return std::string();
  }
  // Waits up to 6000 * 20 ms = 2 minutes. A status file left from an earlier run would end the
  // wait at once, so callers must delete it beforehand.
  for (int i = 0; i < 6000 && !Exists(status); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
#else
  const std::string command = "sh '" + script + "'";
  // system() waits for the script, so no polling is needed. The script's own exit code is ignored,
  // since the answer is read from the status file.
  if (std::system(command.c_str()) == -1) {
    return std::string();
  }
#endif
  std::string bytes;
  ReadWholeFile(status, &bytes);
  // Drops the line end that echo adds, so "0\n" compares equal to "0".
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) {
    bytes.pop_back();
  }
  return bytes;
}

bool COpenedArchive::Open(const ZipBytes& bytes, const std::string& base) {
  Close();
  m_bytes = bytes;
  if (!SetCurrentDirectoryA(base.c_str())) return false;
  m_handle = ZipOpenArchive(m_bytes.data(), static_cast<DWORD>(m_bytes.size()), ZipIoMemory);
  return m_handle != nullptr;
}

bool COpenedArchive::OpenFile(const std::string& name) {
  Close();
  m_handle = ZipOpenArchive(name.c_str(), 0, ZipIoFileName);
  return m_handle != nullptr;
}

ZipStatus COpenedArchive::ToFile(int32_t index, const std::string& target) {
  std::string name = target;
  return ZipExtractMember(m_handle, index, &name[0], 0, ZipIoFileName);
}

void COpenedArchive::Close() {
  if (m_handle != nullptr) ZipCloseArchive(m_handle);
  m_handle = nullptr;
}

bool WriteWholeText(const std::string& name, const std::string& text) {
  return WriteWholeFile(name, ZipBytes(text.begin(), text.end()));
}
