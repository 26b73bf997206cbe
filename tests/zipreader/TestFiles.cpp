#include "tests/zipreader/TestFiles.h"

#include <algorithm>

CScratchDirectory::CScratchDirectory() {
  char temp[MAX_PATH];
  char current[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  GetCurrentDirectoryA(MAX_PATH, current);
  m_previous = current;
  // Test programs run in parallel: take the first name nobody has yet.
  for (unsigned n = 0; n < 100000; ++n) {
    const std::string candidate = std::string(temp) + "zipreader-test-" + std::to_string(n);
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      m_path = candidate + "/";
      break;
    }
  }
  SetCurrentDirectoryA(m_path.c_str());
}

CScratchDirectory::~CScratchDirectory() {
  SetCurrentDirectoryA(m_previous.c_str());
  // Longest paths first: children before their parents.
  std::sort(m_tracked.begin(), m_tracked.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& relative : m_tracked) {
    const std::string full = m_path + relative;
    if (!DeleteFileA(full.c_str())) {
      RemoveDirectoryA(full.c_str());
    }
  }
  RemoveDirectoryA(m_path.c_str());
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
  return ok && written == bytes.size();
}

std::string ReadAllFromHandle(HANDLE handle) {
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(handle, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
    bytes.append(buffer, got);
  }
  return bytes;
}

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
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
