// The running program's file is read through /proc/self/exe, which names
// the file the process was started from even when it has been renamed or
// replaced since.  Only the headers are read; the section is mapped, so its
// pages are read when they are touched, as the loader's would be.
#include "platform/linux/WinAppendedSection.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

bool ReadAt(int fd, void* to, size_t count, off_t at) {
  char* bytes = static_cast<char*>(to);
  while (count > 0) {
    const ssize_t got = pread(fd, bytes, count, at);
    if (got <= 0) return false;
    bytes += got;
    count -= size_t(got);
    at += got;
  }
  return true;
}

// The header of the section `name`, from the program's section headers.
bool FindSection(int fd, const char* name, ElfW(Shdr) * found) {
  ElfW(Ehdr) header;
  if (!ReadAt(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shstrndx >= header.e_shnum)
    return false;
  std::vector<ElfW(Shdr)> sections(header.e_shnum);
  if (!ReadAt(fd, sections.data(), sections.size() * sizeof(ElfW(Shdr)), off_t(header.e_shoff)))
    return false;
  const ElfW(Shdr)& table = sections[header.e_shstrndx];
  if (table.sh_size == 0 || table.sh_size > (size_t(1) << 24)) return false;
  std::string names(table.sh_size, '\0');
  if (!ReadAt(fd, &names[0], names.size(), off_t(table.sh_offset))) return false;
  names.back() = '\0';
  for (const ElfW(Shdr) & section : sections) {
    if (section.sh_name < names.size() && std::strcmp(names.c_str() + section.sh_name, name) == 0) {
      *found = section;
      return true;
    }
  }
  return false;
}

bool MapFrom(const char* path, const char* name, const unsigned char** bytes, size_t* size) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ElfW(Shdr) section;
  void* mapped = MAP_FAILED;
  size_t skip = 0;
  struct stat status;
  // A section past the file's end would fault where it is read.
  if (FindSection(fd, name, &section) && section.sh_type == SHT_PROGBITS && section.sh_size > 0 &&
      fstat(fd, &status) == 0 && section.sh_offset <= uint64_t(status.st_size) &&
      section.sh_size <= uint64_t(status.st_size) - section.sh_offset) {
    // The mapping starts on a page; the section need not.
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    skip = size_t(section.sh_offset % page);
    mapped = mmap(nullptr, skip + section.sh_size, PROT_READ, MAP_PRIVATE, fd,
                  off_t(section.sh_offset - skip));
  }
  close(fd);
  if (mapped == MAP_FAILED) return false;
  *bytes = static_cast<const unsigned char*>(mapped) + skip;
  *size = section.sh_size;
  return true;
}

}  // namespace

bool LinuxMapAppendedSection(const char* name, const void* inProgram, const unsigned char** bytes,
                             size_t* size) {
  if (MapFrom("/proc/self/exe", name, bytes, size)) return true;
  Dl_info info;
  return dladdr(inProgram, &info) != 0 && info.dli_fname != nullptr && info.dli_fname[0] != 0 &&
         MapFrom(info.dli_fname, name, bytes, size);
}
