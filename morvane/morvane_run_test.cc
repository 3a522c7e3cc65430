#include "morvane/morvane_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_run.h"
#include "common/console.h"
#include "common/screen.h"
#include "common/speaker.h"
#include "common/terminal.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs::morvane {
namespace {

// Notes how often the user file was synced when each command came, then
// runs it with the built-in interpreter.
class RecordingInterpreter : public CommandInterpreter {
 public:
  explicit RecordingInterpreter(FakeFileSystem& file_system)
      : file_system_(file_system), built_in_(file_system) {}

  void Run(std::string_view command_text) override {
    commands.emplace_back(command_text);
    user_file_syncs.push_back(file_system_.Syncs("USERS"));
    if (fail_with) Raise(*fail_with, Operation::kCommandRun);
    built_in_.Run(command_text);
  }

  std::vector<std::string> commands;
  std::vector<int> user_file_syncs;
  std::optional<ErrorNumber> fail_with;

 private:
  FakeFileSystem& file_system_;
  BuiltInInterpreter built_in_;
};

std::string Record(const std::string& name, const std::string& city, char filler) {
  std::string record(128, filler);
  record.replace(0, 31, name + std::string(31 - name.size(), ' '));
  record.replace(62, 24, city + std::string(24 - city.size(), ' '));
  return record;
}

// The platform one run is given: fakes, the clock at 12-20-1989 02:01:37 and
// a parameter file naming USERS.
struct TestPlatform {
  TestPlatform() {
    CivilTime now;
    now.year = 1989;
    now.month = 12;
    now.day = 20;
    now.hour = 2;
    now.minute = 1;
    now.second = 37;
    clock.Set(now);
    fs.Put("morvane.prm", "USERS\r\nNorthwick\r\n");
  }

  ExitStatus RunUpdate() { return Run(platform); }
  std::string Log() const { return fs.Contents("morvane.log"); }

  FakeFileSystem fs;
  FakeClock clock;
  Console console{std::make_unique<NullDisplay>(), std::make_unique<SilentSpeaker>()};
  RecordingInterpreter interpreter{fs};
  Platform platform{fs, clock, console, interpreter};
};

class MorvaneRunTest : public ::testing::Test {
 protected:
  ExitStatus RunUpdate() { return t_.RunUpdate(); }

  TestPlatform t_;
};

TEST_F(MorvaneRunTest, UserFileIsSyncedBeforeTheSessionFileIsErased) {
  t_.fs.Put("USERS", Record("JOHN SAMPLE", "NORTHWICK", 'x'));
  t_.fs.Put("morvane.dat", "john sample,Greenvale\r\n");

  EXPECT_EQ(ExitStatus::kOk, RunUpdate());

  ASSERT_EQ(std::vector<std::string>{"erase morvane.dat"}, t_.interpreter.commands);
  EXPECT_GE(t_.interpreter.user_file_syncs[0], 1);
  EXPECT_FALSE(t_.fs.Exists("morvane.dat"));
}

TEST_F(MorvaneRunTest, WarningFillsRowTwentyFromColumnTwentyTwo) {
  EXPECT_EQ(ExitStatus::kTrapped, RunUpdate());  // no morvane.dat

  const Screen& screen = t_.console.screen();
  EXPECT_EQ(" Error Encountered - See MORVANE.LOG ", screen.RowText(20).substr(21, 37));
  EXPECT_EQ(ColourAttribute(15, 4), screen.At(20, 22).attribute);
  EXPECT_EQ(ColourAttribute(15, 4), screen.At(20, 58).attribute);
  EXPECT_EQ(ColourAttribute(7, 0), screen.At(20, 59).attribute);
  EXPECT_EQ(21, screen.cursor_row());
  EXPECT_EQ(1, screen.cursor_column());
  EXPECT_EQ(ColourAttribute(7, 0), screen.attribute());
}

// Failures that reach the trap, the status they end with and what the log
// holds afterwards.
TEST(MorvaneRunTrapTest, TrappedFailures) {
  struct Case {
    std::string name;
    std::function<void(TestPlatform&)> arrange;
    ExitStatus status;
    std::string log;
  };
  const std::string change = "     ANN's city changed from A to X\r\n";
  const std::vector<Case> cases = {
      {"parameter file with one field",
       [](TestPlatform& t) { t.fs.Put("morvane.prm", "USERS\r\n"); }, ExitStatus::kTrapped,
       "Untrapped error number 62 encountered on 12-20-1989 at 02:01:37\r\n \r\n"},
      {"user file in a missing directory",
       [](TestPlatform& t) { t.fs.Put("morvane.prm", "NODIR/USERS\r\nNorthwick\r\n"); },
       ExitStatus::kTrapped,
       "Untrapped error number 76 encountered on 12-20-1989 at 02:01:37\r\n \r\n"},
      {"disk full on the record write",
       [](TestPlatform& t) { t.fs.FailNext("USERS", Operation::kWrite, ENOSPC); },
       ExitStatus::kTrapped,
       "Untrapped error number 61 encountered on 12-20-1989 at 02:01:37\r\n \r\n"},
      {"command interpreter that cannot start",
       [](TestPlatform& t) { t.interpreter.fail_with = ErrorNumber::kOutOfMemory; },
       ExitStatus::kTrapped,
       change + "Untrapped error number 7 encountered on 12-20-1989 at 02:01:37\r\n \r\n"},
      {"session field longer than a text",
       [](TestPlatform& t) {
         t.fs.Put("morvane.dat", "ann,X\r\n" + std::string(100'000, 'x') + ",Y\r\n");
       },
       ExitStatus::kTrapped,
       change + "Untrapped error number 5 encountered on 12-20-1989 at 02:01:37\r\n \r\n"},
      {"log that cannot be opened, then again in the trap",
       [](TestPlatform& t) {
         t.fs.FailNext("morvane.log", Operation::kOpenAppend, EACCES);
         t.fs.FailNext("morvane.log", Operation::kOpenAppend, EACCES);
       },
       ExitStatus::kFatal, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlatform test;
    test.fs.Put("USERS", Record("ANN", "A", 'a'));
    test.fs.Put("morvane.dat", "ann,X\r\n");
    c.arrange(test);

    EXPECT_EQ(c.status, test.RunUpdate());

    EXPECT_EQ(c.log, test.Log());
    EXPECT_TRUE(test.fs.Exists("morvane.dat"));
    const bool written = c.log.starts_with(change);
    EXPECT_EQ(Record("ANN", written ? "X" : "A", 'a'), test.fs.Contents("USERS"));
  }
}

}  // namespace
}  // namespace bbs::morvane
