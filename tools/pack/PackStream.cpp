#include "tools/pack/PackStream.h"

#include "tools/pack/PackFiles.h"
#include "tools/pack/PackPath.h"

#include <unistd.h>

#include <cstdio>

namespace {

const uint64_t kZip32Limit = 0xFFFFFFFFull;
const size_t kZip32Members = 0xFFFF;

}  // namespace

CPackStream::~CPackStream() {
  if (m_file != nullptr) {
    std::fclose(m_file);
    PackRemove(m_partial);
  }
}

bool CPackStream::Open(const std::string& path, std::string& error) {
  m_path = path;
  // The process id keeps two packers that write the same archive apart.
  m_partial = path + ".partial-" + std::to_string(getpid());
  m_file = PackOpenStream(m_partial, "wbe");
  if (m_file == nullptr) {
    error = PackSystemError(m_path);
    return false;
  }
  return true;
}

bool CPackStream::Put(const ZipBytes& bytes, std::string& error) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
    error = PackSystemError(m_path);
    return false;
  }
  m_offset += bytes.size();
  return true;
}

bool CPackStream::Add(const ZipWriterMember& member, const ZipWriterSizes& sizes,
                      const ZipBytes& data, std::string& error) {
  const ZipBytes header = ZipWriterLocalHeader(member, sizes);
  if (m_members == kZip32Members || m_offset + header.size() + data.size() > kZip32Limit) {
    error = m_path + ": " + member.name +
            " would take the archive past 4 GiB or 65,535 members, which needs Zip64";
    return false;
  }
  const ZipBytes central = ZipWriterCentralHeader(member, sizes, static_cast<uint32_t>(m_offset));
  m_directory.insert(m_directory.end(), central.begin(), central.end());
  ++m_members;
  return Put(header, error) && Put(data, error);
}

bool CPackStream::Finish(std::string& error) {
  const uint64_t directoryOffset = m_offset;
  const ZipBytes end =
      ZipWriterEndRecord(ZipWriterEnd(), m_members, static_cast<uint32_t>(m_directory.size()),
                         static_cast<uint32_t>(directoryOffset), std::string());
  if (directoryOffset + m_directory.size() + end.size() > kZip32Limit) {
    error = m_path + ": the central directory would end past 4 GiB, which needs Zip64";
    return false;
  }
  if (!Put(m_directory, error) || !Put(end, error)) {
    return false;
  }
  std::FILE* file = m_file;
  m_file = nullptr;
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
