// `list` and `extract`: an archive read through the zip reader engine, in
// place from its mapped file, or from memory after deciphering it when a
// pass phrase is given.
#pragma once

#include "tools/pack/PackInput.h"
#include "tools/zipwriter/ZipWriter.h"
#include "zipreader/ZipArchive.h"

#include <string>
#include <vector>

// An archive open in the engine over the bytes of an input it holds.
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
  // The same over `input`, taken over: a mapped file is read in place.
  bool Open(CPackInput&& input, const std::string& path, bool enciphered, std::string& error);
  // A further engine handle over the same bytes, for one more reader (each
  // thread its own); its base folder is the current one.  Null when the
  // engine cannot open it.  Released with ZipCloseArchive, before this
  // object goes.  Opened from one thread at a time.
  ZipHandle* OpenHandle() const;
  // Every member as the engine describes it, in index order.
  bool Members(std::vector<ZipMemberInfo>& members, std::string& error);
  // The bytes of member `info` (a file member), checked by the engine.
  bool Unzip(const ZipMemberInfo& info, ZipBytes& content, std::string& error);
  // The path the archive came from.
  const std::string& Path() const { return m_path; }

 private:
  CPackInput m_input;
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
// Folder members are made first, in order; then `jobs` workers (each with
// its own engine handle) write the files side by side, each starting on a
// run of members of its own; files whose order decides the tree (one name
// twice, a file named as a folder of others) go last, in member order, so
// that the tree is the one a single worker writes.  A member that
// fails does not stop the others: `errors` holds one line for each, in
// member order, whatever the number of workers.  TRUE when there is none.
bool PackExtractAll(CPackArchive& archive, const std::string& folder, unsigned jobs,
                    std::vector<std::string>& errors);
// The same with one worker, the errors joined by line breaks.
bool PackExtractAll(CPackArchive& archive, const std::string& folder, std::string& error);
