// Resources of the program's own module: tables generated from the resource
// script by embed_resources and registered at static initialisation.
#include "platform/linux/WinResource.h"

#include "platform/linux/AppendedResources.h"
#include "platform/linux/WinAppendedSection.h"

#include <cstring>
#include <vector>

namespace {

struct ResourceTable {
  const LinuxResource* rows;
  int count;
};

// Registrations run during static initialisation, in an order we do not
// control, so the registry is made on first use.
std::vector<ResourceTable>& Registry() {
  static std::vector<ResourceTable> tables;
  return tables;
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool EqualNoCase(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b)
    if (UpperAscii(*a) != UpperAscii(*b)) return false;
  return *a == *b;
}

// A name or type as Windows reads it: an integer id (a value not above
// 0xFFFF, or a text "#" and a decimal number, read up to its first
// non-digit) or a text.  "#" with a number above 0xFFFF names nothing.
struct ResourceKey {
  const char* text;
  WORD id;
  bool valid;
};

ResourceKey ParseKey(LPCSTR key) {
  if (IS_INTRESOURCE(key)) return {nullptr, WORD(reinterpret_cast<ULONG_PTR>(key)), true};
  if (key[0] != '#') return {key, 0, true};
  unsigned long id = 0;
  for (const char* p = key + 1; *p >= '0' && *p <= '9'; ++p) {
    id = id * 10 + unsigned(*p - '0');
    if (id > 0xFFFF) return {nullptr, 0, false};
  }
  return {nullptr, WORD(id), true};
}

// Gives each row its bytes from the appended section, once every entry is
// known to lie inside it; rows keep null bytes otherwise.
void FillFromSection(LinuxResource* rows, int count, const unsigned char* bytes, size_t size) {
  AppendedHeader header;
  if (size < sizeof header) return;
  std::memcpy(&header, bytes, sizeof header);
  if (std::memcmp(header.magic, kAppendedMagic, sizeof header.magic) != 0 ||
      header.count != uint32_t(count) ||
      (size - sizeof header) / sizeof(AppendedEntry) < header.count)
    return;
  std::vector<AppendedEntry> entries(header.count);
  std::memcpy(entries.data(), bytes + sizeof header, entries.size() * sizeof(AppendedEntry));
  for (const AppendedEntry& entry : entries)
    if (entry.offset > size || entry.size > size - entry.offset || entry.size > 0xFFFFFFFFu) return;
  for (int i = 0; i < count; ++i) {
    rows[i].bytes = bytes + entries[size_t(i)].offset;
    rows[i].size = DWORD(entries[size_t(i)].size);
  }
}

bool Matches(const char* rowText, WORD rowId, const ResourceKey& key) {
  if (key.text == nullptr) return rowText == nullptr && rowId == key.id;
  return rowText != nullptr && EqualNoCase(rowText, key.text);
}

}  // namespace

LinuxResourceRegistration::LinuxResourceRegistration(const LinuxResource* rows, int count) {
  if (rows != nullptr && count > 0) Registry().push_back({rows, count});
}

LinuxResourceRegistration::LinuxResourceRegistration(LinuxResource* rows, int count,
                                                     const char* section) {
  if (rows == nullptr || count <= 0) return;
  const unsigned char* bytes = nullptr;
  size_t size = 0;
  if (section != nullptr && LinuxMapAppendedSection(section, rows, &bytes, &size))
    FillFromSection(rows, count, bytes, size);
  Registry().push_back({rows, count});
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  // Only the program's own module carries resources here.
  if (module != nullptr || name == nullptr || type == nullptr) return nullptr;
  const ResourceKey nameKey = ParseKey(name);
  const ResourceKey typeKey = ParseKey(type);
  if (!nameKey.valid || !typeKey.valid) return nullptr;
  for (const ResourceTable& table : Registry()) {
    for (int i = 0; i < table.count; ++i) {
      const LinuxResource& row = table.rows[i];
      // A row without bytes is one whose appended section is missing.
      if (row.bytes != nullptr && Matches(row.name, row.nameId, nameKey) &&
          Matches(row.type, row.typeId, typeKey))
        return HRSRC(&row);
    }
  }
  return nullptr;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  if (module != nullptr || resource == nullptr) return 0;
  return static_cast<const LinuxResource*>(resource)->size;
}

// The bytes are static: loading and locking only hand out their address.
HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  if (module != nullptr) return nullptr;
  return resource;
}

LPVOID LockResource(HGLOBAL loaded) {
  if (loaded == nullptr) return nullptr;
  return const_cast<unsigned char*>(static_cast<const LinuxResource*>(loaded)->bytes);
}
