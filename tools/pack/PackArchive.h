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

 private:
  ZipBytes m_bytes;
  std::string m_path;
  ZipHandle* m_handle = nullptr;
};

// One listing line: index, kind, size, modification time (UTC), name.
std::string PackListLine(const ZipMemberInfo& info);

// Writes every member under `folder` (created if need be), refusing any
// name that would lead out of it, with the members' modification times.
bool PackExtractAll(CPackArchive& archive, const std::string& folder, std::string& error);
