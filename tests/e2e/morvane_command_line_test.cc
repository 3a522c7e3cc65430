// The city updater's command line: usage errors, and the dry run that checks
// a batch before it is applied.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/user_records.h"

namespace bbs::e2e {
namespace {

// Every file of the directory and its bytes.
std::map<std::string, std::string> Snapshot(const ScratchDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    // Keying by bare name makes two snapshots comparable with ==: the order in which the directory
    // is listed drops out, and a file added, removed or changed makes the maps differ.
    const std::string name = entry.path().filename().string();
    files[name] = dir.Read(name);
  }
  return files;
}

// Gives each test a new directory with a batch that is ready to apply, so a command line wrongly
// taken as a plain run would show as changed files.
class MorvaneCommandLineTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("morvane.prm", Lines({"USERS", "Northwick"}));
    dir_.Write("USERS", MakeRecord("JOHN SAMPLE", 10, "NORTHWICK", 'j'));
    // One entry matches the record in USERS and the other has no record there, so both outcomes
    // are at hand.
    dir_.Write("morvane.dat", Lines({"john sample,Greenvale", "mary example,*"}));
  }

  RunResult Run(const std::vector<std::string>& arguments,
                const std::map<std::string, std::string>& environment = {}) {
    RunOptions options;
    options.arguments = arguments;
    options.environment = environment;
    return RunProgram("morvane", dir_.path(), options);
  }

  ScratchDir dir_;
};

TEST_F(MorvaneCommandLineTest, AnythingButItsOptionsIsAUsageErrorThatTouchesNothing) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The message names the first argument that is refused: '4' comes before '--quiet', and '7' is
  // refused although --help follows it. An empty argument and a lone dash count as arguments, not
  // as options.
  const Case cases[] = {
      {{"foo"}, "unexpected argument 'foo'"},
      {{"4", "--quiet"}, "unexpected argument '4'"},
      {{"--quiet"}, "unknown option '--quiet'"},
      {{"-V"}, "unknown option '-V'"},
      {{"7", "--help"}, "unexpected argument '7'"},
      {{"--dry-run", "morvane.dat"}, "unexpected argument 'morvane.dat'"},
      {{"--dry-run=yes"}, "unknown option '--dry-run=yes'"},
      {{""}, "unexpected argument ''"},
      {{"-"}, "unexpected argument '-'"},
  };
  // Taken once for all cases, which share the directory, so a file touched by one case also fails
  // the cases after it.
  const auto before = Snapshot(dir_);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const RunResult result = Run(c.arguments);
    EXPECT_EQ(64, result.exit_status);
    EXPECT_EQ("morvane: " + c.message + "; see 'morvane --help'\n", result.err);
    EXPECT_EQ("", result.out);
    EXPECT_EQ(before, Snapshot(dir_));
  }
}

TEST_F(MorvaneCommandLineTest, HelpAndVersionWinOverTheOtherOptions) {
  // rfind with position 0 can match only at the start, so 0 means the output begins with the text;
  // otherwise it gives npos.
  EXPECT_EQ(0u, Run({"-n", "--help"}).out.rfind("Usage: morvane", 0));
  EXPECT_EQ(0u, Run({"--version", "--dry-run"}).out.rfind("morvane 1.3\n", 0));
  EXPECT_FALSE(dir_.Exists("morvane.log"));
}

// A dry run changes no file and starts no command interpreter; it prints the
// very bytes a run then adds to the log, tells what the run tells on standard
// error, and ends with the run's status.
TEST(MorvaneDryRunTest, PrintsWhatTheRunThenLogs) {
  struct Case {
    std::string name;
    std::function<void(const ScratchDir&)> arrange;
    int status;
  };
  // The status is what both the dry run and the run must end with. An empty arrange keeps the
  // default files.
  const Case cases[] = {
      {"a change and a name not found", {}, 0},
      {"no session data file",
       [](const ScratchDir& dir) { std::filesystem::remove(dir / "morvane.dat"); }, 1},
      {"no user file", [](const ScratchDir& dir) { std::filesystem::remove(dir / "USERS"); }, 1},
      {"a double quote not closed on its line",
       [](const ScratchDir& dir) {
         dir.Write("morvane.dat", Lines({"john sample,Eastby", "mary example,\"Zug", "x,y"}));
       },
       1},
      {"a log ending with its end-of-file mark",
       [](const ScratchDir& dir) { dir.Write("morvane.log", "earlier\r\n\x1a"); }, 0},
      {"a session data file ending in an empty line",
       [](const ScratchDir& dir) {
         dir.Write("morvane.dat", Lines({"john sample,Eastby", ""}));
       },
       1},
  };
  for (const Case& c : cases) {
    for (const std::string option : {"--dry-run", "-n"}) {
      SCOPED_TRACE(c.name + ", " + option);
      ScratchDir dir;
      dir.Write("morvane.prm", Lines({"USERS", "Northwick"}));
      dir.Write("USERS", MakeRecord("JOHN SAMPLE", 10, "NORTHWICK", 'j'));
      dir.Write("morvane.dat", Lines({"john sample,Greenvale", "mary example,*"}));
      // Comes after the default files so that it can remove or overwrite them; calling an empty
      // std::function would throw, hence the test.
      if (c.arrange) c.arrange(dir);
      // If the dry run started this interpreter, the new file "started" would make the snapshots
      // differ.
      dir.Write("comspec", "#!/bin/sh\ntouch started\n");
      std::filesystem::permissions(dir / "comspec", std::filesystem::perms::all);
      // Taken after comspec is written, so that the script itself is in both snapshots.
      const auto before = Snapshot(dir);

      RunOptions dry;
      dry.arguments = {option};
      dry.environment["COMSPEC"] = (dir / "comspec").string();
      const RunResult result = RunProgram("morvane", dir.path(), dry);

      EXPECT_EQ(c.status, result.exit_status);
      EXPECT_EQ(before, Snapshot(dir));
      std::string log = dir.Exists("morvane.log") ? dir.Read("morvane.log") : "";
      // The run's entries take the place of the end-of-file mark: "earlier\r\n\x1a" counts as
      // "earlier\r\n", with the dry run's output expected right after it.
      if (log.ends_with('\x1a')) log.pop_back();
      std::filesystem::remove(dir / "comspec");
      // The real run must come second, in the same directory: it changes the files that the dry
      // run has to find untouched.
      const RunResult run = RunProgram("morvane", dir.path());
      EXPECT_EQ(run.exit_status, result.exit_status);
      EXPECT_EQ(run.err, result.err);
      EXPECT_EQ(dir.Read("morvane.log"), log + result.out);
    }
  }
}

}  // namespace
}  // namespace bbs::e2e
