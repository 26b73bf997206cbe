// `list` and `extract`: an archive read through the zip reader engine, from
// memory, after deciphering it when a pass phrase is given.
#pragma once

#include "tools/zipwriter/ZipWriter.h"
#include "zipreader/ZipArchive.h"

#include <string>
#include <vector>

// An archive open in the engine over bytes it holds.
class CPackArchive {
 public:
  CPackArchive() = default;
  ~CPackArchive();
  CPackArchive(const CPackArchive&) = delete;
  CPackArchive& operator=(const CPackArchive&) = delete;

  // Opens the archive held in `bytes` (read from `path`, for messages),
  // closing any archive opened before.  `enciphered` only changes what a
  // failure says.
  bool Open(const ZipBytes& bytes, const std::string& path, bool enciphered, std::string& error);
  // Every member as the engine describes it, in index order.
  bool Members(std::vector<ZipMemberInfo>& members, std::string& error);
  // The bytes of member `info` (a file member), checked by the engine.
  bool Unzip(const ZipMemberInfo& info, ZipBytes& content, std::string& error);
  // The archive's bytes and the path they came from.
  const ZipBytes& Bytes() const { return m_bytes; }
  const std::string& Path() const { return m_path; }

 private:
  ZipBytes m_bytes;
  std::string m_path;
  ZipHandle* m_handle = nullptr;
};

// "<subject>: <what> (status 0x<status>)", for a call of the engine that
// failed.
std::string PackEngineFailure(const std::string& subject, const char* what, ZipStatus status);

// One listing line: index, kind, size, modification time (UTC), name.
std::string PackListLine(const ZipMemberInfo& info);

// Writes every member under `folder` (created if need be) through the
// engine's extraction to files, which walks down from the folder through
// held folders: any name that would lead out of it is refused first, and
// nothing is written through a link or outside the folder, whatever
// changes on disk meanwhile.  Members keep their modification times.
bool PackExtractAll(CPackArchive& archive, const std::string& folder, std::string& error);
