/*
 * Builds real files, folders and links on disk for tests, and makes repeatable content to fill
 * them. Paths resolve against the one folder the constructor creates, and parent folders are made
 * on demand.
 */
#include "tests/pack/PackScratch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

void SetTime(const std::string& path, time_t modified) {
  struct utimbuf times = {modified, modified};
  ASSERT_EQ(0, utime(path.c_str(), &times)) << path;
}

}  // namespace

CPackScratch::CPackScratch() {
  std::string pattern = testing::TempDir() + "pack-XXXXXX";
  // mkdtemp fills in the X's in place, so the pattern then holds the real path.
  if (mkdtemp(&pattern[0]) != nullptr) {
    m_path = pattern;
  }
  EXPECT_FALSE(m_path.empty());
}

CPackScratch::~CPackScratch() {
  std::error_code ignored;
  fs::remove_all(m_path, ignored);
}

void CPackScratch::Write(const std::string& relative, const std::string& text, time_t modified) {
  fs::create_directories(fs::path(At(relative)).parent_path());
  {
    std::ofstream out(At(relative), std::ios::binary | std::ios::trunc);
    out << text;
  }
  // The stream must be closed by now, since a later flush would overwrite this time.
  SetTime(At(relative), modified);
}

void CPackScratch::MakeFolder(const std::string& relative, time_t modified) {
  fs::create_directories(At(relative));
  // Creating entries in the folder afterwards changes its time again, so fill it first.
  SetTime(At(relative), modified);
}

void CPackScratch::Link(const std::string& relative, const std::string& target) {
  fs::create_directories(fs::path(At(relative)).parent_path());
  ASSERT_EQ(0, symlink(target.c_str(), At(relative).c_str())) << relative;
}

std::string PackReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string PackTestContent(uint32_t seed, size_t size, bool noise) {
  static const char* const kWords[] = {"alpha ",       "beta ",    "gamma\n", "delta ",
                                       "{ x = y; }\n", "epsilon ", "zeta\n"};
  std::string text;
  uint32_t state = seed * 2654435761u + 1;
  while (text.size() < size) {
    // Arithmetic wraps at 32 bits; seed 0 gives 1015568748, hence noise byte 60 or word 5,
    // "epsilon ".
    state = state * 1664525u + 1013904223u;
    if (noise) {
      text.push_back(static_cast<char>(state >> 24));
    } else {
      text += kWords[(state >> 16) % 7];
    }
  }
  // Cuts a last word that ran past the size.
  text.resize(size);
  return text;
}
