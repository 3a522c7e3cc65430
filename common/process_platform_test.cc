/*
 * Checks how the process environment turns into a run's platform, by changing the real environment
 * variables, standard output and disk of the test process. The fixture tests set variables first
 * and then call ReadProcessEnvironment, or fill a ProcessEnvironment by hand, and build a
 * ProcessPlatform from the result. Where a terminal is needed, a pseudo-terminal is put in place
 * of standard output for a short scope. The interpreter tests run a command and look at what it
 * left in the scratch directory. The lock-wait and warning tests work on plain values and need no
 * fixture.
 */
#include "common/system/process_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_run.h"
#include "common/console.h"

namespace bbs {
namespace {

namespace fs = std::filesystem;

// The fixture saves and restores by position in this array, so a variable that a test changes must
// be listed here to be put back.
constexpr const char* kVariables[] = {"TERM", "NO_COLOR", "COMSPEC"};
// The lower-case name is the one that the expected runuser line ends with.
constexpr ProgramName kProgram{"test", "TEST"};

// Sets the variable, or unsets it for nothing.
void SetVariable(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

// Standard output led to `descriptor` while the object lives.
class OutputLedTo {
 public:
  // Flushes first, so that text still in the stdio buffer goes to the old output and not to the
  // new one. The descriptor stays the caller's to close.
  explicit OutputLedTo(int descriptor) {
    std::fflush(stdout);
    saved_output_ = dup(STDOUT_FILENO);
    dup2(descriptor, STDOUT_FILENO);
  }
  ~OutputLedTo() {
    // Text buffered during the redirection must leave before the old output comes back, or it
    // would appear there.
    std::fflush(stdout);
    dup2(saved_output_, STDOUT_FILENO);
    close(saved_output_);
  }
  OutputLedTo(const OutputLedTo&) = delete;
  OutputLedTo& operator=(const OutputLedTo&) = delete;

 private:
  int saved_output_;
};

// A fresh pseudo-terminal; `slave()` is -1 when none could be had.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // An early return leaves slave_ at -1; the destructor still closes a master that was opened.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  int slave() const { return slave_; }

 private:
  // Held open as long as the slave, because closing the master hangs the slave up.
  int master_ = -1;
  int slave_ = -1;
};

// The variables as they were, and a scratch directory, restored after each
// test.
class ProcessPlatformTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // Copied into a string, since a later setenv or unsetenv may invalidate the pointer from
      // getenv. Nothing is stored for an unset variable, so that it is unset again and not made
      // empty.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::string pattern = (fs::temp_directory_path() / "process_platform_XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards the pattern holds the directory's real
    // name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) SetVariable(kVariables[i], saved_[i]);
    fs::remove_all(dir_);
  }

  std::vector<std::optional<std::string>> saved_;
  fs::path dir_;
};

// An empty variable must read the same as an unset one; a NO_COLOR of "1" turns colours off.
TEST_F(ProcessPlatformTest, ColoursAndInterpreterComeFromTheEnvironment) {
  struct Case {
    std::optional<std::string> no_color;
    std::optional<std::string> comspec;
    ColourMode colours;
    std::string interpreter;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, ColourMode::kColours, ""},
      {"", "", ColourMode::kColours, ""},
      {"1", "/bin/command.sh", ColourMode::kNoColours, "/bin/command.sh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no_color.value_or("(NO_COLOR not set)"));
    SetVariable("NO_COLOR", c.no_color);
    SetVariable("COMSPEC", c.comspec);
    const ProcessEnvironment environment = ReadProcessEnvironment();
    EXPECT_EQ(c.colours, environment.colours);
    EXPECT_EQ(c.interpreter, environment.comspec);
  }
}

TEST_F(ProcessPlatformTest, OutputIsATerminalOnlyOnATerminalAndWhenTermIsNotDumb) {
  PseudoTerminal terminal;
  if (terminal.slave() < 0) GTEST_SKIP() << "no pseudo-terminal";
  std::FILE* file = std::tmpfile();
  ASSERT_NE(nullptr, file);
  struct Case {
    int output;
    std::optional<std::string> term;
    bool output_is_terminal;
  };
  // On a terminal just the exact text "dumb" turns the answer to false; unset and empty TERM do
  // not. The temporary file shows that a good TERM is not enough without a terminal.
  const Case cases[] = {
      {terminal.slave(), std::nullopt, true}, {terminal.slave(), "xterm", true},
      {terminal.slave(), "", true},           {terminal.slave(), "dumb", false},
      {fileno(file), "xterm", false},
  };
  for (const Case& c : cases) {
    SetVariable("TERM", c.term);
    // The result is carried out of the inner scope, so that a failure message is printed on the
    // restored output and not into the pseudo-terminal.
    bool output_is_terminal = false;
    {
      OutputLedTo output(c.output);
      output_is_terminal = ReadProcessEnvironment().output_is_terminal;
    }
    EXPECT_EQ(c.output_is_terminal, output_is_terminal)
        << c.term.value_or("(TERM not set)") << (c.output == terminal.slave() ? "" : ", a file");
  }
  std::fclose(file);
}

TEST_F(ProcessPlatformTest, ConsoleReachesTheTerminalOnlyWhenOutputIsOne) {
  // Needs no terminal, so it is checked before the test can be skipped.
  ProcessEnvironment unseen;
  EXPECT_FALSE(ProcessPlatform(unseen, kProgram).platform().console.ShowsOnTerminal());

  PseudoTerminal terminal;
  if (terminal.slave() < 0) GTEST_SKIP() << "no pseudo-terminal";
  ProcessEnvironment seen;
  seen.output_is_terminal = true;
  bool shows_on_terminal = false;
  {
    OutputLedTo output(terminal.slave());
    // The temporary platform is destroyed at the end of this statement, while output still leads
    // to the terminal.
    shows_on_terminal = ProcessPlatform(seen, kProgram).platform().console.ShowsOnTerminal();
  }
  EXPECT_TRUE(shows_on_terminal);
}

TEST_F(ProcessPlatformTest, UnsetOrEmptyComspecRunsTheBuiltInOnTheRealDisk) {
  for (bool empty : {false, true}) {
    SetVariable("COMSPEC", empty ? std::optional<std::string>("") : std::nullopt);
    const fs::path doomed = dir_ / "morvane.dat";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // command deletes it.
    std::ofstream(doomed) << "x";
    ProcessPlatform process(ReadProcessEnvironment(), kProgram);
    RunCommand(process.platform().interpreter, "del " + doomed.string());
    EXPECT_FALSE(fs::exists(doomed)) << "empty COMSPEC: " << empty;
  }
}

TEST_F(ProcessPlatformTest, ComspecIsTheInterpreterStarted) {
  const fs::path script = dir_ / "interpreter.sh";
  // The script writes each argument it gets on a line of its own, which shows where one argument
  // ends and the next begins.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (dir_ / "args").string()
                        << "'\n";
  // A file made by ofstream has no execute permission, and without it the script could not be
  // started.
  chmod(script.c_str(), 0755);
  SetVariable("COMSPEC", script.string());
  ProcessPlatform process(ReadProcessEnvironment(), kProgram);
  RunCommand(process.platform().interpreter, "erase morvane.dat");
  std::ifstream in(dir_ / "args");
  std::ostringstream arguments;
  arguments << in.rdbuf();
  // Two lines mean two arguments: the switch, then the whole command with its blank unsplit.
  EXPECT_EQ("/C\nerase morvane.dat\n", arguments.str());
}

// A step is a tenth of a second: "2.25" is 22.5 steps and becomes 23, "007" is read as decimal 7
// and gives 70, and the limit of 86400 s gives 864000.
TEST(LockWaitTest, DigitsWithOptionalDecimalsUpToADayBecomeTenths) {
  const std::pair<std::string, int> cases[] = {
      {"30", 300},  {"0", 0},    {"0.3", 3},        {"2.5", 25},
      {"2.25", 23}, {"007", 70}, {"86400", 864000}, {"86400.0", 864000},
  };
  for (const auto& [text, steps] : cases) EXPECT_EQ(steps, LockWaitSteps(text)) << text;
}

// Several of these, such as "nan", "1e9", "0x10", " 5" and ".5", are forms strtod would take, so
// they pin down a stricter syntax. "86400.1" is one step over the limit, and the twenty nines
// exceed a 64-bit integer.
TEST(LockWaitTest, AnyOtherTextIsNoWait) {
  for (std::string_view text : {"", "-1", "+5", "soon", "5s", " 5", "5 ", "nan", "inf", "1e9",
                                "0x10", "5.", ".5", "1.2.3", "86400.1", "99999999999999999999"}) {
    EXPECT_EQ(std::nullopt, LockWaitSteps(text)) << '"' << text << '"';
  }
}

TEST(EnvironmentWarningsTest, TellARefusedLockWaitAndADirectoryRootShouldNotWriteIn) {
  ProcessEnvironment environment;
  EXPECT_TRUE(EnvironmentWarnings(environment, kProgram).empty());
  environment.refused_lock_wait = "0x10";
  environment.directory_owner_not_root = "bbs";
  // Two warnings, each joined from two adjacent literals; their order matters, because the vectors
  // are compared element by element.
  const std::vector<std::string> expected = {
      "BBS_LOCK_WAIT '0x10' is not a whole or decimal number of seconds up to 86400; the default "
      "30 s is used",
      "files created here will belong to root; run it as bbs: runuser -u bbs -- test",
  };
  EXPECT_EQ(expected, EnvironmentWarnings(environment, kProgram));
}

}  // namespace
}  // namespace bbs
