// Files and directories for the engine's tests, made through the Win32
// calls (the real ones under Wine, the Linux layer natively).
#pragma once

#include "tests/support/TestFileCalls.h"
#include "tools/zipwriter/ZipWriter.h"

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

bool WriteWholeFile(const std::string& name, const ZipBytes& bytes);
bool ReadWholeFile(const std::string& name, std::string* bytes);
bool Exists(const std::string& name);
bool IsDirectory(const std::string& name);
std::string ReadAllFromHandle(HANDLE handle);
