// tov on a board without active users, and on a sort that failed: an empty
// sorted work file is a complete run only when the scan found nobody to sort.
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

const std::string kLastBulletin = "the bulletin of an earlier run\r\n";

// A new board: the SYSOP, callers below the minimum level (the last one
// too) and a record in no class.
std::string NewBoard() {
  return MakeRecord("BOARD SYSOP", 10, "HARBOUR LIGHTS, ME") +
         MakeRecord("KIM NEWCOMER", 1, "KETTLE FALLS, WA") + MakeRecord("1ST USER", 20, "NOWHERE") +
         MakeRecord("LEE GUEST", 0, "OAKRIDGE, TN");
}

std::string ActiveBoard() {
  return MakeRecord("CAROL ADAMS", 20, "ALDERGROVE, KS") +
         MakeRecord("TOM BAKER", 20, "BRACKWATER, OR");
}

class TovEmptyBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  }
};

TEST_F(TovEmptyBoardTest, NoActiveUserWritesTheBulletinWithoutRows) {
  ScratchDir board;
  board.Write("tov.prm", kDefaultTovParameters);
  board.Write("USERS", NewBoard());
  board.Write("BULLET7", kLastBulletin);

  const RunResult result = RunProgram("tov", board.path());

  EXPECT_EQ(0, result.exit_status);
  EXPECT_EQ("", result.err);
  EXPECT_EQ(Lines({
                " ",
                ":::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::",
                ":                            BBS User's Directory                             :",
                ":            Current as of Wednesday, December 20, 1989 at 10:15              :",
                ":::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::",
                ":                                      :                                      :",
                ":                                      :                                      :",
                ":::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::",
            }),
            board.Read("BULLET7"));
  EXPECT_EQ(
      "BULLET7 created with 0 active users on 12-20-1989 at 10:15:07\r\n"
      "           1 SYSOP user(s) and 2 low security user(s) ignored\r\n",
      board.Read("tov.log"));
  EXPECT_FALSE(board.Exists("tmpuser"));
  EXPECT_FALSE(board.Exists("tmpuser2"));
  EXPECT_EQ(NewBoard(), board.Read("USERS"));
}

// The sort is run by an interpreter (COMSPEC) that leaves no sorted work file
// or an empty one. With active users both are a failed sort; without any, only
// an empty file is what the sort of an empty work file gives. A sorted work
// file an earlier run left is never taken for this run's.
TEST_F(TovEmptyBoardTest, SortedFileMissingOrEmptyAfterAFailedSortEndsTheRun) {
  SKIP_FOR_WINDOWS_PROGRAMS("its interpreters are shell scripts, which Windows cannot run");
  ScratchDir interpreters;
  interpreters.Write("writes-nothing", "#!/bin/sh\nexit 0\n");
  interpreters.Write("writes-empty", "#!/bin/sh\n: > tmpuser2\n");
  for (const char* name : {"writes-nothing", "writes-empty"}) {
    fs::permissions(interpreters / name, fs::perms::owner_all | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read |
                                             fs::perms::others_exec);
  }
  struct Case {
    const char* what;
    std::string users;
    const char* interpreter;
    std::string stale_sorted_file;  // left by an earlier run
    int error_number;
    std::string stderr_line;
  };
  const std::string stale = "\"STALE, ENTRY\",\"OLD TOWN\"\r\n";
  const std::string sorted_file_missing =
      "tov: error 53: File not found (tmpuser2: " + SystemReason(Reason::kNoSuchFile) + ")\n";
  const Case cases[] = {
      {"active users, no sorted file", ActiveBoard(), "writes-nothing", "", 53,
       sorted_file_missing},
      {"active users, an earlier run's sorted file", ActiveBoard(), "writes-nothing", stale, 53,
       sorted_file_missing},
      {"active users, empty sorted file", ActiveBoard(), "writes-empty", stale, 62,
       "tov: error 62: Input past end of file (tmpuser2)\n"},
      {"no active user, no sorted file", NewBoard(), "writes-nothing", stale, 53,
       sorted_file_missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir board;
    board.Write("tov.prm", kDefaultTovParameters);
    board.Write("USERS", c.users);
    board.Write("BULLET7", kLastBulletin);
    if (!c.stale_sorted_file.empty()) board.Write("tmpuser2", c.stale_sorted_file);
    RunOptions options;
    options.environment["COMSPEC"] = (interpreters / c.interpreter).string();

    const RunResult result = RunProgram("tov", board.path(), options);

    EXPECT_EQ(1, result.exit_status);
    EXPECT_EQ(c.stderr_line, result.err);
    EXPECT_EQ("!! .. OTHER ERROR, " + std::to_string(c.error_number) +
                  " - occurred on 12-20-1989 at 10:15:07\r\n",
              board.Read("tov.log"));
    EXPECT_EQ(kLastBulletin, board.Read("BULLET7"));
    EXPECT_TRUE(board.Exists("tmpuser"));  // left behind by the trapped run
  }
}

}  // namespace
}  // namespace bbs::e2e
