// End-to-end runs of tov in scratch directories, the clock frozen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/tov_parameters.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

namespace fs = std::filesystem;

// The tests here fill a scratch directory with a user file and perhaps a tov.prm, run tov there
// with the clock frozen, and compare the files it leaves byte for byte. Run works in dir_, which
// lasts for one test, so several runs in a test see each other's log and bulletin. Tests that need
// a board per case, or a directory tov can't write to, call RunProgram themselves. SetUp skips
// everything when libfaketime is absent.
class TovTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  }

  // Without arguments there is no weekday gate, and the default clock is the Wednesday that the
  // expected stamps and log lines spell out. Changing that default means changing those texts too.
  RunResult Run(std::vector<std::string> arguments = {},
                std::string frozen_time = "1989-12-20 10:15:07") {
    RunOptions options;
    options.arguments = std::move(arguments);
    options.frozen_time = std::move(frozen_time);
    return RunProgram("tov", dir_.path(), options);
  }

  // The order is whatever the directory iterator gives, so sort the names before comparing them
  // with a list.
  std::vector<std::string> FileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  ScratchDir dir_;
};

// Five listed users in no particular order, a SYSOP record, three counted
// low-security records (the last record among them) and one that is not
// counted (a name starting with a digit).
std::string ExampleBoard() {
  // The levels probe the limits in the default tov.prm: TOM BAKER at 5 equals the minimum and is
  // listed, LAST LURKER at 4 is just below and is counted as low. Level 10 marks the SYSOP by
  // equality, since users at 20, 25 and 30 are listed.
  return MakeRecord("ROSA DIAZ", 20, "DUNHOLLOW, PA") +
         MakeRecord("BOARD SYSOP", 10, "HARBOUR LIGHTS, ME") +
         MakeRecord("CAROL ADAMS", 20, "ALDERGROVE, KS") +
         MakeRecord("KIM NEWCOMER", 1, "KETTLE FALLS, WA") +
         MakeRecord("MARGARET EVANS-WHITCOMBE", 25, "EASTMEREFORD, MN") +
         MakeRecord("1ST LURKER", 2, "NOWHERE") + MakeRecord("TOM BAKER", 5, "BRACKWATER, OR") +
         MakeRecord("JO LURKER", -31999, "NOWHERE") + MakeRecord("LI CHEN", 30, "CINDERVALE, TX") +
         MakeRecord("LAST LURKER", 4, "NOWHERE");
}

// Entries are sorted by last name and run down the left column before the right: five users give
// three rows, with the last right cell blank. A cell is 38 characters wide, so EASTMEREFORD, MN is
// cut at the colon after EASTMEREF.
const std::string kExampleBulletin = Lines({
    " ",
    ":::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::",
    ":                            BBS User's Directory                             :",
    ":            Current as of Wednesday, December 20, 1989 at 10:15              :",
    ":::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::",
    ":                                      :                                      :",
    ": ADAMS, CAROL - ALDERGROVE, KS        : DIAZ, ROSA - DUNHOLLOW, PA           :",
    ": BAKER, TOM - BRACKWATER, OR          : EVANS-WHITCOMBE, MARGARET - EASTMEREF:",
    ": CHEN, LI - CINDERVALE, TX            :                                      :",
    ":                                      :                                      :",
    ":::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::",
});

TEST_F(TovTest, WritesTheExampleBulletinAndLogsTheCounts) {
  dir_.Write("tov.prm", kDefaultTovParameters);
  dir_.Write("USERS", ExampleBoard());
  const RunResult result = Run();
  EXPECT_EQ(0, result.exit_status);
  EXPECT_EQ("", result.err);
  // Checks the expected text itself, so that a blank lost while editing it is noticed: ten lines
  // of 79 characters plus CR LF make 810 bytes, and the first line, one blank with CR LF, adds 3.
  EXPECT_EQ(813u, kExampleBulletin.size());
  EXPECT_EQ(kExampleBulletin, dir_.Read("BULLET7"));
  EXPECT_EQ(
      "BULLET7 created with 5 active users on 12-20-1989 at 10:15:07\r\n"
      "           1 SYSOP user(s) and 3 low security user(s) ignored\r\n",
      dir_.Read("tov.log"));
  // Both work files have to be gone after a complete run; a trapped one may leave tmpuser behind.
  EXPECT_FALSE(dir_.Exists("tmpuser"));
  EXPECT_FALSE(dir_.Exists("tmpuser2"));
  EXPECT_EQ(ExampleBoard(), dir_.Read("USERS"));
  EXPECT_EQ(kDefaultTovParameters, dir_.Read("tov.prm"));
}

TEST_F(TovTest, FirstRunWritesTheDefaultParameterFileSilently) {
  dir_.Write("USERS", MakeRecord("CAROL ADAMS", 20, "ALDERGROVE, KS"));
  const RunResult result = Run();
  EXPECT_EQ(0, result.exit_status);
  EXPECT_EQ("", result.err);
  EXPECT_EQ(kDefaultTovParameters, dir_.Read("tov.prm"));
  // The five lines with their CR LF take 7 + 9 + 22 + 3 + 4 = 45 bytes. The number is written out
  // so that a change to TovParameters, which the comparison above would follow, still shows.
  EXPECT_EQ(45u, dir_.Read("tov.prm").size());
  EXPECT_EQ(
      "BULLET7 created with 1 active users on 12-20-1989 at 10:15:07\r\n"
      "           0 SYSOP user(s) and 0 low security user(s) ignored\r\n",
      dir_.Read("tov.log"));
  EXPECT_NE(std::string::npos, dir_.Read("BULLET7").find(": ADAMS, CAROL - ALDERGROVE, KS  "));
}

TEST_F(TovTest, RunsOnlyOnTheWeekdayGiven) {
  // 20 December 2026 is a Sunday, weekday 1.
  dir_.Write("tov.prm", kDefaultTovParameters);
  dir_.Write("USERS", MakeRecord("CAROL ADAMS", 20, "ALDERGROVE, KS"));

  // The refusals have to run before the accepted run, because the checks that BULLET7 doesn't
  // exist mean nothing once it has been written.
  RunResult refused = Run({"3"}, "2026-12-20 10:15:07");
  EXPECT_EQ(0, refused.exit_status);
  EXPECT_EQ("... DoW parameter did not match on 12-20-2026 at 10:15:07\r\n", dir_.Read("tov.log"));
  EXPECT_FALSE(dir_.Exists("BULLET7"));
  EXPECT_FALSE(dir_.Exists("tmpuser"));

  // "3.0" is a valid spelling of a weekday that doesn't match, so it is refused by the gate with
  // status 0 and a log line, not as a usage error with 64.
  RunResult spelled = Run({"3.0"}, "2026-12-20 10:15:07");
  EXPECT_EQ(0, spelled.exit_status);
  EXPECT_FALSE(dir_.Exists("BULLET7"));

  RunResult accepted = Run({"1"}, "2026-12-20 10:15:07");
  EXPECT_EQ(0, accepted.exit_status);
  // The 48 characters of the stamp leave 29 blanks between the colons; 14 go to the left and the
  // odd one to the right.
  EXPECT_NE(std::string::npos,
            dir_.Read("BULLET7").find(":              Current as of Sunday, December 20, 2026 at "
                                      "10:15               :\r\n"));
  EXPECT_EQ(
      "... DoW parameter did not match on 12-20-2026 at 10:15:07\r\n"
      "... DoW parameter did not match on 12-20-2026 at 10:15:07\r\n"
      "BULLET7 created with 1 active users on 12-20-2026 at 10:15:07\r\n"
      "           0 SYSOP user(s) and 0 low security user(s) ignored\r\n",
      dir_.Read("tov.log"));
}

// With neither tov.prm nor USERS present, the name USERS comes from the defaults. The run still
// exits with 0 although it writes to standard error, and it stops short of a bulletin.
TEST_F(TovTest, MissingUserFileIsCreatedEmptyAndLogged) {
  const RunResult result = Run();
  EXPECT_EQ(0, result.exit_status);
  EXPECT_EQ("tov: user file USERS was not found and was created empty\n", result.err);
  EXPECT_TRUE(dir_.Exists("USERS"));
  EXPECT_EQ("", dir_.Read("USERS"));
  EXPECT_EQ(".. Input file USERS not found on 12-20-1989 at 10:15:07\r\n", dir_.Read("tov.log"));
  EXPECT_FALSE(dir_.Exists("BULLET7"));
}

// The log line carries just the error number, while standard error also names the file, the line
// and the cause; hence two expected texts for each case.
struct TrappedCase {
  const char* what;
  std::string parameters;
  std::string stderr_line;
  std::string log;
};

TEST_F(TovTest, ErrorEndsTheRunWithStatusOneLoggedAndToldOnStandardError) {
  const TrappedCase cases[] = {
      {"three-line parameter file", "USERS\r\nBULLET7\r\nTitle\r\n",
       "tov: error 62: Input past end of file (tov.prm, line 4: no minimum security level)\n",
       "!! .. OTHER ERROR, 62 - occurred on 12-20-1989 at 10:15:07\r\n"},
      {"bulletin name too long for the creating message",
       "USERS\r\n" + std::string(68, 'B') + "\r\nTitle\r\n5\r\n10\r\n",
       "tov: error 5: Illegal function call (tov.prm, line 2: the bulletin file name is too long "
       "for the screen's message: 68 bytes, at most 67)\n",
       "!! .. OTHER ERROR, 5 - occurred on 12-20-1989 at 10:15:07\r\n"},
  };
  for (const TrappedCase& c : cases) {
    // A directory of its own for each case instead of dir_, since a shared tov.log would gather
    // the entries of both.
    ScratchDir dir;
    dir.Write("tov.prm", c.parameters);
    dir.Write("USERS", MakeRecord("CAROL ADAMS", 20, "ALDERGROVE, KS"));
    // The options keep their default clock, which has to be 20 December 1989 at 10:15:07 for the
    // log lines in the table to match.
    RunOptions options;
    const RunResult result = RunProgram("tov", dir.path(), options);
    EXPECT_EQ(1, result.exit_status) << c.what;
    EXPECT_EQ(c.stderr_line, result.err) << c.what;
    EXPECT_EQ(c.log, dir.Read("tov.log")) << c.what;
    EXPECT_EQ(c.parameters, dir.Read("tov.prm")) << c.what;
  }
}

TEST_F(TovTest, OddBytesInOneRecordLeaveTheOthersIntact) {
  dir_.Write("tov.prm", kDefaultTovParameters);
  // A quote comes out as an apostrophe; 0x1A, line feed and carriage return come out as blanks.
  // The literal is split after \x1a because the hex escape would otherwise take in the F of
  // FRANCISCO. Three plain records follow the odd ones, so a scan that stopped early or lost its
  // place would show in the rows and the count.
  dir_.Write("USERS", MakeRecord("JANE O\"BRIEN", 20, "DUBLIN, OH") +
                          MakeRecord("SAM SPADE", 20,
                                     "SAN\x1a"
                                     "FRANCISCO, CA") +
                          MakeRecord("ED EV\nANS", 20, "EL\rPASO, TX") +
                          MakeRecord("AL BROWN", 20, "AKRON, OH") +
                          MakeRecord("BO CLARK", 20, "BOISE, ID") +
                          MakeRecord("CY DUNN", 20, "CHICO, CA"));
  const RunResult result = Run();
  EXPECT_EQ(0, result.exit_status);
  const std::string body = Lines({
      ":                                      :                                      :",
      ": BROWN, AL - AKRON, OH                : EV ANS, ED - EL PASO, TX             :",
      ": CLARK, BO - BOISE, ID                : O'BRIEN, JANE - DUBLIN, OH           :",
      ": DUNN, CY - CHICO, CA                 : SPADE, SAM - SAN FRANCISCO, CA       :",
      ":                                      :                                      :",
      ":::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::",
  });
  const std::string bulletin = dir_.Read("BULLET7");
  // An assertion, not an expectation: with a shorter bulletin the subtraction below would wrap
  // around and substr would throw.
  ASSERT_GE(bulletin.size(), body.size());
  EXPECT_EQ(body, bulletin.substr(bulletin.size() - body.size()));
  EXPECT_EQ(
      "BULLET7 created with 6 active users on 12-20-1989 at 10:15:07\r\n"
      "           0 SYSOP user(s) and 0 low security user(s) ignored\r\n",
      dir_.Read("tov.log"));
}

TEST_F(TovTest, FailureInsideTheTrapEndsWithStatusTwo) {
  // Root may write whatever the permission bits say, so the failure can be produced only as an
  // ordinary user.
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs setpriv to run as the user nobody";
  // No tov.prm, and a directory where it cannot be written.
  const fs::path locked = dir_ / "locked";
  fs::create_directory(locked);
  // Read and search permission stay, so nobody can enter the directory but can create nothing in
  // it. Writing the default tov.prm fails, and the log can't be created there either, which leads
  // to status 2 instead of 1.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  RunOptions options;
  options.as_nobody = true;
  options.frozen_time.clear();  // the case needs no clock, and spares nobody the preload
  const RunResult result = RunProgram("tov", locked, options);
  EXPECT_EQ(2, result.exit_status) << result.err;
  EXPECT_EQ(NoLockFileLine("tov", locked) + "tov: Path/File access error in TOV (tov.prm: " +
                SystemReason(Reason::kDenied) + ")\n",
            result.err);
  EXPECT_TRUE(fs::is_empty(locked));
}

TEST_F(TovTest, HelpAndVersionTouchNoFile) {
  for (const char* argument : {"--help", "-h", "/?"}) {
    const RunResult result = Run({argument});
    EXPECT_EQ(0, result.exit_status) << argument;
    // Position 0 means the output begins with the usage line; a match further down would fail.
    EXPECT_EQ(0u, result.out.find("Usage: tov [-n | --dry-run] [WEEKDAY]\n")) << argument;
    EXPECT_NE(std::string::npos, result.out.find("tov.prm")) << argument;
    EXPECT_EQ("", result.err) << argument;
  }
  const RunResult version = Run({"--version"});
  EXPECT_EQ(0, version.exit_status);
  EXPECT_EQ(0u, version.out.rfind("tov 3.2\n", 0)) << version.out;
  // Checked once after all four runs: they share dir_, so a file left by any of them would still
  // be there, even the USERS or tov.prm that an ordinary run creates when missing.
  EXPECT_TRUE(FileNames().empty());
}

}  // namespace
}  // namespace bbs::e2e
