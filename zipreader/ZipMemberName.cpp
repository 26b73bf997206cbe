#include "zipreader/ZipMemberName.h"

#include "zipreader/ZipCrc32.h"

#include <cstring>

namespace {

const DWORD kUnicodePathTag = 0x7075;

// The length of the well-formed sequence that starts at bytes[0] (with
// `left` bytes available), or 0.
size_t SequenceLength(const unsigned char* bytes, size_t left) {
  const unsigned char lead = bytes[0];
  if (lead < 0x80) {
    return 1;
  }
  size_t length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong form
    high = lead == 0xED ? 0x9F : 0xBF;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;   // no overlong form
    high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (left < length || bytes[1] < low || bytes[1] > high) {
    return 0;
  }
  for (size_t i = 2; i < length; ++i) {
    if (bytes[i] < 0x80 || bytes[i] > 0xBF) {
      return 0;
    }
  }
  return length;
}

// The Unicode Path field's name, when the field is well formed (version 1)
// and its CRC-32 is the stored name's: where its UTF-8 name lies in `extra`.
bool FindUnicodePath(const BYTE* extra, DWORD length, uint32_t storedCrc, const BYTE** name,
                     DWORD* nameLength) {
  for (DWORD at = 0; uint64_t(at) + 4 <= length;) {
    const DWORD tag = FieldU16(extra + at);
    const DWORD size = FieldU16(extra + at + 2);
    const DWORD data = at + 4;
    if (uint64_t(data) + size > length) {
      return false;
    }
    if (tag == kUnicodePathTag && size >= 5 && extra[data] == 1 &&
        FieldU32(extra + data + 1) == storedCrc &&
        IsUtf8(reinterpret_cast<const char*>(extra + data + 5), size - 5)) {
      *name = extra + data + 5;
      *nameLength = size - 5;
      return true;
    }
    at = data + size;
  }
  return false;
}

}  // namespace

bool IsUtf8(const char* bytes, size_t length) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  for (size_t at = 0; at < length;) {
    const size_t step = SequenceLength(p + at, length - at);
    if (step == 0) {
      return false;
    }
    at += step;
  }
  return true;
}

bool FindMemberNames(ZipArchiveState* state, ZipNames* names) {
  const ZipCentralEntry& entry = state->currentEntry;
  const DWORD header = static_cast<DWORD>(SourcePosition(state, state->currentHeaderPos));
  const DWORD variable = entry.nameLength + entry.extraLength;
  DWORD available = 0;
  // Name and extra field in one piece: both stay valid together.
  const BYTE* bytes = state->source->Fetch(header + 46, variable, &available);
  if (bytes == nullptr && variable > 0) {
    return false;
  }
  names->stored = reinterpret_cast<const char*>(bytes);
  names->storedLength = entry.nameLength;
  names->storedIsUtf8 = (entry.flags & kUtf8NameFlag) != 0;
  names->unicode = nullptr;
  names->unicodeLength = 0;
  if (!names->storedIsUtf8 && entry.extraLength > 0) {
    const uint32_t crc = ZipCrc32(0, bytes, entry.nameLength);
    const BYTE* unicode = nullptr;
    if (FindUnicodePath(bytes + entry.nameLength, entry.extraLength, crc, &unicode,
                        &names->unicodeLength)) {
      names->unicode = reinterpret_cast<const char*>(unicode);
    }
  }
  return true;
}
