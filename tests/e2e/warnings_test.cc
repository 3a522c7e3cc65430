// Slips the programs run through as their rules say are told, one line of
// standard error each, and change nothing else: each run with a slip leaves
// the files and the status that the same run without it leaves.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/tov_parameters.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

namespace fs = std::filesystem;

using Arrange = std::function<void(const ScratchDir&)>;

// A SYSOP record, a user and a low-security one.
std::string Users() {
  return MakeRecord("SYS OP", 10, "HQ") + MakeRecord("ANN SMITH", 20, "ZURICH") +
         MakeRecord("LOW LEVEL", 5, "NOWHERE");
}

void WriteBoard(const ScratchDir& dir) {
  dir.Write("tov.prm", kDefaultTovParameters);
  dir.Write("morvane.prm", "USERS\r\nNorthwick\r\n");
  dir.Write("USERS", Users());
  dir.Write("morvane.dat", "ann smith,Greenvale\r\nno such,Nowhere\r\n");
}

Arrange Levels(const std::string& lines) {
  return [lines](const ScratchDir& d) {
    d.Write("tov.prm", "USERS\r\nBULLET7\r\nBBS User's Directory\r\n" + lines);
  };
}

// 44 bytes after the last whole record.
void CutInsideARecord(const ScratchDir& d) { d.Write("USERS", Users() + std::string(44, ' ')); }

void EmptyUserFile(const ScratchDir& d) { d.Write("USERS", ""); }

// Every file of the directory, by name, with its bytes.
std::map<std::string, std::string> FilesOf(const ScratchDir& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    files[name] = dir.Read(name);
  }
  return files;
}

struct WarningCase {
  std::string what;
  Arrange slip;
  // The same board without the slip, and what it tells; none when the slip
  // has no twin that runs the same.
  Arrange twin;
  std::string twin_told;
  std::map<std::string, std::string> environment;
  std::string told;  // the warnings, whole lines
};

// Runs `program` on the board with the slip and on its twin: the same
// status, and the same files but those the slip itself is in, which stay as
// the slip made them.
void ExpectWarnedAndRunUnchanged(const std::string& program, const std::vector<WarningCase>& cases,
                                 int status) {
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(program + ": " + c.what);
    ScratchDir slipped;
    WriteBoard(slipped);
    c.slip(slipped);
    const std::map<std::string, std::string> before = FilesOf(slipped);
    RunOptions options;
    options.environment = c.environment;
    const RunResult slip_run = RunProgram(program, slipped.path(), options);
    EXPECT_EQ(status, slip_run.exit_status);
    EXPECT_EQ(c.told, slip_run.err);
    if (!c.twin) continue;

    ScratchDir twin;
    WriteBoard(twin);
    c.twin(twin);
    const std::map<std::string, std::string> twin_before = FilesOf(twin);
    const RunResult twin_run = RunProgram(program, twin.path());
    EXPECT_EQ(status, twin_run.exit_status);
    EXPECT_EQ(c.twin_told, twin_run.err);
    std::map<std::string, std::string> after = FilesOf(slipped);
    std::map<std::string, std::string> twin_after = FilesOf(twin);
    // The slip's own file, where the run writes none of it.
    for (const auto& [name, bytes] : before) {
      if (twin_before.count(name) != 0 && twin_before.at(name) == bytes) continue;
      if (!after.count(name) || after.at(name) != bytes) continue;  // the run wrote it
      after.erase(name);
      twin_after.erase(name);
    }
    EXPECT_EQ(twin_after, after);
  }
}

const std::string kTovShortRecord =
    "tov: user file USERS is 428 bytes, not a whole number of 128-byte records; its last 44 bytes "
    "are read as a record, zero bytes after them\n";

TEST(WarningsTest, TovTellsEachSlipAndRunsAsWithoutIt) {
  ExpectWarnedAndRunUnchanged(
      "tov",
      {
          {"a minimum level in words",
           Levels("five\r\n10\r\n"),
           Levels("0\r\n10\r\n"),
           "",
           {},
           "tov: tov.prm, line 4: minimum level 'five' is not a number; taken as 0\n"},
          {"a SYSOP level with letters after it",
           Levels("5\r\n10abc\r\n"),
           Levels("5\r\n10\r\n"),
           "",
           {},
           "tov: tov.prm, line 5: SYSOP level '10abc' is not a number; taken as 10\n"},
          {"an empty minimum level line",
           Levels("\r\n10\r\n"),
           Levels("0\r\n10\r\n"),
           "",
           {},
           "tov: tov.prm, line 4: minimum level '' is not a number; taken as 0\n"},
          {"both levels on one line is no slip",
           Levels("5,10\r\n"),
           Levels("5\r\n10\r\n"),
           "",
           {},
           ""},
          // Records at the SYSOP level are listed then, as the minimum's
          // twin with a SYSOP level no record has lists them.
          {"the levels swapped",
           Levels("10\r\n5\r\n"),
           Levels("10\r\n99\r\n"),
           "",
           {},
           "tov: tov.prm: SYSOP level 5 is below the minimum level 10; SYSOP records count as "
           "low-security\n"},
          {"a user file cut inside a record", CutInsideARecord, nullptr, "", {}, kTovShortRecord},
          {"an empty user file",
           EmptyUserFile,
           [](const ScratchDir& d) { fs::remove(d / "USERS"); },
           "tov: user file USERS was not found and was created empty\n",
           {},
           "tov: user file USERS is empty; BULLET7 not changed\n"},
          {"a lock wait in hexadecimal",
           [](const ScratchDir&) {},
           [](const ScratchDir&) {},
           "",
           {{"BBS_LOCK_WAIT", "0x10"}},
           "tov: BBS_LOCK_WAIT '0x10' is not a whole or decimal number of seconds up to 86400; "
           "the default 30 s is used\n"},
          {"a lock wait over a day",
           [](const ScratchDir&) {},
           nullptr,
           "",
           {{"BBS_LOCK_WAIT", "86401"}},
           "tov: BBS_LOCK_WAIT '86401' is not a whole or decimal number of seconds up to 86400; "
           "the default 30 s is used\n"},
          {"a decimal lock wait is no slip",
           [](const ScratchDir&) {},
           nullptr,
           "",
           {{"BBS_LOCK_WAIT", "2.5"}},
           ""},
          {"several slips, in the order read",
           Levels("five\r\n10\r\n"),
           nullptr,
           "",
           {{"BBS_LOCK_WAIT", "-1"}},
           "tov: BBS_LOCK_WAIT '-1' is not a whole or decimal number of seconds up to 86400; the "
           "default 30 s is used\n"
           "tov: tov.prm, line 4: minimum level 'five' is not a number; taken as 0\n"},
      },
      0);
}

// The cut record: the bulletin and the log are those of the whole records.
TEST(WarningsTest, TovReadsTheCutRecordAsTheRuleSays) {
  ScratchDir cut;
  WriteBoard(cut);
  CutInsideARecord(cut);
  ScratchDir whole;
  WriteBoard(whole);
  EXPECT_EQ(kTovShortRecord, RunProgram("tov", cut.path()).err);
  EXPECT_EQ("", RunProgram("tov", whole.path()).err);
  EXPECT_EQ(whole.Read("BULLET7"), cut.Read("BULLET7"));
  EXPECT_EQ(whole.Read("tov.log"), cut.Read("tov.log"));
}

TEST(WarningsTest, MorvaneTellsEachSlipAndRunsAsWithoutIt) {
  const std::vector<WarningCase> cases = {
      // A missing user file is an error of its own, so the empty one has no
      // twin that runs the same.
      {"an empty user file",
       EmptyUserFile,
       nullptr,
       "",
       {},
       "morvane: user file USERS is empty; no name can be found in it\n"},
      {"a lock wait in words",
       [](const ScratchDir&) {},
       [](const ScratchDir&) {},
       "",
       {{"BBS_LOCK_WAIT", "soon"}},
       "morvane: BBS_LOCK_WAIT 'soon' is not a whole or decimal number of seconds up to 86400; "
       "the default 30 s is used\n"},
  };
  ExpectWarnedAndRunUnchanged("morvane", cases, 0);

  // A dry run reads the same and warns the same.
  for (const WarningCase& c : cases) {
    SCOPED_TRACE("dry run: " + c.what);
    ScratchDir dir;
    WriteBoard(dir);
    c.slip(dir);
    RunOptions options;
    options.arguments = {"--dry-run"};
    options.environment = c.environment;
    EXPECT_EQ(c.told, RunProgram("morvane", dir.path(), options).err);
  }
}

// The cut record's bytes are never searched, and stay as they were.
TEST(WarningsTest, MorvanePassesOverTheBytesOfACutRecord) {
  ScratchDir cut;
  WriteBoard(cut);
  // A name of morvane.dat, never looked at.
  const std::string tail = MakeRecord("NO SUCH", 20, "ZURICH").substr(0, 100);
  cut.Write("USERS", Users() + tail);
  ScratchDir whole;
  WriteBoard(whole);

  const RunResult cut_run = RunProgram("morvane", cut.path());
  const RunResult whole_run = RunProgram("morvane", whole.path());

  EXPECT_EQ(0, cut_run.exit_status);
  EXPECT_EQ(
      "morvane: user file USERS is 484 bytes, not a whole number of 128-byte records; its last "
      "100 bytes are passed over\n",
      cut_run.err);
  EXPECT_EQ(whole.Read("USERS") + tail, cut.Read("USERS"));
  EXPECT_EQ(whole.Read("morvane.log"), cut.Read("morvane.log"));
  EXPECT_FALSE(cut.Exists("morvane.dat"));
}

// The environment is read only for a run: help, the version and a refused
// command line warn of nothing.
TEST(WarningsTest, HelpAndUsageErrorsReadNoEnvironment) {
  struct Case {
    std::string program;
    std::string argument;
    int status;
    std::ptrdiff_t lines_told;
  };
  const Case cases[] = {
      {"tov", "--help", 0, 0},     {"tov", "--version", 0, 0},  {"tov", "9", 64, 1},
      {"morvane", "--help", 0, 0}, {"morvane", "extra", 64, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.argument);
    ScratchDir dir;
    RunOptions options;
    options.arguments = {c.argument};
    options.environment["BBS_LOCK_WAIT"] = "abc";
    const RunResult result = RunProgram(c.program, dir.path(), options);
    EXPECT_EQ(c.status, result.exit_status);
    EXPECT_EQ(c.lines_told, std::count(result.err.begin(), result.err.end(), '\n')) << result.err;
    EXPECT_EQ(std::string::npos, result.err.find("BBS_LOCK_WAIT")) << result.err;
  }
}

// A run by root in a directory of the board's account makes files the next
// run as that account may not write.
TEST(WarningsTest, RootInAnotherAccountsDirectoryIsToldWhoToRunAs) {
  SKIP_FOR_WINDOWS_PROGRAMS("Windows has no root");
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run in a directory another account owns";
  for (const std::string program : {"tov", "morvane"}) {
    SCOPED_TRACE(program);
    ScratchDir board;
    WriteBoard(board);
    ScratchDir roots;
    WriteBoard(roots);
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nullptr, nobody);
    ASSERT_EQ(0, chown(board.path().c_str(), nobody->pw_uid, static_cast<gid_t>(-1)));

    const RunResult run = RunProgram(program, board.path());
    const RunResult roots_run = RunProgram(program, roots.path());

    EXPECT_EQ(0, run.exit_status);
    EXPECT_EQ(program +
                  ": files created here will belong to root; run it as nobody: runuser -u "
                  "nobody -- " +
                  program + "\n",
              run.err);
    EXPECT_EQ("", roots_run.err);
    EXPECT_EQ(FilesOf(roots), FilesOf(board));
  }
}

}  // namespace
}  // namespace bbs::e2e
