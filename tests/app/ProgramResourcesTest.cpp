// The resources inside the built PandrelPt3.exe, read from the file as a
// data module: the dialog templates control by control, the combo box data,
// the menu, the strings, the icon, the version block and the manifest, all
// in language 1033.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds the path from the folder of the running test executable, not from the current directory,
// so the tests work from whatever directory they are started in. The slashes of
// PANDREL_PROGRAM_RELATIVE become backslashes. Each char is widened by a plain cast, which is
// right only for ASCII paths.
std::wstring ProgramPath() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(NULL, self, MAX_PATH);
  std::wstring path(self, length);
  // Keeps the last separator, so the relative part can be appended directly.
  path.erase(path.find_last_of(L"\\/") + 1);
  for (const char* p = PANDREL_PROGRAM_RELATIVE; *p != '\0'; ++p)
    path += static_cast<wchar_t>(*p == '/' ? '\\' : *p);
  return path;
}

// Reads a dialog template field by field.
class CTemplateReader {
 public:
  // Keeps only a pointer to the bytes, so the vector they come from must outlive the reader.
  CTemplateReader(const BYTE* data, size_t size) : m_data(data), m_size(size), m_at(0) {}

  // Reads two bytes, low byte first. Past the end it gives 0 but still moves m_at on. The 0 ends
  // the loop in SzOrOrdinal on a truncated template, and the moved position makes Overrun report
  // the damage at the end of the test.
  WORD Word() {
    WORD value = 0;
    if (m_at + 2 <= m_size) value = static_cast<WORD>(m_data[m_at] | m_data[m_at + 1] << 8);
    m_at += 2;
    return value;
  }
  DWORD Dword() {
    // The low word is read in a statement of its own because C++ does not fix the order in which
    // the operands of | are evaluated, and both reads move m_at.
    const DWORD low = Word();
    return low | static_cast<DWORD>(Word()) << 16;
  }
  // A string, or an ordinal written as "#n".
  std::string SzOrOrdinal() {
    // A leading 0xFFFF marks an ordinal held in the next word: FFFF 0080 reads as "#128".
    // Otherwise the words are characters up to a zero, so an absent menu or class, stored as a
    // single zero word, reads as "". Characters are cut to one byte, which suits the ASCII texts
    // compared here.
    if (Peek() == 0xFFFF) {
      Word();
      return "#" + std::to_string(Word());
    }
    std::string text;
    for (WORD c = Word(); c != 0; c = Word()) text += static_cast<char>(c);
    return text;
  }
  // Rounds up to a multiple of 4, counted from the start of the template: 94 becomes 96, and 96
  // stays 96.
  void AlignDword() { m_at = (m_at + 3) & ~static_cast<size_t>(3); }
  // Ending exactly at m_size is correct; only a read or an alignment that went beyond it counts.
  bool Overrun() const { return m_at > m_size; }

 private:
  // Looks at the next word without moving m_at, so that SzOrOrdinal can choose between its two
  // forms before it consumes anything.
  WORD Peek() const {
    return m_at + 2 <= m_size ? static_cast<WORD>(m_data[m_at] | m_data[m_at + 1] << 8) : 0;
  }

  const BYTE* m_data;
  size_t m_size;
  size_t m_at;
};

// The expected values of one control, used for both template formats. The id is an int because a
// control without an id of its own is -1 in the main dialog's 32-bit field and 0xFFFF in the About
// box's 16-bit one.
struct ControlRow {
  int id;
  const char*
      windowClass;  // "#128" button, "#129" edit, "#130" static, "#131" list box, "#133" combo box
  std::string text;
  short x, y, cx, cy;
  DWORD style;
};

class ProgramResources : public ::testing::Test {
 protected:
  // Loaded once for all tests of the fixture. As a data file the module is only mapped for its
  // resources: none of its code runs and its imports are not resolved.
  static void SetUpTestSuite() {
    s_module = LoadLibraryExW(ProgramPath().c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
  }
  static void TearDownTestSuite() {
    if (s_module != NULL) FreeLibrary(s_module);
  }
  // A fatal failure here keeps the test body from running, so the bodies can use s_module without
  // checking it.
  void SetUp() override { ASSERT_NE(nullptr, s_module) << "cannot load the program as data"; }

  // Returns a copy of the resource's bytes in language 1033 (primary language 9, sublanguage 1: 1
  // << 10 | 9). A resource that is not found gives an empty vector, so callers must check for that
  // before they index into the result.
  static std::vector<BYTE> Resource(LPCWSTR type, LPCWSTR name) {
    HRSRC info =
        FindResourceExW(s_module, type, name, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (info == NULL) return std::vector<BYTE>();
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(s_module, info)));
    return std::vector<BYTE>(data, data + SizeofResource(s_module, info));
  }

  static HMODULE s_module;
};

HMODULE ProgramResources::s_module = NULL;

// Every resource of the module as "type/name/language".
std::string Key(LPCWSTR value) {
  // Resource types and names are either small integers stored in the pointer itself or real
  // strings. The integer case must be sorted out first, since following such a value as a pointer
  // would crash. MAKEINTRESOURCEW(5) gives "5", and a named type such as BINARY gives its text.
  if (IS_INTRESOURCE(value)) return std::to_string(reinterpret_cast<ULONG_PTR>(value));
  std::string text;
  for (; *value != 0; ++value) text += static_cast<char>(*value);
  return text;
}

// The state handed through the three nested enumerations as their LONG_PTR parameter. VisitType
// sets the type before names are enumerated and VisitName sets the name before languages are, so
// VisitLanguage finds both filled in for the entry it records.
struct ResourceWalk {
  std::vector<std::string> found;
  std::string type;
  std::string name;
};

BOOL CALLBACK VisitLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
  ResourceWalk* walk = reinterpret_cast<ResourceWalk*>(param);
  walk->found.push_back(walk->type + "/" + walk->name + "/" + std::to_string(language));
  // TRUE asks for the next entry; FALSE would end the enumeration early and leave resources out of
  // the list.
  return TRUE;
}

BOOL CALLBACK VisitName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
  reinterpret_cast<ResourceWalk*>(param)->name = Key(name);
  EnumResourceLanguagesW(module, type, name, VisitLanguage, param);
  return TRUE;
}

BOOL CALLBACK VisitType(HMODULE module, LPWSTR type, LONG_PTR param) {
  reinterpret_cast<ResourceWalk*>(param)->type = Key(type);
  EnumResourceNamesW(module, type, VisitName, param);
  return TRUE;
}

TEST_F(ProgramResources, HoldsItsResourcesAllInUsEnglish) {
  ResourceWalk walk;
  // The enumeration calls back before it returns, so a walk on the stack is enough.
  EnumResourceTypesW(s_module, VisitType, reinterpret_cast<LONG_PTR>(&walk));
  // Both lists are sorted as text, which puts "14/128/1033" before "3/1/1033", so the order of
  // enumeration does not matter. Comparing whole lists makes an extra resource or a second
  // language fail as well as a missing one.
  std::sort(walk.found.begin(), walk.found.end());
  std::vector<std::string> expected = {"3/1/1033",
                                       "4/129/1033",
                                       "5/100/1033",
                                       "5/102/1033",
                                       "6/7/1033",
                                       "14/128/1033",
                                       "16/1/1033",
                                       "24/1/1033",
                                       "240/102/1033",
                                       "BINARY/IDU_ENC/1033",
                                       "BINARY/IDU_SEALED/1033",
                                       "BINARY/IDU_ZIP/1033"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, walk.found);
}

TEST_F(ProgramResources, MainDialogTemplateHoldsEveryControlAsDesigned) {
  const std::vector<BYTE> bytes = Resource(MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(102));
  ASSERT_FALSE(bytes.empty());
  CTemplateReader reader(bytes.data(), bytes.size());
  EXPECT_EQ(1u, reader.Word());  // extended template, version 1
  EXPECT_EQ(0xFFFFu, reader.Word());
  EXPECT_EQ(0u, reader.Dword());  // help id
  EXPECT_EQ(0x00040000u, reader.Dword());
  EXPECT_EQ(0x90CA00C0u, reader.Dword());
  const WORD count = reader.Word();
  // Values in a braced list are evaluated from left to right, so these four reads take x, y, width
  // and height in the order of the template.
  const short frame[4] = {static_cast<short>(reader.Word()), static_cast<short>(reader.Word()),
                          static_cast<short>(reader.Word()), static_cast<short>(reader.Word())};
  EXPECT_EQ(0, frame[0]);
  EXPECT_EQ(0, frame[1]);
  EXPECT_EQ(225, frame[2]);
  EXPECT_EQ(231, frame[3]);
  EXPECT_EQ("", reader.SzOrOrdinal());  // no menu
  EXPECT_EQ("", reader.SzOrOrdinal());  // the standard dialog class
  EXPECT_EQ("Pandrel Part 3", reader.SzOrOrdinal());
  EXPECT_EQ(8u, reader.Word());
  EXPECT_EQ(0u, reader.Word());       // weight
  EXPECT_EQ(0x0100u, reader.Word());  // not italic, character set 1
  EXPECT_EQ("MS Sans Serif", reader.SzOrOrdinal());

  const ControlRow rows[] = {
      {1006, "#128", "List Zip Entries", 5, 5, 60, 15, 0x50010001},
      {1007, "#128", "Find Zip Entries", 5, 22, 60, 15, 0x50010000},
      {1009, "#129", "", 67, 23, 93, 13, 0x50810080},
      {1011, "#133", "", 165, 23, 55, 57, 0x50210003},
      {1008, "#128", "View Contents", 5, 39, 60, 15, 0x50010000},
      {1010, "#129", "", 67, 40, 20, 13, 0x50812082},
      {-1, "#130", "[This is the zip entry index number.]", 90, 42, 115, 8, 0x50020000},
      {-1, "#128", std::string(43, ' '), 5, 59, 215, 28, 0x50000007},
      {1012, "#128", "Use encrypted resource", 11, 58, 92, 10, 0x50010003},
      {1014, "#130", "Decryption key:", 21, 71, 52, 8, 0x50020000},
      {1013, "#129", "", 75, 69, 85, 13, 0x50810080 | ES_PASSWORD},
      {1015, "#128", "Reset Key", 163, 68, 44, 14, 0x50010000},
      {1001, "#131", "", 5, 93, 215, 134, 0x50B10159},
  };
  // Must be fatal: with another number of controls the loop would read past the last one or stop
  // before it.
  ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), count);
  for (const ControlRow& row : rows) {
    SCOPED_TRACE(row.id);
    // Each control starts on a DWORD boundary. The header read above ends at byte 94 (66 bytes up
    // to the font name, then 14 words for "MS Sans Serif" and its zero), so the first control
    // starts at 96.
    reader.AlignDword();
    EXPECT_EQ(0u, reader.Dword());  // help id
    EXPECT_EQ(0u, reader.Dword());  // extended style
    EXPECT_EQ(row.style, reader.Dword());
    EXPECT_EQ(row.x, static_cast<short>(reader.Word()));
    EXPECT_EQ(row.y, static_cast<short>(reader.Word()));
    EXPECT_EQ(row.cx, static_cast<short>(reader.Word()));
    EXPECT_EQ(row.cy, static_cast<short>(reader.Word()));
    // The id takes 32 bits in an extended template, so a stored 0xFFFFFFFF compares equal to the
    // -1 in the rows.
    EXPECT_EQ(row.id, static_cast<int>(reader.Dword()));
    EXPECT_EQ(row.windowClass, reader.SzOrOrdinal());
    EXPECT_EQ(row.text, reader.SzOrOrdinal());
    EXPECT_EQ(0u, reader.Word());  // no creation data
  }
  // Reads past the end give zeros, which could match the zeros expected of the last control; this
  // check catches a template that is too short.
  EXPECT_FALSE(reader.Overrun());
}

TEST_F(ProgramResources, AboutBoxTemplateIsClassicWithItsSevenControls) {
  const std::vector<BYTE> bytes = Resource(MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(100));
  ASSERT_FALSE(bytes.empty());
  CTemplateReader reader(bytes.data(), bytes.size());
  // A classic template has no version words or help id: it begins with the style, followed by the
  // extended style. Its font has a size and a name but no weight or character set, and each
  // control below also gives its style before its extended style.
  EXPECT_EQ(0x80C800C0u, reader.Dword());
  EXPECT_EQ(0u, reader.Dword());
  const WORD count = reader.Word();
  for (short expected : {0, 0, 270, 131}) EXPECT_EQ(expected, static_cast<short>(reader.Word()));
  EXPECT_EQ("", reader.SzOrOrdinal());
  EXPECT_EQ("", reader.SzOrOrdinal());
  EXPECT_EQ("About Pandrel Part 3", reader.SzOrOrdinal());
  EXPECT_EQ(8u, reader.Word());
  EXPECT_EQ("MS Sans Serif", reader.SzOrOrdinal());

  // The texts of our own wording are checked for presence only.
  const ControlRow rows[] = {
      {0xFFFF, "#130", "#128", 11, 14, 20, 20, 0x50800203},
      {0xFFFF, "#130", "Pandrel  Part 3  Version 1.0", 40, 13, 119, 8, 0x50020080},
      {0xFFFF, "#130", "*", 40, 27, 165, 8, 0x50020000},
      {0xFFFF, "#130", "*", 40, 71, 165, 32, 0x50020000},
      {1000, "#130", "*", 90, 113, 90, 8, 0x50020200},
      {IDOK, "#128", "OK", 209, 9, 50, 14, 0x50030001},
      {0xFFFF, "#130", "*", 40, 41, 165, 24, 0x50020000},
  };
  ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), count);
  for (const ControlRow& row : rows) {
    SCOPED_TRACE(row.text);
    reader.AlignDword();
    EXPECT_EQ(row.style, reader.Dword());
    EXPECT_EQ(0u, reader.Dword());
    EXPECT_EQ(row.x, static_cast<short>(reader.Word()));
    EXPECT_EQ(row.y, static_cast<short>(reader.Word()));
    EXPECT_EQ(row.cx, static_cast<short>(reader.Word()));
    EXPECT_EQ(row.cy, static_cast<short>(reader.Word()));
    // Only 16 bits here, and Word is unsigned, so a control without an id reads as 65535, written
    // 0xFFFF in the rows.
    EXPECT_EQ(row.id, static_cast<int>(reader.Word()));
    EXPECT_EQ(row.windowClass, reader.SzOrOrdinal());
    const std::string text = reader.SzOrOrdinal();
    if (row.text == "*")
      EXPECT_FALSE(text.empty());
    else
      EXPECT_EQ(row.text, text);
    EXPECT_EQ(0u, reader.Word());
  }
  EXPECT_FALSE(reader.Overrun());
}

TEST_F(ProgramResources, ComboBoxDataAddsPrefixSuffixAnywhere) {
  const std::vector<BYTE> bytes = Resource(MAKEINTRESOURCEW(240), MAKEINTRESOURCEW(102));
  const BYTE expected[] = {0xF3, 0x03, 0x03, 0x04, 7,    0,    0,    0,    'P', 'r', 'e', 'f', 'i',
                           'x',  0,    0xF3, 0x03, 0x03, 0x04, 7,    0,    0,   0,   'S', 'u', 'f',
                           'f',  'i',  'x',  0,    0xF3, 0x03, 0x03, 0x04, 9,   0,   0,   0,   'A',
                           'n',  'y',  'w',  'h',  'e',  'r',  'e',  0,    0,   0};
  // Compares the whole resource, length included. A missing resource comes back empty and fails
  // here too, so no separate check is needed.
  EXPECT_EQ(std::vector<BYTE>(expected, expected + sizeof(expected)), bytes);
}

TEST_F(ProgramResources, MenuStringsAndIcon) {
  HMENU menu = LoadMenuW(s_module, MAKEINTRESOURCEW(129));
  ASSERT_NE(nullptr, menu);
  // The commands are in the first submenu; the items of the bar itself are not looked at.
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_NE(nullptr, popup);
  const struct {
    UINT id;
    const char* text;
  } items[] = {{57642, "&Select All"}, {57634, "&Copy"}, {57632, "C&lear"}};
  ASSERT_EQ(3, GetMenuItemCount(popup));
  for (int i = 0; i < 3; ++i) {
    char text[32] = {0};
    GetMenuStringA(popup, i, text, sizeof(text), MF_BYPOSITION);
    EXPECT_EQ(items[i].id, GetMenuItemID(popup, i));
    EXPECT_STREQ(items[i].text, text);
    EXPECT_EQ(0u, GetMenuState(popup, i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
  }
  // A loaded menu that belongs to no window must be destroyed by its user; its popup goes with it.
  DestroyMenu(menu);

  char text[256] = {0};
  // Strings are stored in blocks of 16, so ids 101 and 103 both lie in block 7 (ids 96 to 111),
  // the "6/7/1033" of the resource list.
  ASSERT_GT(LoadStringA(s_module, 101, text, sizeof(text)), 0);
  EXPECT_STREQ("&About Pandrel Part 3...", text);
  ASSERT_GT(LoadStringA(s_module, 103, text, sizeof(text)), 0);
  const std::string url = text;
  EXPECT_EQ(0u, url.find("mailto:"));
  EXPECT_NE(std::string::npos, url.find("?subject="));

  const std::vector<BYTE> group = Resource(MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(128));
  // A 6-byte header and one 14-byte entry per image, so 20 bytes mean exactly one image. The fixed
  // offsets used below depend on this size.
  ASSERT_EQ(6u + 14u, group.size());
  EXPECT_EQ(1, group[4]);   // one image
  EXPECT_EQ(32, group[6]);  // 32 x 32
  EXPECT_EQ(32, group[7]);
  EXPECT_EQ(16, group[8]);  // 16 colours
  EXPECT_EQ(4, group[12]);  // 4 bits per pixel
  // The image's size in bytes, low byte first: a 40-byte header, 16 palette entries of 4 bytes
  // (64), 32 x 32 pixels at 4 bits (512) and a 1-bit mask (128) make 744.
  EXPECT_EQ(744, group[14] | group[15] << 8);
  EXPECT_EQ(1, group[18] | group[19] << 8);  // RT_ICON id 1
  const std::vector<BYTE> image = Resource(MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(1));
  ASSERT_EQ(744u, image.size());
  BITMAPINFOHEADER header;
  // Copied out instead of cast, so the header does not depend on the alignment of the byte buffer.
  std::memcpy(&header, image.data(), sizeof(header));
  EXPECT_EQ(40u, header.biSize);
  EXPECT_EQ(32, header.biWidth);
  EXPECT_EQ(64, header.biHeight);  // colour and mask rows
  EXPECT_EQ(4, header.biBitCount);
}

// Looks a key up in the string table for language 0x0409 and code page 0x04B0, the pair the
// Translation entry is checked for below. A key that is absent gives "<missing>", which also fails
// the searches for '@' and "http". The value points into the block and is copied on return.
std::string VersionString(const std::vector<BYTE>& block, const char* key) {
  const std::string path = std::string("\\StringFileInfo\\040904B0\\") + key;
  char* value = NULL;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
      value == NULL)
    return "<missing>";
  return value;
}

TEST_F(ProgramResources, VersionInformationNamesTheProgramInItsOrder) {
  const std::wstring path = ProgramPath();
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = NULL;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(0x00010000u, fixed->dwFileVersionMS);
  EXPECT_EQ(0x00000001u, fixed->dwFileVersionLS);
  EXPECT_EQ(0x00010000u, fixed->dwProductVersionMS);
  EXPECT_EQ(0x00000001u, fixed->dwProductVersionLS);
  EXPECT_EQ(0x3Fu, fixed->dwFileFlagsMask);
  EXPECT_EQ(0u, fixed->dwFileFlags);
  EXPECT_EQ(static_cast<DWORD>(VOS__WINDOWS32), fixed->dwFileOS);
  EXPECT_EQ(static_cast<DWORD>(VFT_APP), fixed->dwFileType);

  EXPECT_EQ("PandrelPt3", VersionString(block, "FileDescription"));
  EXPECT_EQ("1, 0, 0, 1", VersionString(block, "FileVersion"));
  EXPECT_EQ("PandrelPt3.exe", VersionString(block, "OriginalFilename"));
  EXPECT_EQ("PandrelPt3", VersionString(block, "ProductName"));
  EXPECT_EQ("1, 0, 0, 1", VersionString(block, "ProductVersion"));
  EXPECT_NE(std::string::npos, VersionString(block, "E-mail").find('@'));
  EXPECT_EQ(0u, VersionString(block, "Article").find("http"));
  EXPECT_NE("<missing>", VersionString(block, "LegalCopyright"));

  WORD* translation = NULL;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  // Four bytes are one language and code page pair, so this also rules out a second translation.
  ASSERT_EQ(4u, length);
  EXPECT_EQ(0x0409, translation[0]);
  EXPECT_EQ(0x04B0, translation[1]);

  // The keys stand in this order in the string block.
  const std::vector<BYTE> raw = Resource(MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1));
  size_t previous = 0;
  for (const char* key : {"E-mail", "Article", "FileDescription", "FileVersion", "LegalCopyright",
                          "OriginalFilename", "ProductName", "ProductVersion"}) {
    // The resource stores its keys as UTF-16, so each ASCII character is followed by a zero byte.
    // The string keeps its own length, so the embedded zeros take part in the search.
    std::string wide;
    for (const char* p = key; *p != '\0'; ++p) {
      wide += *p;
      wide += '\0';
    }
    const size_t at = std::string(raw.begin(), raw.end()).find(wide);
    // Must come before the order check: npos is the largest size_t, so a missing key would
    // otherwise pass as standing after the previous one.
    ASSERT_NE(std::string::npos, at) << key;
    EXPECT_GT(at, previous) << key;
    previous = at;
  }
}

// The system loads the common controls of the processor the manifest names:
// a 64-bit program that asks for the x86 ones gets none and does not start.
#ifdef _WIN64
const char kManifestProcessor[] = "processorArchitecture=\"amd64\"";
// Searched for as well, so that a manifest naming both processors fails. The search is
// case-sensitive, so the spelling must match the manifest's.
const char kOtherProcessor[] = "processorArchitecture=\"X86\"";
#else
const char kManifestProcessor[] = "processorArchitecture=\"X86\"";
const char kOtherProcessor[] = "processorArchitecture=\"amd64\"";
#endif

TEST_F(ProgramResources, ManifestAsksForCommonControlsSix) {
  const std::vector<BYTE> bytes = Resource(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
  // The manifest is searched as plain text, not parsed: each part must occur somewhere, in
  // whatever order. A missing resource gives an empty string, and every part is then reported.
  const std::string manifest(bytes.begin(), bytes.end());
  for (const char* part :
       {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", "manifestVersion=\"1.0\"",
        "version=\"1.0.0.0\"", "name=\"Microsoft.Windows.atest\"",
        "<description>description</description>", "name=\"Microsoft.Windows.Common-Controls\"",
        "version=\"6.0.0.0\"", kManifestProcessor, "publicKeyToken=\"6595b64144ccf1df\"",
        "language=\"*\"", "type=\"win32\""})
    EXPECT_NE(std::string::npos, manifest.find(part)) << part;
  EXPECT_EQ(std::string::npos, manifest.find(kOtherProcessor));
}

}  // namespace
