/*
 * Compares a dry run with the real run that follows it on the same fake board. Each case arranges
 * the board's files, takes a snapshot of them, calls DryRun and checks that the snapshot still
 * holds. The real run must come second, because it changes the files that the dry run has to leave
 * untouched. Its status, its standard error and the bytes it wrote then serve as the expected
 * values for the dry run.
 */
#include "tov/dry_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/command_run.h"
#include "common/user_record.h"
#include "tests/fakes/fake_board.h"
#include "tests/fakes/standard_error_capture.h"
#include "tov/tov_run.h"

namespace bbs::tov {
namespace {

struct TestBoard : FakeBoard {
  TestBoard() {
    fs.Put("tov.prm", "USERS\r\nBULLET7\r\nBBS User's Directory\r\n5\r\n10\r\n");
    fs.Put("USERS", BuildUserRecord("ANN SMITH", 20, "Z\x9aRICH") +
                        BuildUserRecord("SYSOP", 10, "") +
                        BuildUserRecord("BOB JONES", 30, "NORTHWICK"));
    fs.Put("tov.log", "earlier\r\n");
  }

  // Declared before platform, which is built from it: members are initialised in the order of
  // their declaration.
  BuiltInInterpreter interpreter{fs};
  Platform platform{fs, clock, console, interpreter};
};

const std::vector<std::string> kNames = {"tov.prm", "USERS",   "BULLET7",
                                         "tov.log", "tmpuser", "tmpuser2"};

// A missing file gives nullopt, not an empty text, so a file newly created empty counts as a
// change.
std::vector<std::optional<std::string>> Files(const FakeFileSystem& fs) {
  std::vector<std::optional<std::string>> files;
  for (const std::string& name : kNames) {
    files.push_back(fs.Exists(name) ? std::optional(fs.Contents(name)) : std::nullopt);
  }
  return files;
}

// A dry run leaves every file as it was, and prints what the real run then
// writes: the bulletin, if it writes one, then the bytes the log gains; its
// status and standard error are the run's. The board's clock stands on a
// Wednesday, weekday 4.
TEST(TovDryRunTest, PrintsWhatTheRunWritesAndChangesNothing) {
  struct Case {
    std::string name;
    std::function<void(TestBoard&)> arrange;
    std::string command_line;
  };
  const std::vector<Case> cases = {
      {"a bulletin made anew", [](TestBoard&) {}, ""},
      {"a longer bulletin before",
       [](TestBoard& t) { t.fs.Put("BULLET7", std::string(9000, 'x')); }, "4"},
      {"a shorter bulletin before", [](TestBoard& t) { t.fs.Put("BULLET7", "old"); }, ""},
      {"a weekday that does not match", [](TestBoard&) {}, "3"},
      {"no tov.prm: its defaults", [](TestBoard& t) { t.fs.Remove("tov.prm"); }, ""},
      {"no user file", [](TestBoard& t) { t.fs.Remove("USERS"); }, ""},
      {"a level that is no number",
       [](TestBoard& t) { t.fs.Put("tov.prm", "USERS\r\nBULLET7\r\nT\r\nfive\r\n10\r\n"); }, ""},
      {"a failing run", [](TestBoard& t) { t.fs.Put("tov.prm", "USERS\r\nBULLET7\r\n"); }, ""},
      {"a log ending with its end-of-file mark",
       [](TestBoard& t) { t.fs.Put("tov.log", "earlier\r\n\x1a"); }, ""},
      {"a bulletin that is a pipe", [](TestBoard& t) { t.fs.MakePipe("BULLET7"); }, ""},
      {"work files left behind",
       [](TestBoard& t) {
         t.fs.Put("tmpuser", "\"OLD, ONE\",\"X\"\r\n");
         t.fs.Put("tmpuser2", "\"OLD, ONE\",\"X\"\r\n");
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBoard board;
    c.arrange(board);
    const auto before = Files(board.fs);
    StandardErrorCapture standard_error;

    const DryRunOutcome dry = DryRun(board.fs, board.clock, c.command_line);
    // Drained between the two runs, so that each text holds the lines of one run.
    const std::string dry_told = standard_error.Drain();

    EXPECT_EQ(before, Files(board.fs));
    // Only the length of this copy matters: it marks where the gained bytes start. A closing 0x1a
    // is dropped because the new entry takes its place: of the 10 bytes 9 count, and the gain is
    // read from offset 9.
    std::string log = board.fs.Contents("tov.log");
    if (log.ends_with('\x1a')) log.pop_back();
    const RunEnd run = tov::Run(board.platform, c.command_line);
    EXPECT_EQ(run.status, dry.status);
    const std::string told = standard_error.Drain();
    // The one case where the two texts differ: the dry run has created nothing, so it tells what
    // the run does.
    if (c.name == "no user file") {
      EXPECT_EQ("tov: user file USERS was not found; the run creates it empty\n", dry_told);
      EXPECT_EQ("tov: user file USERS was not found and was created empty\n", told);
    } else {
      EXPECT_EQ(told, dry_told);
    }
    // A pipe held nothing before.
    const std::string bulletin = run.bulletin.empty() ? "" : board.fs.Contents("BULLET7");
    // The bulletin stands first, as DryRun hands it on before the log. A run that wrote none adds
    // nothing here, even if an older BULLET7 exists.
    EXPECT_EQ(bulletin + board.fs.Contents("tov.log").substr(log.size()), dry.output);
  }
}

TEST(TovDryRunTest, NotesTheBuiltInSortWhenCommandInterpreterIsSet) {
  EXPECT_EQ(
      "COMSPEC is set: this dry run sorts with the built-in sort; the run sorts through "
      "'C:\\WINDOWS\\system32\\cmd.exe', whose order may differ",
      BuiltInSortNote("C:\\WINDOWS\\system32\\cmd.exe"));
}

}  // namespace
}  // namespace bbs::tov
