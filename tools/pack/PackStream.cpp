/*
 * Sends a ZIP archive out front to back, with m_offset counting the bytes so that each central
 * header can record where its member begins. Open or OpenStandardOutput comes first, then members
 * through Add or through Begin, Put and End, then Finish once. Add and End collect central headers
 * in m_directory and raise m_members for Finish to write out. Size checks come before the bytes
 * they cover, which keeps offsets within 32 bits.
 */
#include "tools/pack/PackStream.h"

#include "tools/pack/PackFiles.h"
#include "tools/pack/PackPath.h"

#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>

namespace {

const uint64_t kZip32Limit = 0xFFFFFFFFull;
// Tested before the count goes up, so the 65,535th member is taken and the one after it refused.
const size_t kZip32Members = 0xFFFF;
// Bit 3 of the flags: CRC-32 and sizes in a data descriptor after the data.
const uint16_t kDataDescriptorFlag = 0x0008;
// Where the local header holds the CRC-32 and the two sizes.
const long kLocalSizesAt = 14;

int SeekFile(std::FILE* file, uint64_t offset, int whence) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<int64_t>(offset), whence);
#else
  return fseeko(file, static_cast<off_t>(offset), whence);
#endif
}

bool IsTerminal(std::FILE* file) {
#ifdef _WIN32
  return _isatty(_fileno(file)) != 0;
#else
  return isatty(fileno(file)) != 0;
#endif
}

// An archive's bytes would garble a terminal, as tar and gzip also refuse.
bool PrepareStandardOutput(std::string& error) {
  if (IsTerminal(stdout)) {
    error = "will not write an archive to a terminal: redirect standard output or name a file";
    return false;
  }
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);  // no line-end translation
#endif
  return true;
}

}  // namespace

// Finish sets m_file to null, so only an unfinished file is closed and removed here; standard
// output is not the stream's to close.
CPackStream::~CPackStream() {
  if (m_file != nullptr && !m_standardOutput) {
    std::fclose(m_file);
    PackRemove(m_partial);
  }
}

bool CPackStream::Open(const std::string& path, std::string& error) {
  m_path = path;
  const int fd = PackOpenPartial(path, 0666, m_partial);
#ifdef _WIN32
  m_file = fd < 0 ? nullptr : _fdopen(fd, "wb");
#else
  m_file = fd < 0 ? nullptr : fdopen(fd, "wb");
#endif
  if (m_file == nullptr) {
    error = PackSystemError(m_path);
    // The descriptor was opened but got no stream; with m_file null, the destructor would not
    // clean up after it.
    if (fd >= 0) {
      close(fd);
      PackRemove(m_partial);
    }
    return false;
  }
  return true;
}

bool CPackStream::OpenStandardOutput(std::string& error) {
  m_path = "standard output";
  if (!PrepareStandardOutput(error)) {
    return false;
  }
  m_file = stdout;
  m_standardOutput = true;
  return true;
}

bool CPackStream::Write(const unsigned char* bytes, size_t size, std::string& error) {
  if (size > 0 && std::fwrite(bytes, 1, size, m_file) != size) {
    error = m_standardOutput ? "standard output: cannot write" : PackSystemError(m_path);
    return false;
  }
  // Counts bytes handed to stdio, which buffers them: a full disk may show only when Finish
  // flushes or closes.
  m_offset += size;
  return true;
}

bool CPackStream::Room(const std::string& name, uint64_t size, std::string& error) const {
  // At offset 4,294,967,000 a piece of 295 bytes still fits and one of 296 is refused.
  if (m_offset + size > kZip32Limit) {
    error = m_path + ": " + name + " would take the archive past 4 GiB, which needs Zip64";
    return false;
  }
  return true;
}

bool CPackStream::Add(const ZipWriterMember& member, const ZipWriterSizes& sizes,
                      const unsigned char* data, size_t size, std::string& error) {
  const ZipBytes header = ZipWriterLocalHeader(member, sizes);
  if (m_members == kZip32Members) {
    error = m_path + ": " + member.name + " would take the archive past 65,535 members, " +
            "which needs Zip64";
    return false;
  }
  if (!Room(member.name, header.size() + size, error)) {
    return false;
  }
  // Made before Write moves m_offset, which still points at this member's local header.
  const ZipBytes central = ZipWriterCentralHeader(member, sizes, static_cast<uint32_t>(m_offset));
  m_directory.insert(m_directory.end(), central.begin(), central.end());
  ++m_members;
  return Write(header, error) && Write(data, size, error);
}

bool CPackStream::Begin(const ZipWriterMember& member, std::string& error) {
  // PatchSizes and End build their headers from this copy, so the local and central headers agree
  // in flags and version.
  m_current = member;
  if (m_standardOutput) {
    m_current.flags |= kDataDescriptorFlag;
    m_current.versionNeeded = 20;
  }
  m_currentOffset = m_offset;
  // Zeros where the sizes go: written back, or given by the descriptor.
  const ZipBytes header = ZipWriterLocalHeader(m_current, ZipWriterSizes());
  if (m_members == kZip32Members) {
    error = m_path + ": " + member.name + " would take the archive past 65,535 members, " +
            "which needs Zip64";
    return false;
  }
  return Room(member.name, header.size(), error) && Write(header, error);
}

bool CPackStream::Put(const unsigned char* data, size_t size, std::string& error) {
  return Room(m_current.name, size, error) && Write(data, size, error);
}

bool CPackStream::PatchSizes(const ZipWriterSizes& sizes, std::string& error) {
  const ZipBytes header = ZipWriterLocalHeader(m_current, sizes);
  const uint64_t end = m_offset;
  // Only the CRC-32 and the two sizes change, 4 bytes each: for a member begun at 1000, bytes 1014
  // to 1025. The second seek returns to the end, or the next member would overwrite this one's
  // data.
  if (SeekFile(m_file, m_currentOffset + kLocalSizesAt, SEEK_SET) != 0 ||
      std::fwrite(header.data() + kLocalSizesAt, 1, 12, m_file) != 12 ||
      SeekFile(m_file, end, SEEK_SET) != 0) {
    error = PackSystemError(m_path);
    return false;
  }
  return true;
}

bool CPackStream::End(const ZipWriterSizes& sizes, std::string& error) {
  if (m_standardOutput) {
    const ZipBytes descriptor = ZipWriterDataDescriptor(sizes);
    if (!Room(m_current.name, descriptor.size(), error) || !Write(descriptor, error)) {
      return false;
    }
  } else if (!PatchSizes(sizes, error)) {
    return false;
  }
  const ZipBytes central =
      ZipWriterCentralHeader(m_current, sizes, static_cast<uint32_t>(m_currentOffset));
  m_directory.insert(m_directory.end(), central.begin(), central.end());
  ++m_members;
  return true;
}

bool CPackStream::Finish(std::string& error) {
  const uint64_t directoryOffset = m_offset;
  // Built ahead of any output so that its length counts in the check below, which also refuses a
  // directory too large for the casts here.
  const ZipBytes end =
      ZipWriterEndRecord(ZipWriterEnd(), m_members, static_cast<uint32_t>(m_directory.size()),
                         static_cast<uint32_t>(directoryOffset), std::string());
  if (directoryOffset + m_directory.size() + end.size() > kZip32Limit) {
    error = m_path + ": the central directory would end past 4 GiB, which needs Zip64";
    return false;
  }
  if (!Write(m_directory, error) || !Write(end, error)) {
    return false;
  }
  std::FILE* file = m_file;
  // Keeps the destructor from closing the file a second time; the failures below remove the
  // partial file themselves.
  m_file = nullptr;
  if (m_standardOutput) {
    if (std::fflush(file) != 0) {
      error = "standard output: cannot write";
      return false;
    }
    return true;
  }
  // Closing writes out what stdio still buffers, so a late write error appears here, before the
  // rename can give an incomplete file the archive's name.
  if (std::fclose(file) != 0) {
    error = PackSystemError(m_path);
    PackRemove(m_partial);
    return false;
  }
  if (PackRename(m_partial, m_path) != 0) {
    error = PackSystemError(m_path);
    PackRemove(m_partial);
    return false;
  }
  return true;
}

bool PackWriteStandardOutput(const ZipBytes& archive, std::string& error) {
  if (!PrepareStandardOutput(error)) {
    return false;
  }
  // Without the flush, an error in the last buffered bytes would go unreported.
  if (std::fwrite(archive.data(), 1, archive.size(), stdout) != archive.size() ||
      std::fflush(stdout) != 0) {
    error = "standard output: cannot write";
    return false;
  }
  return true;
}
