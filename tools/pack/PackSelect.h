// What `create` takes from the folders it walks: every file and folder,
// less those --exclude names, less the archive it writes (and the file it
// writes it under), and, when --include is given, only the files it names
// and the folders that hold them.
//
// Patterns are globs on the member name (the folder's name without its
// '/' for a folder), case-sensitive, as `tar --exclude` reads them:
//   *      any run of characters but '/' (a pattern never crosses a '/'
//          with a single star)
//   **     any run of characters, '/' included
//   ?      one character but '/'
//   [abc], [a-z], [!a-z] or [^a-z]
//          one character of the set (or, with ! or ^, not of it; a ']'
//          first in the set is one of its characters); never '/'
//   \c     the character c itself
// A pattern without '/' is matched against the last component of each
// name ("*.o" leaves out every .o file, at any depth); one with a '/' is
// matched against the whole name from its start ("docs/*.txt").  A pattern
// that ends in '/' matches folders only.  A folder left out is left out with
// all it holds, and is not walked.  --include keeps a file when the file or
// a folder above it matches, and a folder when it or a folder above it
// matches or it holds a kept file; --exclude wins over --include.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Empty when `pattern` is a glob of the rules above; otherwise why not (an
// empty pattern, a '[' without its ']', a '\' at the end).
std::string PackPatternProblem(const std::string& pattern);

// True when the glob `pattern` takes the member `name` (without a folder's
// trailing '/') by the rules above: it matches the name or a folder above
// it.  `directory` says whether the name is a folder's, for a pattern that
// ends in '/'.  A pattern with a problem matches nothing.
bool PackPatternMatches(const std::string& pattern, const std::string& name, bool directory);

class CPackSelection {
 public:
  // `base` and `archive` are paths as the user gave them (UTF-8): members
  // are named relative to `base`, and `archive` is the file being written.
  // The patterns have been checked with PackPatternProblem.
  CPackSelection(const std::vector<std::string>& excludes, const std::vector<std::string>& includes,
                 const std::filesystem::path& base, const std::string& archive);

  // True when the file or folder at `path` is left out: it is the archive
  // or its temporary file, or its member name matches an --exclude pattern.
  // A folder left out is not walked.
  bool LeavesOut(const std::string& path, bool directory) const;
  // Whether each member of `names` (sorted, as the archive orders them; a
  // folder's name ends in '/') stays after --include.
  std::vector<bool> Kept(const std::vector<std::string>& names) const;

  // Notes a name that cannot be a member: `line` says which and why.
  void Refuse(const std::string& line) { m_refused.push_back(line); }
  // FALSE, with `error` listing every refused name (one a line) and saying
  // how to leave them out, when any was refused.
  bool Report(std::string& error) const;

 private:
  bool Excluded(const std::string& name, bool directory) const;
  bool Included(const std::string& name, bool directory) const;
  bool IsArchive(const std::filesystem::path& path) const;

  std::vector<std::string> m_excludes;
  std::vector<std::string> m_includes;
  std::filesystem::path m_base;           // absolute and normal
  std::filesystem::path m_archiveFolder;  // the archive's folder, links resolved where they exist
  std::string m_archiveName;              // its last component
  std::vector<std::string> m_refused;
};
