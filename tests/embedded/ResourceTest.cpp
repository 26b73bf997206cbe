// FindResourceA, SizeofResource, LoadResource and LockResource for the
// program's own module.  On Windows these are the system's own; the same
// expectations hold for the Linux layer and its generated table.
#include "platform/Win32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Resource, NamesAndIdsAsWindowsReadsThem) {
  const struct {
    const char* label;
    LPCSTR name;
    LPCSTR type;
    std::string bytes;  // empty: expected missing... unless found is set
    bool found;
  } cases[] = {
      {"text", "FIVE", "BINARY", "Hello", true},
      {"case blind name and type", "fIvE", "binary", "Hello", true},
      {"integer id", MAKEINTRESOURCEA(101), "BINARY", "0123456789", true},
      {"#id", "#101", "BINARY", "0123456789", true},
      {"integer type", MAKEINTRESOURCEA(303), MAKEINTRESOURCEA(300), "Hello", true},
      {"#type", "#303", "#300", "Hello", true},
      {"zero bytes", "EMPTY", "BINARY", "", true},
      {"id given as text", "101", "BINARY", "", false},
      {"unknown id", MAKEINTRESOURCEA(102), "BINARY", "", false},
      {"wrong type", "FIVE", MAKEINTRESOURCEA(300), "", false},
      {"unknown name", "FIVES", "BINARY", "", false},
      {"#id above 0xFFFF", "#65637", "BINARY", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    HRSRC found = FindResourceA(nullptr, c.name, c.type);
    ASSERT_EQ(c.found, found != nullptr);
    if (!c.found) continue;
    EXPECT_EQ(c.bytes.size(), size_t(SizeofResource(nullptr, found)));
    HGLOBAL loaded = LoadResource(nullptr, found);
    ASSERT_NE(nullptr, loaded);
    const char* bytes = static_cast<const char*>(LockResource(loaded));
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(c.bytes, std::string(bytes, c.bytes.size()));
  }
}

}  // namespace
