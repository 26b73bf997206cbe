// A fresh folder under the test framework's temporary directory, removed
// with everything in it when the object goes.
#pragma once

#include "tools/zipwriter/ZipWriter.h"

#include <cstdint>
#include <ctime>
#include <string>

class CPackScratch {
 public:
  CPackScratch();
  ~CPackScratch();
  CPackScratch(const CPackScratch&) = delete;
  CPackScratch& operator=(const CPackScratch&) = delete;

  // `relative` below the folder, with '/' separators.
  std::string At(const std::string& relative) const { return m_path + "/" + relative; }
  // Writes a file (making its folders) and gives it `modified` as its time.
  void Write(const std::string& relative, const std::string& text, time_t modified);
  void MakeFolder(const std::string& relative, time_t modified);
  // A symbolic link at `relative` whose text is `target` (relative to the
  // link's folder, or absolute).
  void Link(const std::string& relative, const std::string& target);

 private:
  std::string m_path;
};

std::string PackReadText(const std::string& path);

// Words (deflates well, with matches across piece boundaries) or noise
// (does not deflate), from a seed, so that every run packs the same files.
std::string PackTestContent(uint32_t seed, size_t size, bool noise);
