#include "tools/pack/PackInput.h"

#include "embedded/SealCrypto.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// The engine counts positions and lengths in 32 bits.
const uint64_t kLargest = 0xFFFFFFFFu;
// What an empty file maps to: a block of no bytes, still an address.
const unsigned char kNothing = 0;

// Reads a pipe to its end.
bool ReadToEnd(int fd, ZipBytes& bytes) {
  unsigned char chunk[1 << 16];
  for (;;) {
    const int got = static_cast<int>(read(fd, chunk, sizeof(chunk)));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return got == 0;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

// Maps `size` bytes of the file read-only; null when it cannot be mapped.
// On Windows *mapping is the mapping object, kept while the view lives.
void* MapFile(int fd, size_t size, void** mapping) {
#ifdef _WIN32
  const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  *mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  void* view = *mapping != nullptr ? MapViewOfFile(*mapping, FILE_MAP_READ, 0, 0, size) : nullptr;
  if (view == nullptr && *mapping != nullptr) {
    CloseHandle(static_cast<HANDLE>(*mapping));
    *mapping = nullptr;
  }
  return view;
#else
  *mapping = nullptr;
  void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  return view == MAP_FAILED ? nullptr : view;
#endif
}

std::string Shown(const std::string& path) { return path == "-" ? "standard input" : path; }

}  // namespace

CPackInput::~CPackInput() { Release(); }

CPackInput::CPackInput(CPackInput&& other) noexcept { *this = std::move(other); }

CPackInput& CPackInput::operator=(CPackInput&& other) noexcept {
  if (this != &other) {
    Release();
    m_data = other.m_data;
    m_size = other.m_size;
    m_mapped = other.m_mapped;
    m_mapping = other.m_mapping;
    m_bytes = std::move(other.m_bytes);
    m_block = std::move(other.m_block);
    m_fileName = std::move(other.m_fileName);
    other.m_data = nullptr;
    other.m_size = 0;
    other.m_mapped = false;
    other.m_mapping = nullptr;
    // A held vector keeps its buffer when moved: the view follows it.
    if (!m_mapped && !m_bytes.empty()) {
      m_data = m_bytes.data();
    }
  }
  return *this;
}

void CPackInput::Release() {
  if (m_mapped && m_size > 0) {
#ifdef _WIN32
    UnmapViewOfFile(m_data);
    CloseHandle(static_cast<HANDLE>(m_mapping));
#else
    munmap(const_cast<unsigned char*>(m_data), m_size);
#endif
  }
  // Held bytes may be a plain text deciphered or unsealed: wiped before
  // they are freed.
  if (!m_bytes.empty()) {
    SealWipe(m_bytes.data(), m_bytes.size());
  }
  if (m_block != nullptr && m_size > 0) {
    SealWipe(m_block.get(), m_size);
  }
  m_data = nullptr;
  m_size = 0;
  m_mapped = false;
  m_mapping = nullptr;
  m_bytes.clear();
  m_block.reset();
  m_fileName.clear();
}

void CPackInput::Hold(ZipBytes&& bytes) {
  Release();
  m_bytes = std::move(bytes);
  m_data = m_bytes.empty() ? &kNothing : m_bytes.data();
  m_size = m_bytes.size();
}

void CPackInput::Hold(std::unique_ptr<unsigned char[]> block, size_t size) {
  Release();
  m_block = std::move(block);
  m_data = size == 0 || m_block == nullptr ? &kNothing : m_block.get();
  m_size = size;
}

bool CPackInput::Open(const std::string& path, std::string& error, uint64_t mapLimit) {
  Release();
  std::string problem;
  const bool standardInput = path == "-";
  const int fd = standardInput ? 0 : PackOpenForReading(path);
  if (fd < 0) {
    error = PackSystemError(path);
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    problem = PackSystemError(Shown(path));
  } else if (S_ISDIR(info.st_mode)) {
    problem = path + ": is a folder, not a file";
  } else if (!S_ISREG(info.st_mode)) {
    // A pipe cannot be mapped, and an archive is read from its end: the
    // whole stream is held.
#ifdef _WIN32
    _setmode(fd, _O_BINARY);
#endif
    ZipBytes bytes;
    if (ReadToEnd(fd, bytes)) {
      Hold(std::move(bytes));
    } else {
      problem = PackSystemError(Shown(path));
    }
  } else if (static_cast<uint64_t>(info.st_size) > kLargest) {
    problem = Shown(path) + ": 4 GiB or more, larger than an archive this reader takes";
  } else if (info.st_size == 0) {
    m_data = &kNothing;
  } else {
    m_size = static_cast<size_t>(info.st_size);
    void* view = m_size <= mapLimit ? MapFile(fd, m_size, &m_mapping) : nullptr;
    if (view != nullptr) {
      m_data = static_cast<const unsigned char*>(view);
      m_mapped = true;
    } else {
      // No address space for it: the engine reads the file itself, by a
      // name that stays right when the current folder changes.
      m_size = 0;
      std::error_code failure;
      m_fileName =
          standardInput ? std::string() : std::filesystem::absolute(path, failure).string();
      if (m_fileName.empty() || failure) {
        problem = Shown(path) + ": cannot be mapped into memory";
      }
    }
  }
  if (!standardInput) {
    close(fd);
  }
  if (!problem.empty()) {
    error = problem;
    return false;
  }
  return true;
}
