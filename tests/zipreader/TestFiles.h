// Files and directories for the engine's tests, made through the Win32
// calls (the real ones under Wine, the Linux layer natively).
#pragma once

#include "tests/support/TestFileCalls.h"
#include "tools/zipwriter/ZipWriter.h"
#include "zipreader/ZipArchive.h"

#include <string>
#include <vector>

// A fresh directory under the temporary directory, made the current
// directory while the object lives (so that archives opened meanwhile take
// it as their base path).  Paths handed to Track are removed with it.
class CScratchDirectory {
 public:
  CScratchDirectory();
  ~CScratchDirectory();
  CScratchDirectory(const CScratchDirectory&) = delete;
  CScratchDirectory& operator=(const CScratchDirectory&) = delete;

  const std::string& Path() const { return m_path; }  // ends in a separator
  // Records a file or directory below the scratch directory (relative path)
  // for removal; directories after the files in them.
  void Track(const std::string& relative);

 private:
  std::string m_path;
  std::string m_previous;
  std::vector<std::string> m_tracked;
};

// An archive held in memory and opened with a folder current, so that the
// folder is its base path, for extractions to files by name.  Closed with
// the object, or before by Close.
class COpenedArchive {
 public:
  COpenedArchive() = default;
  ~COpenedArchive() { Close(); }
  COpenedArchive(const COpenedArchive&) = delete;
  COpenedArchive& operator=(const COpenedArchive&) = delete;

  // Opens a copy of `bytes` with `base` current; FALSE when either fails.
  bool Open(const ZipBytes& bytes, const std::string& base);
  // Opens the archive file `name` (as the current folder takes it).
  bool OpenFile(const std::string& name);
  // Extracts member `index` to the file named `target`.
  ZipStatus ToFile(int32_t index, const std::string& target);
  void Close();
  ZipHandle* Handle() const { return m_handle; }

 private:
  ZipBytes m_bytes;
  ZipHandle* m_handle = nullptr;
};

bool WriteWholeFile(const std::string& name, const ZipBytes& bytes);
bool WriteWholeText(const std::string& name, const std::string& text);
bool ReadWholeFile(const std::string& name, std::string* bytes);
bool Exists(const std::string& name);
bool IsDirectory(const std::string& name);
std::string ReadAllFromHandle(HANDLE handle);
// The names in a directory (without "." and ".."), sorted.
std::vector<std::string> ListDirectory(const std::string& directory);
// The name of a file or directory as the host system (Linux, also under
// Wine) knows it; empty when it cannot be had (Windows outside Wine).
std::string HostPath(const std::string& name);
// Runs the shell script `script` (a host path) with the host's sh, which
// writes its exit status to the file `status` (a name as the test uses
// it) as its last step, and waits for that file (a Unix program started
// under Wine is not waited for).  Returns what `status` holds, or "" when
// the script could not be started or did not finish in time.
std::string RunHostScript(const std::string& script, const std::string& status);
// Makes `link` a symbolic link to `target` (paths as the test uses them).
// Natively symlink(); on Windows CreateSymbolicLinkA, and under Wine, whose
// CreateSymbolicLinkA makes nothing, a Unix link made with ln, which Wine
// reports as a reparse point when it leads to a folder (a link to a file
// it shows as that file).  True when `link` then shows as a reparse point,
// or, with `shown` false, when it is there at all.
bool PlantLink(const std::string& link, const std::string& target, bool shown = true);
