// tov's command line: a weekday the gate can match runs as ever; anything
// else is a usage error (status 64, one line on standard error) before a
// file is read or written or the screen painted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/user_records.h"

namespace bbs::e2e {
namespace {

namespace fs = std::filesystem;

// These tests start tov as a separate program in a scratch directory and judge it by exit status,
// standard error, its log and its bulletin. Rejected command lines each run in an empty directory,
// which has to stay empty. Accepted ones run twice on one board, once on a day that doesn't match
// and once on a day that does, so tov.log holds both outcomes in order. The clock is frozen for
// those runs, so SetUp skips every test when libfaketime is absent.
class TovCommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  }
};

TEST_F(TovCommandLineTest, CommandLineThatCannotBeAWeekdayIsAUsageError) {
  struct Case {
    std::vector<std::string> arguments;
    std::string stderr_text;
  };
  const std::string weekdays = " (1 = Sunday ... 7 = Saturday); see 'tov --help'\n";
  // Arguments left after a leading -n are reported joined by a blank, so "2" and "3" give '2 3'
  // although either alone would be valid. "-1" is told as a bad weekday, "-V" as an unknown
  // option.
  const Case cases[] = {
      {{"9"}, "tov: invalid weekday '9'" + weekdays},
      {{"0"}, "tov: invalid weekday '0'" + weekdays},
      {{"mon"}, "tov: invalid weekday 'mon'" + weekdays},
      {{"2", "3"}, "tov: invalid weekday '2 3'" + weekdays},
      {{"2.5"}, "tov: invalid weekday '2.5'" + weekdays},
      {{"-1"}, "tov: invalid weekday '-1'" + weekdays},
      {{"1E999"}, "tov: invalid weekday '1E999'" + weekdays},
      {{"-V"}, "tov: unknown option '-V'; see 'tov --help'\n"},
      {{"2", "--dry-run"}, "tov: '--dry-run' must be the first argument; see 'tov --help'\n"},
      {{"-n", "2", "3"}, "tov: invalid weekday '2 3'" + weekdays},
      {{"-n", "8"}, "tov: invalid weekday '8'" + weekdays},
      {{"-n", "--version"}, "tov: '--version' must be the only argument; see 'tov --help'\n"},
      {{"--help", "2"}, "tov: '--help' must be the only argument; see 'tov --help'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stderr_text);
    // A new directory for each case, without tov.prm or USERS: a run that got past the command
    // line would leave files here, which the is_empty check below would find.
    ScratchDir empty;
    RunOptions options;
    options.arguments = c.arguments;

    const RunResult result = RunProgram("tov", empty.path(), options);

    EXPECT_EQ(64, result.exit_status);
    EXPECT_EQ(c.stderr_text, result.err);
    EXPECT_EQ("", result.out);
    EXPECT_TRUE(fs::is_empty(empty.path()));
  }
}

// 18 December 1989 is a Monday, weekday 2; the 19th a Tuesday.
TEST_F(TovCommandLineTest, EverySpellingOfAWeekdayRunsAsEver) {
  const std::string users = MakeRecord("CAROL ADAMS", 20, "ALDERGROVE, KS");
  // The list holds C strings; naming std::string as the loop type converts them, which the
  // concatenation in SCOPED_TRACE needs. " 2 " reaches tov as one argument, blanks included.
  for (const std::string weekday : {"2", " 2 ", "2.0", "02", "&H2", "&h2"}) {
    SCOPED_TRACE("'" + weekday + "'");
    ScratchDir board;
    board.Write("USERS", users);
    RunOptions options;
    options.arguments = {weekday};

    // The Tuesday run must come first, as the expected log has the refusal above the creation. A
    // refusal is no error: it exits with 0 too.
    options.frozen_time = "1989-12-19 10:15:07";
    const RunResult refused = RunProgram("tov", board.path(), options);
    options.frozen_time = "1989-12-18 10:15:07";
    const RunResult accepted = RunProgram("tov", board.path(), options);

    EXPECT_EQ(0, refused.exit_status);
    EXPECT_EQ(0, accepted.exit_status);
    EXPECT_EQ("", refused.err + accepted.err);
    EXPECT_EQ(
        "... DoW parameter did not match on 12-19-1989 at 10:15:07\r\n"
        "BULLET7 created with 1 active users on 12-18-1989 at 10:15:07\r\n"
        "           0 SYSOP user(s) and 0 low security user(s) ignored\r\n",
        board.Read("tov.log"));
    EXPECT_NE(std::string::npos,
              board.Read("BULLET7").find("Current as of Monday, December 18, 1989 at 10:15"));
  }
}

// The clock's seconds past 2^31 (a 32-bit count's end in January 2038) and
// the calendar's 2100, which is no leap year, on every host.
TEST_F(TovCommandLineTest, DatesAfter2038AreToldAndGatedOnTheirWeekday) {
  struct Case {
    std::string frozen_time;
    std::string weekday;    // the day's number
    std::string other_day;  // another day's number
    std::string logged;     // the log's date and time
    std::string stamp;      // the bulletin's date stamp
  };
  // 2^31 seconds is reached on 19 January 2038 at 03:14:08 UTC; a day later the count is past it
  // in any time zone. Counting a 29 February in 2100 would make 1 March a Tuesday, 3 instead of 2.
  const Case cases[] = {
      {"2038-01-20 03:14:08", "4", "3", "01-20-2038 at 03:14:08",
       "Current as of Wednesday, January 20, 2038 at 03:14"},
      {"2100-03-01 10:15:07", "2", "1", "03-01-2100 at 10:15:07",
       "Current as of Monday, March 01, 2100 at 10:15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frozen_time);
    ScratchDir board;
    board.Write("USERS", MakeRecord("CAROL ADAMS", 20, "ALDERGROVE, KS"));
    RunOptions options;
    // Here the clock stays put and the argument changes between the runs, so both log entries
    // carry the same date and time.
    options.frozen_time = c.frozen_time;
    options.arguments = {c.other_day};
    const RunResult refused = RunProgram("tov", board.path(), options);
    options.arguments = {c.weekday};
    const RunResult accepted = RunProgram("tov", board.path(), options);

    EXPECT_EQ(0, refused.exit_status);
    EXPECT_EQ(0, accepted.exit_status);
    EXPECT_EQ("", refused.err + accepted.err);
    EXPECT_EQ("... DoW parameter did not match on " + c.logged +
                  "\r\n"
                  "BULLET7 created with 1 active users on " +
                  c.logged +
                  "\r\n"
                  "           0 SYSOP user(s) and 0 low security user(s) ignored\r\n",
              board.Read("tov.log"));
    EXPECT_NE(std::string::npos, board.Read("BULLET7").find(c.stamp));
  }
}

}  // namespace
}  // namespace bbs::e2e
