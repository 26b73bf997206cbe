#include "tools/pack/PackNames.h"

#include "zipreader/ZipArchive.h"

#include <cstdint>
#include <cstdio>

namespace {

// The engine keeps the first 259 bytes of a name.
const size_t kMaxNameBytes = 259;

// The lead bytes of the sequences longer than one byte.  0xC0, 0xC1 and
// 0xF5..0xFF lead only overlong forms or code points above U+10FFFF.
struct Utf8Lead {
  unsigned char first, last;  // the range of the lead byte
  size_t length;              // bytes in the sequence
  uint32_t least;             // the smallest code point this length may carry
  unsigned char bits;         // the code point's bits in the lead byte
};
const Utf8Lead kUtf8Leads[] = {
    {0xC2, 0xDF, 2, 0x80, 0x1F},
    {0xE0, 0xEF, 3, 0x800, 0x0F},
    {0xF0, 0xF4, 4, 0x10000, 0x07},
};

// The length of the UTF-8 sequence at `at`, and its code point in `code`;
// 0 when the bytes there are not UTF-8: a stray continuation byte, a cut
// sequence, an overlong form, a surrogate or a code point above U+10FFFF.
size_t DecodeUtf8(const std::string& text, size_t at, uint32_t& code) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  for (const Utf8Lead& kind : kUtf8Leads) {
    if (lead < kind.first || lead > kind.last || text.size() - at < kind.length) {
      continue;
    }
    code = lead & kind.bits;
    for (size_t i = 1; i < kind.length; ++i) {
      const unsigned char next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) {
        return 0;
      }
      code = code << 6 | (next & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < kind.least || surrogate || code > 0x10FFFF ? 0 : kind.length;
  }
  return 0;
}

std::string CodePoint(uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof(text), "U+%04X", static_cast<unsigned>(code));
  return text;
}

// C0, DEL and C1.
bool IsControl(uint32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

std::string CharacterProblem(uint32_t code) {
  if (IsControl(code)) {
    return "holds the control character " + CodePoint(code);
  }
  if (code == '\\' || code == ':') {
    return std::string("holds '") + static_cast<char>(code) + "'";
  }
  return "";
}

std::string CharactersProblem(const std::string& name) {
  for (size_t at = 0; at < name.size();) {
    uint32_t code = 0;
    const size_t length = DecodeUtf8(name, at, code);
    if (length == 0) {
      return "is not valid UTF-8 at byte " + std::to_string(at + 1);
    }
    const std::string problem = CharacterProblem(code);
    if (!problem.empty()) {
      return problem;
    }
    at += length;
  }
  return "";
}

void AppendEscaped(std::string& shown, const std::string& text, size_t at, size_t length) {
  for (size_t i = at; i < at + length; ++i) {
    char escape[8];
    std::snprintf(escape, sizeof(escape), "\\x%02X", static_cast<unsigned char>(text[i]));
    shown += escape;
  }
}

bool HasNonAscii(const std::string& name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) > 0x7F) {
      return true;
    }
  }
  return false;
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
  const std::string characters = CharactersProblem(name);
  if (!characters.empty()) {
    return characters;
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

std::string PackShownName(const std::string& name) {
  std::string shown;
  for (size_t at = 0; at < name.size();) {
    uint32_t code = 0;
    const size_t length = DecodeUtf8(name, at, code);
    if (length == 0) {
      AppendEscaped(shown, name, at, 1);
      ++at;
      continue;
    }
    if (IsControl(code)) {
      AppendEscaped(shown, name, at, length);
    } else {
      shown.append(name, at, length);
    }
    at += length;
  }
  return shown;
}

uint16_t PackNameFlags(const std::string& name) { return HasNonAscii(name) ? kZipUtf8NameFlag : 0; }

void PackMarkUtf8Names(CZipWriter& writer) {
  for (ZipWriterMember& member : writer.Members()) {
    member.flags |= PackNameFlags(member.name);
  }
}

bool PackNameLeaves(const std::string& name) {
  return name.empty() || !ZipIsContainedPath(name.c_str());
}
