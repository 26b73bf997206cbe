#include "tools/pack/PackNames.h"

namespace {

// The engine keeps the first 259 bytes of a name.
const size_t kMaxNameBytes = 259;

std::string CharacterProblem(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte > 0x7E) {
    return "holds a byte that is not printable ASCII";
  }
  if (c == '\\' || c == ':') {
    return std::string("holds '") + c + "'";
  }
  return "";
}

std::string ComponentProblem(const std::string& component) {
  if (component.empty()) {
    return "has an empty component";
  }
  if (component == "." || component == "..") {
    return "has a '" + component + "' component";
  }
  return "";
}

}  // namespace

std::string PackNameProblem(const std::string& name) {
  if (name.empty()) {
    return "is empty";
  }
  if (name.size() > kMaxNameBytes) {
    return "is longer than 259 bytes";
  }
  if (name[0] == '/') {
    return "is absolute";
  }
  for (char c : name) {
    const std::string problem = CharacterProblem(c);
    if (!problem.empty()) {
      return problem;
    }
  }
  // A directory's trailing '/' closes its last component.
  const size_t end = name.back() == '/' ? name.size() - 1 : name.size();
  size_t start = 0;
  while (start <= end) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos || slash > end) {
      slash = end;
    }
    const std::string problem = ComponentProblem(name.substr(start, slash - start));
    if (!problem.empty()) {
      return problem;
    }
    start = slash + 1;
  }
  return "";
}

bool PackNameLeaves(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) {
    return true;
  }
  size_t start = 0;
  for (;;) {
    const size_t separator = name.find_first_of("/\\", start);
    const size_t end = separator == std::string::npos ? name.size() : separator;
    if (name.compare(start, end - start, "..") == 0) {
      return true;
    }
    if (separator == std::string::npos) {
      return false;
    }
    start = separator + 1;
  }
}
