// The files the operator writes by hand (tov.prm, morvane.prm, morvane.dat)
// read alike whether their lines end with a carriage return and line feed, a
// line feed alone, or a mix of the two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/user_records.h"

namespace bbs::e2e {
namespace {

// The city is cut or blank-filled to exactly kCityWidth before it goes in, so the record keeps its
// length and every byte outside the city field. The record must reach past kCityOffset, or replace
// throws.
std::string WithCity(std::string record, const std::string& city) {
  std::string padded = city.substr(0, kCityWidth);
  padded.resize(kCityWidth, ' ');
  return record.replace(kCityOffset, kCityWidth, padded);
}

// The bytes are both what the run is given as tov.prm and what must still be there afterwards; the
// label only marks a failing case.
struct FileCase {
  const char* what;
  std::string bytes;
};

// Parentheses matter: braces would make a string of two characters instead of 79 colons. An empty
// row is as wide, 1 + 38 + 1 + 38 + 1 = 79. Both must stay above kBulletin, which is built from
// them when the program starts.
const std::string kFrame(79, ':');
const std::string kEmptyRow = ":" + std::string(38, ' ') + ":" + std::string(38, ' ') + ":";
// The title keeps its blanks; CHEN and DIAZ are listed.
const std::string kBulletin =
    " \r\n" + kFrame + "\r\n" +
    ":                                 Our Users                                   :\r\n"
    ":            Current as of Wednesday, December 20, 1989 at 10:15              :\r\n" +
    kFrame + "\r\n" + kEmptyRow + "\r\n" +
    ": CHEN, LI - CINDERVALE, TX            : DIAZ, ROSA - DUNHOLLOW, PA           :\r\n" +
    kEmptyRow + "\r\n" + kFrame + "\r\n";

// Minimum security level 7 and SYSOP level 30: one user below, one SYSOP,
// two listed. Levels misread as 0 or as the defaults count otherwise.
TEST(LineEnds, TovReadsItsParameterFileWithAnyLineEnds) {
  if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  // Levels 29 and 6 sit just inside the SYSOP limit of 30 and just under the minimum of 7, so a
  // limit off by one changes the counts. DIAZ precedes CHEN here but follows her in the bulletin,
  // which shows that the list is sorted by last name.
  const std::string board = MakeRecord("ROSA DIAZ", 20, "DUNHOLLOW, PA") +
                            MakeRecord("BOARD SYSOP", 30, "HARBOUR LIGHTS, ME") +
                            MakeRecord("KIM NEWCOMER", 6, "KETTLE FALLS, WA") +
                            MakeRecord("LI CHEN", 29, "CINDERVALE, TX");
  // Each row spells the same five values, so one expected log and bulletin serve them all. A
  // carriage return alone ends a line too, a comma parts the two levels, and what follows the
  // end-of-file mark (MORE) is not read.
  const FileCase cases[] = {
      {"carriage return and line feed", "BOARD\r\nLIST.TXT\r\n Our Users \r\n7\r\n30\r\n"},
      {"line feed alone", "BOARD\nLIST.TXT\n Our Users \n7\n30\n"},
      {"mixed, trailing blanks, no last line end", "BOARD\r\nLIST.TXT\n Our Users \r\n7  \n30"},
      {"both levels on one line", "BOARD\nLIST.TXT\n Our Users \n7,30\n"},
      {"a carriage return alone among them", "BOARD\rLIST.TXT\n Our Users \r7\n30\r\n"},
      {"a line feed right before the end-of-file mark",
       "BOARD\nLIST.TXT\n Our Users \n7\n30\n\x1aMORE\n"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write("tov.prm", c.bytes);
    dir.Write("BOARD", board);

    const RunResult result = RunProgram("tov", dir.path());

    EXPECT_EQ(0, result.exit_status) << result.err;
    EXPECT_EQ("", result.err);
    EXPECT_EQ(
        "LIST.TXT created with 2 active users on 12-20-1989 at 10:15:07\r\n"
        "           1 SYSOP user(s) and 1 low security user(s) ignored\r\n",
        dir.Read("tov.log"));
    // A parameter file taken as unreadable or incomplete must not be replaced with defaults, so
    // its own line ends have to survive the run.
    EXPECT_EQ(c.bytes, dir.Read("tov.prm"));
    EXPECT_FALSE(dir.Exists("tmpuser2"));
    // A missing bulletin is compared as a text of its own, so it fails as a plain mismatch.
    EXPECT_EQ(kBulletin, dir.Exists("LIST.TXT") ? dir.Read("LIST.TXT") : "(no bulletin)");
  }
}

TEST(LineEnds, MorvaneReadsItsParameterAndSessionFilesWithAnyLineEnds) {
  struct Case {
    const char* what;
    std::string parameters;
    std::string session;
    // Decides three expectations together: the last log entry, the exit status and whether
    // morvane.dat is kept.
    bool error62;  // an empty line after the last entry, as with CR LF
  };
  // The city * stands for the second parameter, so MARY EXAMPLE gets NORTHWICK in every row. In
  // the row with the end-of-file mark, reading on would give JOHN SAMPLE the city LOST.
  const Case cases[] = {
      {"carriage return and line feed", "USERS\r\nNorthwick\r\n",
       "john sample,Greenvale\r\nmary example,*\r\n", false},
      {"line feed alone", "USERS\nNorthwick\n", "john sample,Greenvale\nmary example,*\n", false},
      {"mixed, blanks around the fields", "USERS\r\n Northwick \n",
       "  john sample , Greenvale  \r\nmary example,*  \n", false},
      {"quoted fields, no last line end", "\"USERS\"\n\"Northwick\"\n",
       "\"john sample\",\"Greenvale\"\n\"mary example\",*", false},
      {"one line of parameters, a line feed before the end-of-file mark", "USERS,Northwick\n",
       "john sample,Greenvale\nmary example,*\n\x1ajohn sample,Lost\n", false},
      {"an empty line after the last entry", "USERS\nNorthwick\n",
       "john sample,Greenvale\nmary example,*\n\n", true},
  };
  const std::string users = MakeRecord("JOHN SAMPLE", 10, "EASTBY", 'j') +
                            MakeRecord("MARY EXAMPLE", 20, "WESTFIELD", 'm');
  const std::string changed =
      WithCity(MakeRecord("JOHN SAMPLE", 10, "EASTBY", 'j'), "GREENVALE") +
      WithCity(MakeRecord("MARY EXAMPLE", 20, "WESTFIELD", 'm'), "NORTHWICK");
  const std::string changes =
      "     JOHN SAMPLE's city changed from EASTBY to GREENVALE\r\n"
      "     MARY EXAMPLE's city changed from WESTFIELD to NORTHWICK\r\n";
  const std::string summary =
      " 2 city entries changed and 0 were not located on 12-20-1989 at 10:15:07\r\n \r\n";
  const std::string error62 =
      "Untrapped error number 62 encountered on 12-20-1989 at 10:15:07\r\n \r\n";
  // A run rewrites USERS and may remove morvane.dat, so each case starts in a fresh directory.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write("morvane.prm", c.parameters);
    dir.Write("morvane.dat", c.session);
    dir.Write("USERS", users);

    const RunResult result = RunProgram("morvane", dir.path());

    // Holds for the error case too: both entries come before the empty line, and their changes and
    // log lines stay when error 62 then ends the run.
    EXPECT_EQ(changed, dir.Read("USERS"));
    EXPECT_EQ(changes + (c.error62 ? error62 : summary), dir.Read("morvane.log"));
    EXPECT_EQ(c.error62 ? 1 : 0, result.exit_status) << result.err;
    EXPECT_EQ(c.error62, dir.Exists("morvane.dat"));
  }
}

}  // namespace
}  // namespace bbs::e2e
