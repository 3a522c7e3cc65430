#include "tov/tov_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_run.h"
#include "common/console.h"
#include "common/screen.h"
#include "common/speaker.h"
#include "common/terminal.h"
#include "common/user_record.h"
#include "tests/fakes/fake_board.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_file_system.h"
#include "tests/fakes/forwarding_file.h"
#include "tests/fakes/standard_error_capture.h"

namespace bbs::tov {
namespace {

// The run's file system, noting the screen as it stands at the first opening
// of each file ("open NAME") and at the first write to each ("write NAME").
class WitnessFileSystem : public FileSystem {
 public:
  WitnessFileSystem(FileSystem& inner, const Console& console) : inner_(inner), console_(console) {}

  std::unique_ptr<SystemFile> Open(const std::string& name, Access access, Creation creation,
                                   Operation where) override {
    Note("open " + name);
    return std::make_unique<WitnessFile>(inner_.Open(name, access, creation, where), *this, name);
  }
  std::unique_ptr<SystemFile> OpenMadeFile(const std::string& name) override {
    Note("open " + name);
    return std::make_unique<WitnessFile>(inner_.OpenMadeFile(name), *this, name);
  }
  void Remove(const std::string& name) override { inner_.Remove(name); }
  std::optional<FileIdentity> Identify(const std::string& name) override {
    return inner_.Identify(name);
  }

  void Note(const std::string& moment) { screens_.try_emplace(moment, console_.screen()); }
  // The screen at `moment`; a blank one, and a test failure, when it never came.
  Screen At(const std::string& moment) const {
    const auto found = screens_.find(moment);
    if (found != screens_.end()) return found->second;
    ADD_FAILURE() << "the run never came to: " << moment;
    return Screen();
  }

 private:
  class WitnessFile : public ForwardingFile {
   public:
    WitnessFile(std::unique_ptr<SystemFile> file, WitnessFileSystem& witness, std::string name)
        : ForwardingFile(std::move(file)), witness_(witness), name_(std::move(name)) {}
    void WriteAt(std::uint64_t offset, std::span<const char> bytes) override {
      witness_.Note("write " + name_);
      ForwardingFile::WriteAt(offset, bytes);
    }
    void Write(std::span<const char> bytes) override {
      witness_.Note("write " + name_);
      ForwardingFile::Write(bytes);
    }

   private:
    WitnessFileSystem& witness_;
    std::string name_;
  };

  FileSystem& inner_;
  const Console& console_;
  std::map<std::string, Screen> screens_;
};

// Notes the screen when a command comes ("command TEXT"), then runs it with
// the built-in interpreter, between what the test does before and after it;
// or fails as the test arms it.
class WitnessInterpreter : public CommandInterpreter {
 public:
  explicit WitnessInterpreter(WitnessFileSystem& file_system)
      : file_system_(file_system), built_in_(file_system) {}

  void Run(std::string_view command_text) override {
    file_system_.Note("command " + std::string(command_text));
    if (fail_with) Raise(*fail_with);
    if (memory_runs_out) throw std::bad_alloc();
    if (before_command) before_command();
    built_in_.Run(command_text);
    if (after_command) after_command();
  }
  std::optional<Failure> LastFailure() const override { return built_in_.LastFailure(); }

  std::optional<ErrorNumber> fail_with;
  bool memory_runs_out = false;
  std::function<void()> before_command;
  std::function<void()> after_command;

 private:
  WitnessFileSystem& file_system_;
  BuiltInInterpreter built_in_;
};

// The platform one run is given: the fake board, the default tov.prm, and a
// user file of three records: two active users and a SYSOP.
struct TestPlatform : FakeBoard {
  explicit TestPlatform(std::unique_ptr<Display> display = std::make_unique<NullDisplay>())
      : FakeBoard(std::move(display)) {
    fs.Put("tov.prm", "USERS\r\nBULLET7\r\nBBS User's Directory\r\n5\r\n10\r\n");
    fs.Put("USERS", BuildUserRecord("ANN SMITH", 20, "SPRINGFIELD") +
                        BuildUserRecord("SYSOP", 10, "") +
                        BuildUserRecord("BOB JONES", 30, "NORTHWICK"));
  }

  ExitStatus RunTov(std::string_view command_line = "") {
    return Run(platform, command_line).status;
  }

  WitnessFileSystem witness{fs, console};
  WitnessInterpreter interpreter{witness};
  Platform platform{witness, clock, console, interpreter};
};

constexpr const char* kPlantedLine = "\"SECRET, ROOT\",\"ONLY ROOT MAY READ THIS\"\r\n";

constexpr std::string_view kWhen = " on 12-20-1989 at 02:01:37\r\n";

std::string BulletinCreatedEntry() {
  return "BULLET7 created with 2 active users" + std::string(kWhen) +
         "           1 SYSOP user(s) and 0 low security user(s) ignored\r\n";
}

std::string OtherErrorEntry(int number) {
  return "!! .. OTHER ERROR, " + std::to_string(number) + " - occurred" + std::string(kWhen);
}

// A text on the screen at row, column, in the colours given.
struct Shown {
  int row;
  int column;
  std::string text;
  int foreground;
  int background;
};

void ExpectShown(const Screen& screen, const Shown& shown) {
  SCOPED_TRACE("row " + std::to_string(shown.row) + ", column " + std::to_string(shown.column));
  ASSERT_LE(shown.column - 1 + shown.text.size(), std::size_t{kScreenColumns});
  EXPECT_EQ(shown.text, screen.RowText(shown.row).substr(shown.column - 1, shown.text.size()));
  const std::uint8_t attribute = ColourAttribute(shown.foreground, shown.background);
  for (int column = shown.column; column < shown.column + static_cast<int>(shown.text.size());
       ++column) {
    if (screen.At(shown.row, column).attribute == attribute) continue;
    ADD_FAILURE() << "colours differ from column " << column;
    return;
  }
}

// Each message of a run on the screen at the moment it is there to be seen:
// "end" is the screen the run leaves.
TEST(TovRunScreenTest, ProgressMessages) {
  struct Case {
    std::string name;
    std::function<void(TestPlatform&)> arrange;
    std::string command_line;
    std::string moment;
    std::vector<Shown> shown;
  };
  const std::vector<Case> cases = {
      {"weekday refusal",
       [](TestPlatform&) {},
       "1",
       "end",
       {{15, 18, " Today is not the Day of the Week specified ", 15, 4}}},
      {"empty user file",
       [](TestPlatform& t) { t.fs.Remove("USERS"); },
       "",
       "end",
       {{15, 10, " Input file USERS was missing and was created as a null file ", 15, 4}}},
      {"reading, once the records are scanned",
       [](TestPlatform&) {},
       "4",
       "write tmpuser",
       {{14, 28, " Reading  3  Records ", 0, 7},
        {17, 26, " Active Users Found:  ", 15, 6},
        {17, 48, "   2 ", 15, 6},
        {19, 26, " 1 SYSOP Record(s) Ignored", 4, 0}}},
      {"sorting",
       [](TestPlatform&) {},
       "",
       "command sort <tmpuser >tmpuser2",
       {{15, 27, " Sorting 2 Active Users ", 0, 2}}},
      {"creating",
       [](TestPlatform&) {},
       "",
       "open BULLET7",
       {{15, 31, " Creating ", 15, 1}, {15, 41, "BULLET7 ", 12, 1}}},
      {"a complete run clears the screen",
       [](TestPlatform&) {},
       "",
       "end",
       {{15, 1, std::string(80, ' '), 7, 0}}},
      {"error number",
       [](TestPlatform& t) { t.fs.FailNext("USERS", Operation::kOpenRandom, EACCES); },
       "",
       "end",
       {{15, 25, " Error Number 75 encountered ", 15, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlatform test;
    c.arrange(test);
    StandardErrorCapture standard_error;

    test.RunTov(c.command_line);

    const Screen screen = c.moment == "end" ? test.console.screen() : test.witness.At(c.moment);
    for (const Shown& shown : c.shown) ExpectShown(screen, shown);
  }
}

// Failures of a run, what the log holds afterwards, what standard error was
// told (nobody sees the screen) and what the run leaves on the screen.
TEST(TovRunTrapTest, TrappedFailures) {
  struct Case {
    std::string name;
    std::function<void(TestPlatform&)> arrange;
    ExitStatus status;
    std::string log;
    std::string standard_error;
    std::string shown;  // on some row of the screen the run leaves
    // The bulletin is whole before the log is written: a log that fails
    // then leaves the new bulletin.
    bool bulletin_written = false;
  };
  const std::string in_trap = "Path/File access error in TOV (tov.log)";
  const std::string refused = "error 75: Path/File access error";
  const std::vector<Case> cases = {
      {"user file's opening refused",
       [](TestPlatform& t) { t.fs.FailNext("USERS", Operation::kOpenRandom, EACCES); },
       ExitStatus::kTrapped, OtherErrorEntry(75),
       "tov: " + refused + " (USERS: Permission denied)\n", " Error Number 75 encountered "},
      {"disk full on the work file",
       [](TestPlatform& t) { t.fs.FailNext("tmpuser", Operation::kWrite, ENOSPC); },
       ExitStatus::kTrapped, OtherErrorEntry(61),
       "tov: error 61: Disk full (tmpuser: No space left on device)\n",
       " Error Number 61 encountered "},
      {"bulletin's opening refused",
       [](TestPlatform& t) { t.fs.FailNext("BULLET7", Operation::kOpenOutput, EACCES); },
       ExitStatus::kTrapped, OtherErrorEntry(75),
       "tov: " + refused + " (BULLET7: Permission denied)\n", " Error Number 75 encountered "},
      {"parameter file ending early", [](TestPlatform& t) { t.fs.Put("tov.prm", "USERS\r\n"); },
       ExitStatus::kTrapped, OtherErrorEntry(62),
       "tov: error 62: Input past end of file (tov.prm, line 2: no bulletin file name)\n",
       " Error Number 62 encountered "},
      {"command interpreter that cannot start",
       [](TestPlatform& t) { t.interpreter.fail_with = ErrorNumber::kIllegalFunctionCall; },
       ExitStatus::kTrapped, OtherErrorEntry(5), "tov: error 5: Illegal function call\n",
       " Error Number 5 encountered "},
      // The sorted file must hold every line the scan wrote.
      {"disk full while the built-in sort writes",
       [](TestPlatform& t) { t.fs.FailNext("tmpuser2", Operation::kWrite, ENOSPC); },
       ExitStatus::kTrapped, OtherErrorEntry(61),
       "tov: error 61: Disk full (tmpuser2: No space left on device)\n",
       " Error Number 61 encountered "},
      // Another account swaps a work file at the very moment between its
      // writing and its reading: nothing of the file planted is read.
      {"a file planted at tmpuser after the scan, before the sort",
       [](TestPlatform& t) {
         t.interpreter.before_command = [&t] { t.fs.Plant("tmpuser", kPlantedLine); };
       },
       ExitStatus::kTrapped, OtherErrorEntry(55),
       "tov: error 55: File already open (tmpuser: not the file this run made)\n",
       " Error Number 55 encountered "},
      {"a file planted at tmpuser2 after the sort, before the load",
       [](TestPlatform& t) {
         t.interpreter.after_command = [&t] { t.fs.Plant("tmpuser2", kPlantedLine); };
       },
       ExitStatus::kTrapped, OtherErrorEntry(55),
       "tov: error 55: File already open (tmpuser2: not the file this run made)\n",
       " Error Number 55 encountered "},
      {"the built-in sort failing otherwise",
       [](TestPlatform& t) { t.fs.FailNext("tmpuser2", Operation::kWrite, EIO); },
       ExitStatus::kTrapped, OtherErrorEntry(62),
       "tov: error 62: Input past end of file (tmpuser2)\n", " Error Number 62 encountered "},
      {"memory running out in the sort",
       [](TestPlatform& t) { t.interpreter.memory_runs_out = true; }, ExitStatus::kTrapped,
       OtherErrorEntry(7), "tov: error 7: Out of memory\n", " Error Number 7 encountered "},
      {"log that cannot be opened, then again in the trap",
       [](TestPlatform& t) {
         t.fs.FailNext("tov.log", Operation::kOpenAppend, EACCES);
         t.fs.FailNext("tov.log", Operation::kOpenAppend, EACCES);
       },
       ExitStatus::kFatal, "",
       "tov: " + refused +
           " (tov.log: Permission denied)\n"
           "tov: Path/File access error in TOV (tov.log: Permission denied)\n",
       in_trap, true},
      {"default parameter file that cannot be written",
       [](TestPlatform& t) {
         t.fs.Remove("tov.prm");
         t.fs.FailNext("tov.prm", Operation::kOpenOutput, EACCES);
       },
       ExitStatus::kFatal, "", "tov: Path/File access error in TOV (tov.prm: Permission denied)\n",
       "Path/File access error in TOV (tov.prm)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlatform test;
    c.arrange(test);
    StandardErrorCapture standard_error;

    EXPECT_EQ(c.status, test.RunTov());

    EXPECT_EQ(c.log, test.fs.Contents("tov.log"));
    EXPECT_EQ(c.standard_error, standard_error.Drain());
    bool shown = false;
    for (int row = 1; row <= kScreenRows; ++row) {
      shown = shown || test.console.screen().RowText(row).find(c.shown) != std::string::npos;
    }
    EXPECT_TRUE(shown) << c.shown;
    EXPECT_EQ(c.bulletin_written, test.fs.Exists("BULLET7"));
  }
}

// A display that claims a terminal and draws nothing.
class TerminalStandIn : public Display {
 public:
  void Update(Screen& screen, DrawTiming) override { screen.TakeChanges(); }
  void Finish(Screen&) override {}
  bool IsTerminal() const override { return true; }
};

// The screen shows only the number: on a terminal too, the trap and the
// fatal error report tell standard error what failed, where.
TEST(TovRunTrapTest, OnATerminalStandardErrorIsToldAsWell) {
  TestPlatform test(std::make_unique<TerminalStandIn>());
  test.fs.FailNext("tov.log", Operation::kOpenAppend, EACCES);
  test.fs.FailNext("tov.log", Operation::kOpenAppend, EACCES);
  StandardErrorCapture standard_error;

  EXPECT_EQ(ExitStatus::kFatal, test.RunTov());

  EXPECT_EQ(
      "tov: error 75: Path/File access error (tov.log: Permission denied)\n"
      "tov: Path/File access error in TOV (tov.log: Permission denied)\n",
      standard_error.Drain());
}

// A user file created empty is told on standard error when nobody sees the
// screen, once, and the run still ends at the empty user file.
TEST(TovRunTest, AUserFileCreatedEmptyIsToldWhenTheScreenIsUnseen) {
  for (const bool on_terminal : {false, true}) {
    SCOPED_TRACE(on_terminal ? "terminal" : "no terminal");
    TestPlatform test =
        on_terminal ? TestPlatform(std::make_unique<TerminalStandIn>()) : TestPlatform();
    test.fs.Remove("USERS");
    StandardErrorCapture standard_error;

    EXPECT_EQ(ExitStatus::kOk, test.RunTov());

    EXPECT_EQ(on_terminal ? "" : "tov: user file USERS was not found and was created empty\n",
              standard_error.Drain());
    EXPECT_TRUE(test.fs.Exists("USERS"));
    EXPECT_NE(std::string::npos, test.fs.Contents("tov.log").find(".. Input file USERS not found"));
  }
}

TEST(TovRunTest, CompleteRunWritesTheBulletinAndRemovesTheWorkFiles) {
  TestPlatform test;

  EXPECT_EQ(ExitStatus::kOk, test.RunTov("4"));

  EXPECT_EQ(BulletinCreatedEntry(), test.fs.Contents("tov.log"));
  const std::string bulletin = test.fs.Contents("BULLET7");
  EXPECT_NE(std::string::npos, bulletin.find(": JONES, BOB - NORTHWICK"));
  EXPECT_NE(std::string::npos, bulletin.find(": SMITH, ANN - SPRINGFIELD"));
  EXPECT_FALSE(test.fs.Exists("tmpuser"));
  EXPECT_FALSE(test.fs.Exists("tmpuser2"));
}

}  // namespace
}  // namespace bbs::tov
