/*
 * Decides which files and folders go into an archive. Patterns and names are decoded to code
 * points, so that '?' takes a character and not a byte, and Match compares them by backtracking.
 * CPackSelection applies this in two steps: LeavesOut drops the archive itself and excluded names
 * one path at a time, and Kept then thins a finished, sorted list by the includes. Refused names
 * gather in m_refused until Report turns them into one error.
 */
#include "tools/pack/PackSelect.h"

#include "tools/pack/PackPath.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

typedef std::u32string CodePoints;

// A byte that starts no UTF-8 sequence stands for itself, above the code
// points, so that such a name still matches a pattern of '*' and '?'.
const uint32_t kStrayByte = 0x110000;

CodePoints Decode(const std::string& text) {
  CodePoints out;
  for (size_t at = 0; at < text.size();) {
    uint32_t code = 0;
    const size_t length = PackDecodeAt(text, at, code);
    // Byte 0xFF, which starts no sequence, becomes 0x1100FF: past U+10FFFF, so it equals no real
    // character, and different for each byte value.
    out += length == 0 ? kStrayByte + static_cast<unsigned char>(text[at]) : code;
    at += length == 0 ? 1 : length;
  }
  return out;
}

// The end of the set that opens at `open` ('['), past its ']'; 0 when it
// has none.  Whether `c` is one of its characters goes to `inSet`.
size_t MatchSet(const CodePoints& pattern, size_t open, uint32_t c, bool& inSet) {
  size_t at = open + 1;
  const bool negated = at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^');
  at += negated ? 1 : 0;
  bool found = false;
  for (bool first = true; at < pattern.size(); first = false) {
    // A ']' closes the set unless it comes first: "[]a]" holds ']' and 'a', and the end returned
    // is 4.
    if (pattern[at] == ']' && !first) {
      inSet = found != negated;
      return at + 1;
    }
    uint32_t low = pattern[at];
    if (low == '\\' && at + 1 < pattern.size()) {
      low = pattern[++at];
    }
    uint32_t high = low;
    // A '-' right before the closing ']' is an ordinary character, so "[a-]" holds 'a' and '-'. In
    // "[a-c]" low is 'a' and high is 'c'; a reversed range such as "[c-a]" holds nothing.
    if (at + 2 < pattern.size() && pattern[at + 1] == '-' && pattern[at + 2] != ']') {
      high = pattern[at + 2];
      at += 2;
    }
    found = found || (c >= low && c <= high);
    ++at;
  }
  return 0;
}

bool Match(const CodePoints& pattern, size_t p, const CodePoints& text, size_t t) {
  while (p < pattern.size()) {
    const uint32_t c = pattern[p];
    if (c == '*') {
      const bool crossing = p + 1 < pattern.size() && pattern[p + 1] == '*';
      const size_t rest = p + (crossing ? 2 : 1);
      for (size_t end = t;; ++end) {
        if (Match(pattern, rest, text, end)) {
          return true;
        }
        if (end == text.size() || (!crossing && text[end] == '/')) {
          return false;
        }
      }
    }
    if (t == text.size()) {
      return false;
    }
    if (c == '?' || c == '[') {
      bool inSet = c == '?';
      const size_t next = c == '?' ? p + 1 : MatchSet(pattern, p, text[t], inSet);
      // A negated set such as "[!a]" would take '/', so the slash is refused separately.
      if (next == 0 || !inSet || text[t] == '/') {
        return false;
      }
      p = next;
    } else {
      const uint32_t literal = c == '\\' && p + 1 < pattern.size() ? pattern[++p] : c;
      if (literal != text[t]) {
        return false;
      }
      ++p;
    }
    ++t;
  }
  return t == text.size();
}

// `candidate` (a member name, or a folder above one) against the pattern:
// its last component when the pattern has no '/', else the whole of it.
bool MatchesOne(const CodePoints& pattern, bool anchored, const std::string& candidate) {
  const size_t slash = candidate.rfind('/');
  const std::string last = slash == std::string::npos ? candidate : candidate.substr(slash + 1);
  return Match(pattern, 0, Decode(anchored ? candidate : last), 0);
}

}  // namespace

std::string PackPatternProblem(const std::string& pattern) {
  if (pattern.empty() || pattern == "/") {
    return "is empty";
  }
  const CodePoints points = Decode(pattern);
  for (size_t at = 0; at < points.size(); ++at) {
    if (points[at] == '\\' && at + 1 == points.size()) {
      return "ends in a lone '\\'";
    }
    if (points[at] == '\\') {
      ++at;
    } else if (points[at] == '[') {
      bool inSet = false;
      // Only the end is wanted, and it does not depend on the character, so 0 will do.
      const size_t end = MatchSet(points, at, 0, inSet);
      if (end == 0) {
        return "opens a '[' set that it never closes";
      }
      at = end - 1;
    }
  }
  return "";
}

bool PackPatternMatches(const std::string& pattern, const std::string& name, bool directory) {
  if (!PackPatternProblem(pattern).empty()) {
    return false;
  }
  const bool foldersOnly = pattern.back() == '/';
  const std::string body = foldersOnly ? pattern.substr(0, pattern.size() - 1) : pattern;
  // Looked for once the trailing '/' is gone, so "obj/" is not anchored: it takes "src/obj/a.o" by
  // way of the folder "src/obj", but not a plain file "src/obj".
  const bool anchored = body.find('/') != std::string::npos;
  const CodePoints points = Decode(body);
  // The folders above the member, each a folder, then the member itself.
  for (size_t slash = name.find('/'); slash != std::string::npos;
       slash = name.find('/', slash + 1)) {
    if (MatchesOne(points, anchored, name.substr(0, slash))) {
      return true;
    }
  }
  return (directory || !foldersOnly) && MatchesOne(points, anchored, name);
}

CPackSelection::CPackSelection(const std::vector<std::string>& excludes,
                               const std::vector<std::string>& includes, const fs::path& base,
                               const std::string& archive)
    : m_excludes(excludes), m_includes(includes), m_base(fs::absolute(base).lexically_normal()) {
  const fs::path path = fs::absolute(PackPath(archive)).lexically_normal();
  std::error_code failure;
  // weakly_canonical resolves the part that exists and accepts the rest, so the folder need not
  // exist yet.
  m_archiveFolder = fs::weakly_canonical(path.parent_path(), failure);
  if (failure) {
    m_archiveFolder = path.parent_path();
  }
  m_archiveName = PackPathText(path.filename());
}

bool CPackSelection::IsArchive(const fs::path& path) const {
  const std::string name = PackPathText(path.filename());
  const std::string partial = m_archiveName + ".partial-";
  // Names are compared first, so the file system is asked only about likely files. For "a.zip" the
  // prefix is "a.zip.partial-".
  if (name != m_archiveName && name.compare(0, partial.size(), partial) != 0) {
    return false;
  }
  std::error_code failure;
  const fs::path folder = fs::weakly_canonical(path.parent_path(), failure);
  return !failure && folder == m_archiveFolder;
}

bool CPackSelection::Excluded(const std::string& name, bool directory) const {
  for (const std::string& pattern : m_excludes) {
    if (PackPatternMatches(pattern, name, directory)) {
      return true;
    }
  }
  return false;
}

bool CPackSelection::Included(const std::string& name, bool directory) const {
  for (const std::string& pattern : m_includes) {
    if (PackPatternMatches(pattern, name, directory)) {
      return true;
    }
  }
  return false;
}

bool CPackSelection::LeavesOut(const std::string& path, bool directory) const {
  const fs::path absolute = fs::absolute(PackPath(path)).lexically_normal();
  // Comes ahead of the return for no excludes, as the archive must stay out of itself even then.
  if (!directory && IsArchive(absolute)) {
    return true;
  }
  if (m_excludes.empty()) {
    return false;
  }
  const fs::path relative = absolute.lexically_relative(m_base);
  // Patterns apply only below the base: with base "/w", "/w/src/a.o" is tested as "src/a.o", while
  // the base itself, a path outside it or one with no relative form is not left out.
  if (relative.empty() || *relative.begin() == ".." || relative == ".") {
    return false;
  }
  return Excluded(PackGenericText(relative), directory);
}

std::vector<bool> CPackSelection::Kept(const std::vector<std::string>& names) const {
  std::vector<bool> kept(names.size(), true);
  if (m_includes.empty()) {
    return kept;
  }
  // Backwards: what a folder holds comes right after it in the order, so
  // the least name kept after a folder is below it when anything below it
  // is kept.
  const std::string* lastKept = nullptr;
  for (size_t i = names.size(); i-- > 0;) {
    const std::string& name = names[i];
    const bool directory = !name.empty() && name.back() == '/';
    const std::string bare = directory ? name.substr(0, name.size() - 1) : name;
    // The '/' that ends name keeps "a/" from claiming "ab". With the include "*.txt" and the names
    // "a/", "a/x.txt", "b/", "b/y.o", the loop keeps "a/x.txt", then "a/" for its sake, and drops
    // both b names.
    const bool holdsKept =
        directory && lastKept != nullptr && lastKept->compare(0, name.size(), name) == 0;
    kept[i] = holdsKept || Included(bare, directory);
    lastKept = kept[i] ? &name : lastKept;
  }
  return kept;
}

bool CPackSelection::Report(std::string& error) const {
  if (m_refused.empty()) {
    return true;
  }
  if (m_refused.size() == 1) {
    error = m_refused[0] + " (leave it out with --exclude PATTERN)";
    return false;
  }
  error = std::to_string(m_refused.size()) +
          " names cannot be member names (leave them out with --exclude PATTERN):";
  for (const std::string& line : m_refused) {
    error += "\n  " + line;
  }
  return false;
}
