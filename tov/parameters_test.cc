/*
 * Runs the parameter file code against a fake file system, with no real disk. Most tests hand
 * bytes to the fixture's Read, which stores, opens and parses them, and then check the entries,
 * the warnings or the failure raised. Warnings and failure texts are compared whole, so a change
 * of wording in the code must be made here too.
 */
#include "tov/parameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "tests/fakes/expect_raises.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs::tov {
namespace {

// GoogleTest builds a new fixture for each test, so no test sees a file that another one left.
class ParametersTest : public ::testing::Test {
 protected:
  // Can be called repeatedly within a test: each call stores its bytes under the same name and
  // reads them through a new Files.
  Parameters Read(const std::string& bytes) {
    file_system_.Put("tov.prm", bytes);
    Files files(file_system_);
    OpenParameterFile(files);
    return ReadParameterEntries(files);
  }

  // Outlives the Files made in a test, so what was written can still be looked at afterwards.
  FakeFileSystem file_system_;
};

TEST_F(ParametersTest, WritesTheFortyFiveByteDefaultFile) {
  Files files(file_system_);
  WriteDefaultParameterFile(files);
  EXPECT_EQ("USERS\r\nBULLET7\r\nBBS User's Directory\r\n5\r\n10\r\n",
            file_system_.Contents("tov.prm"));
  // With the two bytes of each line end: 7 + 9 + 22 + 3 + 4 = 45.
  EXPECT_EQ(45u, file_system_.Contents("tov.prm").size());
}

TEST_F(ParametersTest, ReadsTheDefaultFile) {
  const Parameters parameters = Read("USERS\r\nBULLET7\r\nBBS User's Directory\r\n5\r\n10\r\n");
  EXPECT_EQ("USERS", parameters.user_file);
  EXPECT_EQ("BULLET7", parameters.bulletin_file);
  EXPECT_EQ("BBS User's Directory", parameters.title);
  EXPECT_EQ(5, parameters.levels.minimum);
  EXPECT_EQ(10, parameters.levels.sysop);
}

TEST_F(ParametersTest, TakesLinesWholeAndNumbersAsFields) {
  struct Case {
    std::string bytes;
    std::string title;
    float minimum;
    float sysop;
  };
  // The title keeps its blanks, quotes and comma, while a comma, a blank or a line end closes a
  // number. In "5 WORD" the minimum is 5 and WORD is already the SYSOP level, read as 0, so the 99
  // is not reached. An empty fourth line is an empty field: the minimum is 0 and the SYSOP level
  // 7. Text after the fifth entry is ignored.
  const Case cases[] = {
      {"U\r\nB\r\n  \"Board\", too  \r\n5,10\r\n", "  \"Board\", too  ", 5, 10},
      {"U\r\nB\r\n\r\n5 WORD\r\n99\r\n", "", 5, 0},
      {"U\r\nB\r\nT\r\n\r\n7\r\n8\r\n", "T", 0, 7},
      {"U\r\nB\r\nT\r\nfive\r\n10\r\nignored\r\n", "T", 0, 10},
  };
  for (const Case& c : cases) {
    const Parameters parameters = Read(c.bytes);
    EXPECT_EQ(c.title, parameters.title) << c.bytes;
    EXPECT_EQ(c.minimum, parameters.levels.minimum) << c.bytes;
    EXPECT_EQ(c.sysop, parameters.levels.sysop) << c.bytes;
  }
}

// A level whose text is no plain number, or a SYSOP level below the minimum,
// is read as the rules read it, and warned of.
TEST_F(ParametersTest, WarnsOfLevelsThatAreNoPlainNumbersOrBelowTheMinimum) {
  struct Case {
    std::string levels;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"5\r\n10\r\n", {}},
      {"5,10\r\n", {}},
      {" 5 10\n", {}},
      {"&HA\r\n1E1\r\n", {}},
      {"10\r\n10\r\n", {}},
      {"five\r\n10\r\n", {"tov.prm, line 4: minimum level 'five' is not a number; taken as 0"}},
      {"5\r\n10abc\r\n", {"tov.prm, line 5: SYSOP level '10abc' is not a number; taken as 10"}},
      {"\n10\n", {"tov.prm, line 4: minimum level '' is not a number; taken as 0"}},
      {"5,x\x01\r\n",
       {"tov.prm, line 4: SYSOP level 'x\\x01' is not a number; taken as 0",
        "tov.prm: SYSOP level 0 is below the minimum level 5; SYSOP records count as "
        "low-security"}},
      {"10\r\n2.5\r\n",
       {"tov.prm: SYSOP level 2.5 is below the minimum level 10; SYSOP records count as "
        "low-security"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.warnings, Read("U\r\nB\r\nT\r\n" + c.levels).warnings) << c.levels;
  }
}

// A file that ends early names the line and the entry it lacks; any other
// failure of a read names the entry.
TEST_F(ParametersTest, AFileEndingEarlyNamesTheLineAndTheMissingEntry) {
  struct Case {
    std::string bytes;
    ErrorNumber number;
    std::string told;
  };
  const Case cases[] = {
      {"", ErrorNumber::kInputPastEndOfFile,
       "error 62: Input past end of file (tov.prm, line 1: no user file name)"},
      {"USERS\n", ErrorNumber::kInputPastEndOfFile,
       "error 62: Input past end of file (tov.prm, line 2: no bulletin file name)"},
      {"USERS\r\nBULLET7\r\nTitle\r\n", ErrorNumber::kInputPastEndOfFile,
       "error 62: Input past end of file (tov.prm, line 4: no minimum security level)"},
      {"U\nB\nT\n5\n", ErrorNumber::kInputPastEndOfFile,
       "error 62: Input past end of file (tov.prm, line 5: no SYSOP level)"},
      {"U\nB\nT\n5 ", ErrorNumber::kInputPastEndOfFile,
       "error 62: Input past end of file (tov.prm, line 4: no SYSOP level)"},
      {"U\nB\nT\n5\n1E39\n", ErrorNumber::kOverflow,
       "error 6: Overflow (tov.prm, line 5: the SYSOP level)"},
      {"U\nB\n" + std::string(40'000, 'x') + "\n5\n10\n", ErrorNumber::kIllegalFunctionCall,
       "error 5: Illegal function call (tov.prm, line 3: the bulletin title)"},
  };
  for (const Case& c : cases) {
    // Cut to 20 bytes, so that the 40,000-byte title does not fill the test log.
    SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 20)));
    try {
      Read(c.bytes);
      // Reached when Read returns normally; without it a case that raises nothing would pass.
      ADD_FAILURE() << "nothing raised";
    } catch (const Failure& failure) {
      EXPECT_EQ(AsInt(c.number), AsInt(failure.number()));
      EXPECT_EQ(c.told, FailureText(failure));
    }
  }
}

// A byte-order mark is passed over; the title, and only the title, is made
// code page 437 when it is UTF-8.
TEST_F(ParametersTest, TakesAUtf8FileWithItsByteOrderMark) {
  // The same UTF-8 letter, C3 BC, stands in the user file name and in the title. The name keeps
  // both bytes, since it has to match a file's name, while the title gets the single byte 81. The
  // double line E2 95 90 likewise becomes CD.
  const Parameters parameters =
      Read("\xEF\xBB\xBFUSERS\xC3\xBC\nBULLET7\nM\xC3\xBCller's Board \xE2\x95\x90\n5\n10\n");
  EXPECT_EQ("USERS\xC3\xBC", parameters.user_file);
  EXPECT_EQ("BULLET7", parameters.bulletin_file);
  EXPECT_EQ("M\x81ller's Board \xCD", parameters.title);
  // A lone 81 is not valid UTF-8, so the title is left alone and not converted a second time.
  EXPECT_EQ("Z\x81rich", Read("U\nB\nZ\x81rich\n5\n10\n").title);  // code page 437 as it is
}

TEST_F(ParametersTest, ATitleCharacterWithoutACodePage437FormIsNamed) {
  try {
    Read("U\nB\nThe \xE2\x82\xAC Board\n5\n10\n");
    ADD_FAILURE() << "nothing raised";
  } catch (const Failure& failure) {
    EXPECT_EQ(
        "error 5: Illegal function call (tov.prm, line 3: '\xE2\x82\xAC' (U+20AC) in the bulletin "
        "title has no code page 437 form)",
        FailureText(failure));
  }
}

TEST_F(ParametersTest, AnEmptyFileNameIsPlacedOnItsLine) {
  // Filled by hand, as PlaceEmptyName looks at nothing but the two names.
  Parameters parameters;
  parameters.bulletin_file = "BULLET7";
  // A number alone, with neither file nor detail, is the form PlaceEmptyName acts on. It is a
  // named variable because the function changes its argument through a reference.
  Failure empty_name(ErrorNumber::kBadFileNameOrNumber);
  EXPECT_EQ("error 52: Bad file name or number (tov.prm, line 1: no user file name)",
            FailureText(PlaceEmptyName(empty_name, parameters)));
  parameters.user_file = "USERS";
  parameters.bulletin_file = "";
  Failure second(ErrorNumber::kBadFileNameOrNumber);
  EXPECT_EQ("error 52: Bad file name or number (tov.prm, line 2: no bulletin file name)",
            FailureText(PlaceEmptyName(second, parameters)));
  // The bulletin name is still empty here, yet the failure names a file, X, and so must come back
  // unchanged.
  Failure other(ErrorNumber::kBadFileNameOrNumber, "X");
  EXPECT_EQ("error 52: Bad file name or number (X)",
            FailureText(PlaceEmptyName(other, parameters)));
}

// Nothing is stored first, so the opening itself must raise, before any entry is read.
TEST_F(ParametersTest, MissingFileIsNotFound) {
  Files files(file_system_);
  EXPECT_RAISES(ErrorNumber::kFileNotFound, OpenParameterFile(files));
}

}  // namespace
}  // namespace bbs::tov
