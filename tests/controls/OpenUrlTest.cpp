// OpenUrl and ReadDefaultRegValue against a registry of the test's own: the
// classes root of this process is pointed at a private key, where ".htm" is
// given a recording program as its browser.  The recorder writes the command
// line it was run with into a file, which the tests read back.
#include "controls/OpenUrl.h"

#include "tests/controls/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class OpenUrlTest : public ::testing::Test {
 protected:
  PrivateClassesRoot m_classes;
  UrlRecording m_record;
  // The recorder, quoted as a registered command names its program.
  const std::string m_strRecorder = "\"" + RecorderPath() + "\"";
};

struct FallbackCase {
  const char* pszName;
  const char* pszArguments;     // after the recorder in the registered command
  const char* pszRunArguments;  // after the recorder in the line that ran
};

// The URL goes after the command with its placeholder cut off: a quoted
// "%1" loses its opening quote too, a quoted one wins over an earlier bare
// one, and a command without any is run whole.
const FallbackCase s_aFallbackCases[] = {
    {"quoted placeholder", " \"%1\"", "  pandrel-none:page"},
    {"bare placeholder", " %1", "  pandrel-none:page"},
    {"no placeholder", "", " pandrel-none:page"},
    {"quoted after bare", " -a %1 -b \"%1\" -c", " -a %1 -b  pandrel-none:page"},
    {"first of two bare", " -x %1 -y %1", " -x  pandrel-none:page"},
    {"placeholder in word", " -u=%1", " -u= pandrel-none:page"},
};

TEST_F(OpenUrlTest, FallbackRunsRegisteredCommandCutAtPlaceholder) {
  for (const FallbackCase& c : s_aFallbackCases) {
    SCOPED_TRACE(c.pszName);
    m_record.Reset();
    m_classes.SetHtmCommand(m_strRecorder + c.pszArguments);
    EXPECT_GT(OpenUrl("pandrel-none:page", SW_SHOW, FALSE), 32);
    EXPECT_EQ(m_strRecorder + c.pszRunArguments, m_record.WaitForLine());
  }
}

TEST_F(OpenUrlTest, NewVerbFallsBackTheSameWay) {
  m_classes.SetHtmCommand(m_strRecorder + " \"%1\"");
  EXPECT_GT(OpenUrl("pandrel-none:new", SW_SHOW, TRUE), 32);
  EXPECT_EQ(m_strRecorder + "  pandrel-none:new", m_record.WaitForLine());
}

TEST_F(OpenUrlTest, ShellThatOpensTheUrlLeavesTheFallbackAlone) {
  m_classes.SetHtmCommand(m_strRecorder + " htm-fallback \"%1\"");
  m_classes.SetDefault("pandrel-rec", "URL:Pandrel recorder");
  m_classes.SetDefault("pandrel-rec\\shell\\open\\command", m_strRecorder + " shell \"%1\"");
  HKEY hKey = NULL;
  ASSERT_EQ(ERROR_SUCCESS,
            ::RegOpenKeyExA(HKEY_CLASSES_ROOT, "pandrel-rec", 0, KEY_SET_VALUE, &hKey));
  ::RegSetValueExA(hKey, "URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
  ::RegCloseKey(hKey);

  EXPECT_GT(OpenUrl("pandrel-rec:page", SW_SHOW, FALSE), 32);
  const std::string strLine = m_record.WaitForLine();
  EXPECT_NE(std::string::npos, strLine.find(" shell ")) << strLine;
  EXPECT_NE(std::string::npos, strLine.find("pandrel-rec:page")) << strLine;
}

TEST_F(OpenUrlTest, NothingToOpenCountsAsSuccess) {
  m_classes.SetHtmCommand(m_strRecorder);
  EXPECT_EQ(36, OpenUrl("", SW_SHOW, FALSE));
  EXPECT_EQ(36, OpenUrl(NULL, SW_SHOW, FALSE));
  EXPECT_FALSE(m_record.Exists());
}

TEST_F(OpenUrlTest, MissingRegistrationRunsNothing) {
  SCOPED_TRACE("no .htm key");
  EXPECT_LE(OpenUrl("pandrel-none:page", SW_SHOW, FALSE), 32);

  SCOPED_TRACE(".htm class without a command");
  m_classes.SetDefault(".htm", "PandrelTestPage");
  EXPECT_LE(OpenUrl("pandrel-none:page", SW_SHOW, FALSE), 32);
  EXPECT_FALSE(m_record.Exists());
}

TEST_F(OpenUrlTest, CommandLineFillsItsBufferExactlyButNoFurther) {
  // Recorder, padding and URL to exactly the 520 bytes with the NUL.
  const std::string strCommand = m_strRecorder + " " + std::string(250 - m_strRecorder.size(), 'p');
  const std::string strPrefix = "pandrel-none:";
  const std::string strFits =
      strPrefix + std::string(UrlCommandSize - 2 - strCommand.size() - strPrefix.size(), 'u');
  m_classes.SetHtmCommand(strCommand);

  EXPECT_GT(OpenUrl(strFits.c_str(), SW_SHOW, FALSE), 32);
  EXPECT_EQ(strCommand + " " + strFits, m_record.WaitForLine());

  m_record.Reset();
  EXPECT_LE(OpenUrl((strFits + "u").c_str(), SW_SHOW, FALSE), 32);
  EXPECT_FALSE(m_record.Exists());
}

// Registry values against the 260-byte buffer; the canary after it must stay.
struct RegValueCase {
  const char* pszName;
  size_t nLength;
  bool bWithNul;
  LONG lExpected;          // -1: success or ERROR_MORE_DATA, as the system reads it
  size_t nExpectedLength;  // of the text read; unused on failure
};

const RegValueCase s_aRegValueCases[] = {
    {"short value", 5, true, ERROR_SUCCESS, 5},
    {"value with its NUL fills the buffer", RegValueSize - 1, true, ERROR_SUCCESS,
     RegValueSize - 1},
    {"value without NUL", 20, false, ERROR_SUCCESS, 20},
    // Read whole by some systems, cut to stay terminated; Wine refuses it.
    {"value without NUL fills the buffer", RegValueSize, false, -1, RegValueSize - 1},
    {"value too long", RegValueSize, true, ERROR_MORE_DATA, 0},
};

TEST_F(OpenUrlTest, ReadDefaultRegValueStaysInsideAndTerminates) {
  for (const RegValueCase& c : s_aRegValueCases) {
    SCOPED_TRACE(c.pszName);
    const std::string strValue(c.nLength, 'v');
    m_classes.SetDefault("PandrelValue", strValue, c.bWithNul);

    char szOut[RegValueSize + 8];
    memset(szOut, '#', sizeof(szOut));
    const LONG lResult = ReadDefaultRegValue(HKEY_CLASSES_ROOT, "PandrelValue", szOut);
    if (c.lExpected == -1)
      EXPECT_TRUE(lResult == ERROR_SUCCESS || lResult == ERROR_MORE_DATA) << lResult;
    else
      EXPECT_EQ(c.lExpected, lResult);
    EXPECT_EQ(std::string(8, '#'), std::string(szOut + RegValueSize, 8));
    if (lResult == ERROR_SUCCESS)
      EXPECT_EQ(strValue.substr(0, c.nExpectedLength), std::string(szOut));
    else
      EXPECT_EQ('#', szOut[0]);  // left unchanged
  }
}

TEST_F(OpenUrlTest, ReadDefaultRegValueOfMissingKeyLeavesTheBuffer) {
  char szOut[RegValueSize] = "unchanged";
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, ReadDefaultRegValue(HKEY_CLASSES_ROOT, "PandrelMissing", szOut));
  EXPECT_STREQ("unchanged", szOut);
}

}  // namespace
