// The city updater run as a program in a scratch directory, its files
// compared byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

// Each fixture test lays down a parameter file, usually a user file and a session file of
// "name,city" lines, runs morvane, then checks exit status, standard error, the log and the user
// file. The fixture's setup writes the parameter file first, so a test needing other parameters
// overwrites or removes it before the run. Expected user files are built from the input records by
// swapping in the new city, so a stray change to another byte fails the comparison. Status 0 goes
// with a consumed session file; the failing runs that had one leave it in place.
constexpr char kUserFile[] = "USERS";

// Works on a copy of the record and keeps its length, because the city is first cut or
// blank-padded to exactly kCityWidth. The case is left alone, so callers pass the upper-case form
// the program stores.
std::string WithCity(std::string record, const std::string& city) {
  std::string padded = city.substr(0, kCityWidth);
  padded.resize(kCityWidth, ' ');
  return record.replace(kCityOffset, kCityWidth, padded);
}

class MorvaneTest : public ::testing::Test {
 protected:
  // The first field names the user file, the second is the default city that a "*" entry in the
  // session file stands for.
  void SetUp() override { dir_.Write("morvane.prm", Lines({kUserFile, "Northwick"})); }

  // The clock is frozen because log entries end with the date and time; without that no log could
  // be compared as a whole. The default shows up in logs as "12-20-1989 at 10:15:07".
  RunResult Run(const std::string& frozen_time = "1989-12-20 10:15:07") {
    RunOptions options;
    options.frozen_time = frozen_time;
    return RunProgram("morvane", dir_.path(), options);
  }
  std::string Log() const { return dir_.Read("morvane.log"); }

  ScratchDir dir_;
};

// Two runs share one directory, so the log must hold both entries in order, the second appended to
// the first.
TEST_F(MorvaneTest, LogOfAChangeANotFoundAndAMissingSessionFile) {
  const std::string users = MakeRecord("JOHN SAMPLE", 10, "NORTHWICK", 'j');
  dir_.Write(kUserFile, users);
  dir_.Write("morvane.dat", Lines({"john sample,Greenvale", "mary example,*"}));

  const RunResult first = Run("1989-12-20 02:01:37");
  EXPECT_EQ(0, first.exit_status) << first.err;
  // A completed run removes its session file, and this removal is what makes the second run below
  // fail.
  EXPECT_FALSE(dir_.Exists("morvane.dat"));
  EXPECT_EQ(WithCity(users, "GREENVALE"), dir_.Read(kUserFile));

  const RunResult second = Run("1989-12-21 02:00:04");
  EXPECT_EQ(1, second.exit_status);
  EXPECT_EQ("morvane: morvane.dat not found; see morvane.log\n", second.err);

  EXPECT_EQ(Lines({"     JOHN SAMPLE's city changed from NORTHWICK to GREENVALE",
                   "     No name match found for MARY EXAMPLE",
                   " 1 city entries changed and 1 were not located on 12-20-1989 at 02:01:37", " ",
                   "Session data file (MORVANE.DAT) not found on 12-21-1989 at 02:00:04", " "}),
            Log());
  EXPECT_EQ(WithCity(users, "GREENVALE"), dir_.Read(kUserFile));
}

// Matching is on the whole 31-byte name field after upper-casing; the first
// matching record wins; later entries see earlier changes; a short last
// record is never examined; only bytes 63-86 of a matched record change.
TEST_F(MorvaneTest, ChangesOnlyTheCityOfTheFirstMatchingRecord) {
  // Exactly 31 characters, 26 letters plus ABCDE, so it fills the name field with no padding left.
  const std::string name31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE";
  const std::vector<std::string> records = {
      MakeRecord("ALICE BROWN", 20, "OLDTOWN", 'a'),
      MakeRecord("John Sample", 20, "LOWERFORD", '\0'),
      MakeRecord("JOHN SAMPLE", -1, "NORTHWICK", '\x1a'),
      MakeRecord(name31, 32767, "X", '\xff'),
      MakeRecord("JOHN SAMPLE", 5, "TWINHAM", 'e'),
  };
  // Carol's name is complete in these 100 bytes, so the entry for her can fail only because the
  // record is cut short.
  const std::string short_record = MakeRecord("CAROL WHITE", 5, "EASTFIELD", 'c').substr(0, 100);
  std::string users;
  for (const std::string& record : records) users += record;
  dir_.Write(kUserFile, users + short_record);
  // Quoting keeps the leading blanks of the default city while the trailing one is dropped, giving
  // "  DEFAULT CITY" below. Both fields stand on one line here, against one per line in SetUp.
  dir_.Write("morvane.prm", Lines({std::string(kUserFile) + ",\"  default city \""}));
  // The third entry is name31 plus an F, 32 characters: were it cut to the field width before
  // comparing, it would wrongly match. The last entry shows that unquoted blanks around a name or
  // city are trimmed.
  dir_.Write("morvane.dat",
             Lines({"john Sample,Greenvale", name31 + ",*", "abcdefghijklmnopqrstuvwxyzabcdeF,Lost",
                    "carol white,Eastby", "JOHN SAMPLE,a city name that is far too long",
                    "  alice brown  ,  Southby  "}));

  const RunResult result = Run();
  ASSERT_EQ(0, result.exit_status) << result.err;

  // The fifth entry reports GREENVALE as the old city, which the first entry wrote. The log gives
  // the long city in full, though the record has room for only part of it.
  EXPECT_EQ(
      Lines({"     JOHN SAMPLE's city changed from NORTHWICK to GREENVALE",
             "     ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE's city changed from X to   DEFAULT CITY",
             "     No name match found for ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF",
             "     No name match found for CAROL WHITE",
             "     JOHN SAMPLE's city changed from GREENVALE to A CITY NAME THAT IS FAR TOO LONG",
             "     ALICE BROWN's city changed from OLDTOWN to SOUTHBY",
             " 4 city entries changed and 2 were not located on 12-20-1989 at 10:15:07", " "}),
      Log());
  // The mixed-case "John Sample" in records[1] stays as it was, since only the entry's name is
  // upper-cased, not the stored one. The long city is cut to 24 characters, ending in the blank
  // after FAR, and the incomplete last record survives at the end of the file.
  EXPECT_EQ(WithCity(records[0], "SOUTHBY") + records[1] +
                WithCity(records[2], "A CITY NAME THAT IS FAR ") +
                WithCity(records[3], "  DEFAULT CITY") + records[4] + short_record,
            dir_.Read(kUserFile));
  EXPECT_FALSE(dir_.Exists("morvane.dat"));
}

// An empty user file is a warning, not a failure: the entries are counted as not located, the
// status is 0 and the session file is still used up.
TEST_F(MorvaneTest, EmptyUserFileFindsNoEntry) {
  dir_.Write(kUserFile, "");
  dir_.Write("morvane.dat", Lines({"john sample,Greenvale", "mary example,*"}));
  const RunResult result = Run();

  EXPECT_EQ(0, result.exit_status) << result.err;
  EXPECT_EQ("morvane: user file USERS is empty; no name can be found in it\n", result.err);
  EXPECT_EQ("", dir_.Read(kUserFile));
  EXPECT_FALSE(dir_.Exists("morvane.dat"));
  EXPECT_EQ(
      Lines({"     No name match found for JOHN SAMPLE",
             "     No name match found for MARY EXAMPLE",
             " 0 city entries changed and 2 were not located on 12-20-1989 at 10:15:07", " "}),
      Log());
}

TEST_F(MorvaneTest, MissingParameterFileIsLoggedAndNothingElseIsTouched) {
  std::filesystem::remove(dir_ / "morvane.prm");
  dir_.Write("morvane.dat", Lines({"john sample,Greenvale"}));

  const RunResult result = Run();

  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ("morvane: morvane.prm not found; see morvane.log\n", result.err);
  EXPECT_EQ(Lines({"Parameter file (MORVANE.PRM) not found on 12-20-1989 at 10:15:07", " "}),
            Log());
  // The user file was never created by the test, so this also shows that the run does not create
  // one.
  EXPECT_FALSE(dir_.Exists(kUserFile));
  EXPECT_EQ(Lines({"john sample,Greenvale"}), dir_.Read("morvane.dat"));
}

TEST_F(MorvaneTest, MissingSessionFileLeavesUserFileAlone) {
  const std::string users = MakeRecord("JOHN SAMPLE", 10, "NORTHWICK", 'j');
  dir_.Write(kUserFile, users);

  const RunResult result = Run();

  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ(Lines({"Session data file (MORVANE.DAT) not found on 12-20-1989 at 10:15:07", " "}),
            Log());
  EXPECT_EQ(users, dir_.Read(kUserFile));
}

// How the session data file ends: the end of the file or its mark after the
// last entry ends the run normally; a read that finds no field left is
// error 62, and the entries before it keep their changes.
TEST_F(MorvaneTest, SessionFileEndings) {
  struct Case {
    std::string session;
    std::vector<std::string> log;
    std::string place = {};  // of error 62, as standard error tells it
  };
  const std::string change = "     JOHN SAMPLE's city changed from NORTHWICK to GREENVALE";
  const std::string summary =
      " 1 city entries changed and 0 were not located on 12-20-1989 at 10:15:07";
  const std::string error62 = "Untrapped error number 62 encountered on 12-20-1989 at 10:15:07";
  const Case cases[] = {
      {"john sample,Greenvale\r\n", {change, summary, " "}},
      {"john sample,Greenvale", {change, summary, " "}},
      {"john sample,Greenvale\r\n\x1a"
       "ignored,Town\r\n",
       {change, summary, " "}},
      {"", {error62, " "}, "line 1: no name"},
      {"\x1a", {error62, " "}, "line 1: no name"},
      {"john sample,Greenvale\r\n\r\n", {change, error62, " "}, "line 2: no city"},
      {"john sample,Greenvale\r\nmary example\r\n", {change, error62, " "}, "line 2: no city"},
  };
  const std::string users = MakeRecord("JOHN SAMPLE", 10, "NORTHWICK", 'j');
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.session));
    // Each case needs a directory of its own, as the log is appended to and USERS is changed.
    // SetUp filled only dir_, so the parameter file is written again.
    ScratchDir dir;
    dir.Write("morvane.prm", Lines({kUserFile, "Northwick"}));
    dir.Write(kUserFile, users);
    dir.Write("morvane.dat", c.session);

    const RunResult result = RunProgram("morvane", dir.path());

    EXPECT_EQ(Lines(c.log), dir.Read("morvane.log"));
    // Relies on the change line, where a case has one, being the first of its log.
    const bool changed = c.log.front() == change;
    EXPECT_EQ(changed ? WithCity(users, "GREENVALE") : users, dir.Read(kUserFile));
    // Each expected log closes with the " " line, so the outcome is the one before it. For
    // {change, error62, " "} that is index 1, for {error62, " "} index 0. A new case must keep
    // this shape.
    const bool failed = c.log[c.log.size() - 2] == error62;
    EXPECT_EQ(failed ? 1 : 0, result.exit_status);
    EXPECT_EQ(failed, dir.Exists("morvane.dat"));
    if (failed) {
      EXPECT_EQ(c.session, dir.Read("morvane.dat"));
      EXPECT_EQ("morvane: untrapped error 62: Input past end of file (morvane.dat, " + c.place +
                    "); see morvane.log\n",
                result.err);
    }
  }
}

// The new entry must start where the old mark stood. Left in place, the mark would sit in the
// middle of the log and end it early for programs that stop reading there.
TEST_F(MorvaneTest, AppendingReplacesTheEndOfFileMarkOfTheLog) {
  dir_.Write(kUserFile, "");
  dir_.Write("morvane.log", "earlier line\r\n\x1a");
  dir_.Write("morvane.dat", Lines({"nobody here,Town"}));

  const RunResult result = Run();
  ASSERT_EQ(0, result.exit_status) << result.err;

  EXPECT_EQ(
      Lines({"earlier line", "     No name match found for NOBODY HERE",
             " 0 city entries changed and 1 were not located on 12-20-1989 at 10:15:07", " "}),
      Log());
}

TEST_F(MorvaneTest, EndOfFileMarkInTheUserFileNeverReachesTheLog) {
  // The mark sits inside the stored city, which the log quotes as the old value; it is logged as a
  // blank, giving "NORTH WICK".
  const std::string users = MakeRecord("JOHN SAMPLE", 10, "NORTH\x1aWICK", 'j');
  dir_.Write(kUserFile, users);
  dir_.Write("morvane.dat", Lines({"john sample,Greenvale", "john sample,Eastby"}));

  ASSERT_EQ(0, Run().exit_status);

  EXPECT_EQ(
      Lines({"     JOHN SAMPLE's city changed from NORTH WICK to GREENVALE",
             "     JOHN SAMPLE's city changed from GREENVALE to EASTBY",
             " 2 city entries changed and 0 were not located on 12-20-1989 at 10:15:07", " "}),
      Log());
  EXPECT_EQ(std::string::npos, Log().find('\x1a'));
  EXPECT_EQ(WithCity(users, "EASTBY"), dir_.Read(kUserFile));
}

// A user file that may only be read opens read-only; its first rewrite fails
// and is not logged as a change.
TEST_F(MorvaneTest, FailedRewriteIsNotLoggedAsAChange) {
  // Root is not held back by file modes, so the read-only file below would still be writable
  // without the switch to nobody.
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs setpriv to run as the user nobody";
  const std::string users = MakeRecord("JOHN SAMPLE", 10, "NORTHWICK", 'j');
  dir_.Write(kUserFile, users);
  chmod((dir_ / kUserFile).c_str(), 0444);
  // The entry without a match comes first to show that opening and reading the file work; only the
  // second entry needs a write and meets error 75.
  dir_.Write("morvane.dat", Lines({"mary example,Eastby", "john sample,Greenvale"}));

  RunOptions options;
  options.as_nobody = true;
  const RunResult result = RunProgram("morvane", dir_.path(), options);

  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ(Lines({"     No name match found for MARY EXAMPLE",
                   "Untrapped error number 75 encountered on 12-20-1989 at 10:15:07", " "}),
            Log());
  EXPECT_EQ(users, dir_.Read(kUserFile));
  EXPECT_TRUE(dir_.Exists("morvane.dat"));
  EXPECT_EQ("morvane: untrapped error 75: Path/File access error (USERS: " +
                SystemReason(Reason::kDenied) + "); see morvane.log\n",
            result.err);
}

// The trap cannot write its entry: the fatal error report ends the run.
TEST_F(MorvaneTest, UnwritableLogEndsWithTheFatalErrorReport) {
  // A directory under the log's name makes opening the log fail even for root. The user file is
  // empty, so the first thing to be logged is the entry not found.
  std::filesystem::create_directory(dir_ / "morvane.log");
  dir_.Write(kUserFile, "");
  dir_.Write("morvane.dat", Lines({"john sample,Greenvale"}));

  const RunResult result = Run();

  // Status 2 sets this apart from the errors that could be logged, which end with 1.
  EXPECT_EQ(2, result.exit_status);
  EXPECT_EQ(
      "morvane: user file USERS is empty; no name can be found in it\n"
      "morvane: Path/File access error in MORVANE (morvane.log: " +
          SystemReason(Reason::kIsADirectory) + ")\n",
      result.err);
  EXPECT_TRUE(dir_.Exists("morvane.dat"));
}

// Uses no fixture, because SetUp would put morvane.prm into the directory and the check for an
// empty one could not hold.
TEST(MorvaneInformationTest, HelpAndVersionTouchNoFile) {
  struct Case {
    std::string argument;
    std::string expected_start;
  };
  const Case cases[] = {
      {"--version", "morvane 1.3\nbbs-utilities 1.0.0\n"},
      {"--help", "Usage: morvane"},
      {"-h", "Usage: morvane"},
      {"/?", "Usage: morvane"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    ScratchDir dir;
    RunOptions options;
    options.arguments = {c.argument};
    const RunResult result = RunProgram("morvane", dir.path(), options);
    EXPECT_EQ(0, result.exit_status);
    // rfind with position 0 can match only at the start, so 0 means the output begins with the
    // expected text; what follows is not compared.
    EXPECT_EQ(0u, result.out.rfind(c.expected_start, 0)) << result.out;
    EXPECT_EQ("", result.err);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

}  // namespace
}  // namespace bbs::e2e
