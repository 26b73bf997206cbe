// The program's file is changed in place: the section's bytes, then a new
// section name table and a new section header table go after its end, and
// the ELF header is rewritten to point at them.  The old tables stay where
// they were, unreferenced: a few kilobytes, where rewriting the program
// would cost a copy of all of it.
#include "tools/pack/ElfAppend.h"

#include "platform/linux/AppendedResources.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackNames.h"

#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <limits>

namespace {

const uint64_t kMaxResource = 0xFFFFFFFFu;
const size_t kCopyPiece = size_t(1) << 20;

uint64_t AlignUp(uint64_t value, uint64_t align) { return (value + align - 1) / align * align; }

// A descriptor closed with its scope.
struct Fd {
  int fd;
  explicit Fd(int value) : fd(value) {}
  ~Fd() {
    if (fd >= 0) close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

bool ReadAt(int fd, void* to, size_t count, uint64_t at) {
  char* bytes = static_cast<char*>(to);
  while (count > 0) {
    const ssize_t got = pread(fd, bytes, count, off_t(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;
      return false;
    }
    bytes += got;
    count -= size_t(got);
    at += uint64_t(got);
  }
  return true;
}

bool WriteAt(int fd, const void* from, size_t count, uint64_t at) {
  const char* bytes = static_cast<const char*>(from);
  while (count > 0) {
    const ssize_t put = pwrite(fd, bytes, count, off_t(at));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    bytes += put;
    count -= size_t(put);
    at += uint64_t(put);
  }
  return true;
}

// Copies `size` bytes of `in` to `out` at `at`: by the kernel where it can
// (no copy through this process; a reflink where the file system shares
// blocks), else through one piece of memory.
bool CopyInto(int in, uint64_t size, int out, uint64_t at) {
  loff_t from = 0;
  loff_t to = loff_t(at);
  while (uint64_t(from) < size) {
    const ssize_t moved = copy_file_range(in, &from, out, &to, size_t(size - uint64_t(from)), 0);
    if (moved > 0) continue;
    if (moved < 0 && errno == EINTR) continue;
    if (moved == 0 || errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
      break;
    return false;
  }
  std::string piece(kCopyPiece, '\0');
  while (uint64_t(from) < size) {
    const size_t count = size_t(std::min<uint64_t>(kCopyPiece, size - uint64_t(from)));
    if (!ReadAt(in, &piece[0], count, uint64_t(from)) ||
        !WriteAt(out, piece.data(), count, uint64_t(to)))
      return false;
    from += loff_t(count);
    to += loff_t(count);
  }
  return true;
}

// The section's bytes: the header, the entries and each file, written from
// `at` on; its size in `size`.
bool WriteSection(int out, const std::string& program, uint64_t at,
                  const std::vector<std::string>& files, uint64_t& size, std::string& error) {
  AppendedHeader header = {};
  std::memcpy(header.magic, kAppendedMagic, sizeof header.magic);
  header.count = uint32_t(files.size());
  std::vector<AppendedEntry> entries(files.size());
  uint64_t next =
      AlignUp(sizeof header + entries.size() * sizeof(AppendedEntry), kAppendedBytesAlign);
  for (size_t i = 0; i < files.size(); ++i) {
    Fd in(open(files[i].c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status;
    if (in.fd < 0 || fstat(in.fd, &status) != 0) {
      error = PackSystemError(files[i]);
      return false;
    }
    if (!S_ISREG(status.st_mode) || uint64_t(status.st_size) > kMaxResource) {
      error =
          PackShownName(files[i]) +
          (S_ISREG(status.st_mode) ? ": over 4 GiB, more than a resource holds" : ": not a file");
      return false;
    }
    entries[i] = {next, uint64_t(status.st_size)};
    if (!CopyInto(in.fd, entries[i].size, out, at + next)) {
      error = PackSystemError(program) + " (copying " + PackShownName(files[i]) + ")";
      return false;
    }
    next = AlignUp(next + entries[i].size, kAppendedBytesAlign);
  }
  size = entries.empty() ? sizeof header : entries.back().offset + entries.back().size;
  if (!WriteAt(out, &header, sizeof header, at) ||
      !WriteAt(out, entries.data(), entries.size() * sizeof(AppendedEntry), at + sizeof header)) {
    error = PackSystemError(program);
    return false;
  }
  return true;
}

// One class of ELF file: its header and section header types.
template <class Ehdr, class Shdr>
class CElfAppender {
 public:
  CElfAppender(int fd, const std::string& program) : m_fd(fd), m_program(program) {}

  // Reads and checks the headers and the section names.
  bool Read(std::string& error) {
    if (!ReadAt(m_fd, &m_header, sizeof m_header, 0)) return Fail(error, "not an ELF program");
    if (m_header.e_shentsize != sizeof(Shdr) || m_header.e_shnum == 0 ||
        m_header.e_shnum >= SHN_LORESERVE - 1 || m_header.e_shstrndx >= m_header.e_shnum)
      return Fail(error, "its section headers are not ones this packer reads");
    m_sections.resize(m_header.e_shnum);
    if (!ReadAt(m_fd, m_sections.data(), m_sections.size() * sizeof(Shdr), m_header.e_shoff))
      return Fail(error, "its section headers cannot be read");
    const Shdr& names = m_sections[m_header.e_shstrndx];
    if (names.sh_type != SHT_STRTAB || names.sh_size > (uint64_t(1) << 24))
      return Fail(error, "its section name table is not one");
    m_names.resize(size_t(names.sh_size));
    if (!ReadAt(m_fd, &m_names[0], m_names.size(), names.sh_offset))
      return Fail(error, "its section name table cannot be read");
    if (m_names.empty() || m_names.back() != '\0')
      return Fail(error, "its section name table is not one");
    return true;
  }

  bool Holds(const std::string& name) const {
    for (const Shdr& section : m_sections)
      if (section.sh_name < m_names.size() && name == m_names.c_str() + section.sh_name)
        return true;
    return false;
  }

  // Whether a section of `size` bytes at `at`, with the tables after it,
  // lies where this class of file can point (a 32-bit file: 4 GiB).
  bool Fits(const std::string& name, uint64_t at, uint64_t size) const {
    const uint64_t tables = AlignUp(at + size + m_names.size() + name.size() + 1, 8) +
                            (m_sections.size() + 1) * sizeof(Shdr);
    return tables <= uint64_t(std::numeric_limits<decltype(Shdr().sh_offset)>::max());
  }

  // Writes the section at `at` of `size` bytes into the tables, after
  // `end`, and then the header that points at them.
  bool Commit(const std::string& name, uint64_t at, uint64_t size, uint64_t end) {
    Shdr added = {};
    added.sh_name = decltype(added.sh_name)(m_names.size());
    added.sh_type = SHT_PROGBITS;
    added.sh_offset = at;
    added.sh_size = size;
    added.sh_addralign = kAppendedSectionAlign;
    m_names.append(name).push_back('\0');
    Shdr& names = m_sections[m_header.e_shstrndx];
    names.sh_offset = end;
    names.sh_size = m_names.size();
    m_sections.push_back(added);
    const uint64_t headers = AlignUp(end + m_names.size(), 8);
    if (!WriteAt(m_fd, m_names.data(), m_names.size(), end) ||
        !WriteAt(m_fd, m_sections.data(), m_sections.size() * sizeof(Shdr), headers))
      return false;
    m_header.e_shoff = headers;
    m_header.e_shnum = decltype(m_header.e_shnum)(m_sections.size());
    return WriteAt(m_fd, &m_header, sizeof m_header, 0);
  }

 private:
  bool Fail(std::string& error, const char* reason) const {
    error = PackShownName(m_program) + ": " + reason;
    return false;
  }

  int m_fd;
  std::string m_program;
  Ehdr m_header;
  std::vector<Shdr> m_sections;
  std::string m_names;
};

template <class Ehdr, class Shdr>
bool Append(int fd, const std::string& program, const std::string& name,
            const std::vector<std::string>& files, std::string& error) {
  CElfAppender<Ehdr, Shdr> elf(fd, program);
  if (!elf.Read(error)) return false;
  if (elf.Holds(name)) {
    error = PackShownName(program) + ": already holds the section " + name;
    return false;
  }
  struct stat status;
  if (fstat(fd, &status) != 0) {
    error = PackSystemError(program);
    return false;
  }
  const uint64_t length = uint64_t(status.st_size);
  const uint64_t at = AlignUp(length, kAppendedSectionAlign);
  uint64_t size = 0;
  bool done = WriteSection(fd, program, at, files, size, error);
  if (done && !elf.Fits(name, at, size)) {
    error = PackShownName(program) + ": too large with its resources for a 32-bit program";
    done = false;
  } else if (done && !elf.Commit(name, at, size, at + size)) {
    error = PackSystemError(program);
    done = false;
  }
  // The program as it was: its header was written last, or not at all.
  if (!done && ftruncate(fd, off_t(length)) != 0) error += "; and it could not be cut back";
  return done;
}

}  // namespace

bool ElfAppendResources(const std::string& program, const std::string& name,
                        const std::vector<std::string>& files, std::string& error) {
  Fd fd(open(program.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.fd < 0) {
    error = PackSystemError(program);
    return false;
  }
  unsigned char ident[EI_NIDENT];
  // The headers are read and written as this machine lays them out.
  const bool littleHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
  if (!ReadAt(fd.fd, ident, sizeof ident, 0) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
      ident[EI_DATA] != ELFDATA2LSB || !littleHost) {
    error = PackShownName(program) + ": not a little-endian ELF program";
    return false;
  }
  if (ident[EI_CLASS] == ELFCLASS64)
    return Append<Elf64_Ehdr, Elf64_Shdr>(fd.fd, program, name, files, error);
  if (ident[EI_CLASS] == ELFCLASS32)
    return Append<Elf32_Ehdr, Elf32_Shdr>(fd.fd, program, name, files, error);
  error = PackShownName(program) + ": not a 32-bit or 64-bit ELF program";
  return false;
}
