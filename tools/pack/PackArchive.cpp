/*
 * Opens a zip archive through the engine, lists its members and unzips them into memory. Open
 * takes over the input and makes the handle that Members and Unzip then work on, so both need an
 * Open that returned true. The handle reads bytes that m_input holds, so the two are replaced
 * together. Unzip takes its index, name and size limit from a ZipMemberInfo such as Members gives.
 */
#include "tools/pack/PackArchive.h"

#include "tools/pack/PackFiles.h"
#include "tools/pack/PackNames.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>

namespace {

const DWORD kChunk = 65536;
// The Unix epoch as a FILETIME, in 100-nanosecond ticks since 1601.
const uint64_t kFileTimeOf1970 = 116444736000000000ull;

}  // namespace

CPackArchive::~CPackArchive() {
  if (m_handle != nullptr) {
    ZipCloseArchive(m_handle);
  }
}

bool CPackArchive::Open(const ZipBytes& bytes, const std::string& path, bool enciphered,
                        std::string& error) {
  CPackInput input;
  input.Hold(ZipBytes(bytes));
  return Open(std::move(input), path, enciphered, error);
}

bool CPackArchive::Open(CPackInput&& input, const std::string& path, bool enciphered,
                        std::string& error) {
  // The engine reads the bytes in place: the old archive goes before them.
  if (m_handle != nullptr) {
    ZipCloseArchive(m_handle);
    m_handle = nullptr;
  }
  m_input = std::move(input);
  m_path = path;
  m_handle = OpenHandle();
  if (m_handle == nullptr) {
    // The flag changes only the wording; the opening is the same either way.
    error = path + (enciphered ? ": not an archive under this pass phrase" : ": not an archive");
    return false;
  }
  return true;
}

ZipHandle* CPackArchive::OpenHandle() const {
  // Input without bytes in memory is opened by its file name; with no name either, the null result
  // makes Open fail.
  if (m_input.Data() == nullptr) {
    return m_input.FileName().empty()
               ? nullptr
               : ZipOpenArchive(m_input.FileName().c_str(), 0, ZipIoFileName);
  }
  return ZipOpenArchive(m_input.Data(), static_cast<DWORD>(m_input.Size()), ZipIoMemory);
}

bool CPackArchive::Members(std::vector<ZipMemberInfo>& members, std::string& error) {
  ZipMemberInfo count = {};
  // Index -1 asks for the number of members, which comes back in count.index.
  ZipStatus status = ZipGetMember(m_handle, -1, &count);
  if (status != ZipSuccess) {
    error = PackEngineFailure(m_path, "the member count cannot be read", status);
    return false;
  }
  members.clear();
  for (int32_t index = 0; index < count.index; ++index) {
    ZipMemberInfo info = {};
    status = ZipGetMember(m_handle, index, &info);
    if (status != ZipSuccess) {
      error = PackEngineFailure(m_path, ("member " + std::to_string(index) + " is refused").c_str(),
                                status);
      return false;
    }
    members.push_back(info);
  }
  return true;
}

bool CPackArchive::Unzip(const ZipMemberInfo& info, ZipBytes& content, std::string& error) {
  content.clear();
  std::vector<unsigned char> chunk(kChunk);
  for (;;) {
    // Each call with the same index carries on where the last one stopped. A member of 70000 bytes
    // adds 65536, then 4464, and ZipSuccess then ends the loop without adding more.
    const ZipStatus status =
        ZipExtractMember(m_handle, info.index, chunk.data(), kChunk, ZipIoMemory);
    if (status == ZipSuccess) {
      return true;
    }
    if (status != ZipDataPending) {
      error = PackEngineFailure(m_path + ": " + info.name, "cannot be unzipped", status);
      return false;
    }
    // Checked before the subtraction below, which would otherwise wrap; it also bounds the loop,
    // as each pass adds at least one byte.
    if (content.size() >= info.uncompressedSize) {
      error = m_path + ": " + info.name + ": holds more bytes than its size";
      return false;
    }
    // The engine does not say how many bytes came: all but the last chunk
    // are full, and the size says how much of the last one counts.
    const size_t left = info.uncompressedSize - content.size();
    content.insert(content.end(), chunk.begin(), chunk.begin() + std::min<size_t>(left, kChunk));
  }
}

std::string PackListLine(const ZipMemberInfo& info) {
  const uint64_t ticks =
      uint64_t(info.modificationTime.dwHighDateTime) << 32 | info.modificationTime.dwLowDateTime;
  // Times before 1970 show as 1970-01-01 00:00:00, since the unsigned difference would wrap.
  const time_t seconds =
      ticks >= kFileTimeOf1970 ? static_cast<time_t>((ticks - kFileTimeOf1970) / 10000000) : 0;
  struct tm parts;
  gmtime_r(&seconds, &parts);
  char when[32];
  std::strftime(when, sizeof(when), "%Y-%m-%d %H:%M:%S", &parts);
  const bool directory = (info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  char line[64];
  std::snprintf(line, sizeof(line), "%5" PRId32 "  %-4s %10" PRIu32 "  %s  ", info.index,
                directory ? "dir" : "file", static_cast<uint32_t>(info.uncompressedSize), when);
  // The name is joined outside the fixed buffer, so a long one is not cut.
  return line + std::string(info.name);
}

std::string PackEngineFailure(const std::string& subject, const char* what, ZipStatus status) {
  char code[32];
  std::snprintf(code, sizeof(code), " (status 0x%" PRIX32 ")", static_cast<uint32_t>(status));
  return subject + ": " + what + code;
}
