// What the programs tell on standard error, line by line: each line begins
// with the program's name, a failure of the system names its file and the
// system's reason, a user file created empty or missing is told, and output
// that cannot be written is an error.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/tov_parameters.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kMorvaneParameters[] = "USERS\r\nNorthwick\r\n";

// The single record of the board. Tests compare USERS with a fresh Board() afterwards to show that
// a failed run changed no byte of it.
std::string Board() { return MakeRecord("ANN SMITH", 20, "SPRINGFIELD"); }

// A board on which both programs would run to their end.
void WriteBoard(const ScratchDir& dir) {
  dir.Write("tov.prm", kDefaultTovParameters);
  dir.Write("morvane.prm", kMorvaneParameters);
  dir.Write("USERS", Board());
  // The name matches ANN SMITH once upper-cased, so on an undisturbed board morvane has a record
  // to change.
  dir.Write("morvane.dat", "ann smith,Greenvale\r\n");
}

// One way to spoil the board and what the program must then do. `arrange` runs after WriteBoard
// and before the program; `standard_error` is the whole expected output there, line ends included,
// so an extra line fails the case too.
struct FailureCase {
  std::string what;
  std::function<void(const ScratchDir&)> arrange;  // on the board above
  int exit_status;
  std::string standard_error;
};

// Each case gets its own directory, so a log or a changed file from one cannot affect the next.
// The checks are EXPECT rather than ASSERT, so a failing case does not keep the later ones from
// running.
void ExpectToldOnStandardError(const std::string& program, const std::vector<FailureCase>& cases) {
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(program + ": " + c.what);
    ScratchDir dir;
    WriteBoard(dir);
    c.arrange(dir);

    const RunResult result = RunProgram(program, dir.path());

    EXPECT_EQ(c.exit_status, result.exit_status);
    EXPECT_EQ(c.standard_error, result.err);
  }
}

std::string IsADirectory() { return SystemReason(Reason::kIsADirectory); }

// A file of that name would keep the directory from being made, so it is removed first. For a name
// that is not there yet, such as a log, fs::remove does nothing and returns false.
void MakeDirectory(const ScratchDir& dir, const std::string& name) {
  fs::remove(dir / name);
  fs::create_directory(dir / name);
}

TEST(DiagnosticsTest, TovFailuresAreToldWithTheFileAndTheSystemsReason) {
  ExpectToldOnStandardError(
      "tov",
      {
          {"the user file is a directory", [](const ScratchDir& d) { MakeDirectory(d, "USERS"); },
           1, "tov: error 75: Path/File access error (USERS: " + IsADirectory() + ")\n"},
          {"the bulletin's directory is missing",
           [](const ScratchDir& d) {
             // The second line is the bulletin's path. The user file is in place and nothing
             // creates news, so it is the bulletin's opening that fails.
             d.Write("tov.prm", "USERS\r\nnews/BULLET7\r\nTitle\r\n5\r\n10\r\n");
           },
           1,
           "tov: error 76: Path not found (news/BULLET7: " +
               SystemReason(Reason::kNoSuchDirectory) + ")\n"},
          {"a three-line parameter file, no failure of the system",
           [](const ScratchDir& d) { d.Write("tov.prm", "USERS\r\nBULLET7\r\nTitle\r\n"); }, 1,
           "tov: error 62: Input past end of file (tov.prm, line 4: no minimum security level)\n"},
          {"the log is a directory: the trap fails on it too, the fatal error report",
           [](const ScratchDir& d) { MakeDirectory(d, "tov.log"); }, 2,
           "tov: error 75: Path/File access error (tov.log: " + IsADirectory() +
               ")\n"
               "tov: Path/File access error in TOV (tov.log: " +
               IsADirectory() + ")\n"},
      });
}

// The command interpreter's start is a call of the system too.
TEST(DiagnosticsTest, AnInterpreterThatCannotStartIsNamedWithTheSystemsReason) {
#if defined(BBS_TESTS_UNDER_EMULATOR)
  // GTEST_SKIP returns from the test, so in such a build the code below is still compiled but not
  // run.
  GTEST_SKIP() << "under qemu-user a program that cannot be started is not reported to its parent";
#endif
  ScratchDir dir;
  WriteBoard(dir);
  // A path inside a directory made for this test, where nothing has that name. The message is
  // expected to give it in full.
  const std::string interpreter = (dir / "no-such-shell").string();
  RunOptions options;
  options.environment["COMSPEC"] = interpreter;

  const RunResult result = RunProgram("tov", dir.path(), options);

  // The error number is that of an illegal function call, not of a missing file; the part in
  // parentheses is what tells that the interpreter was not found.
  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ("tov: error 5: Illegal function call (" + interpreter + ": " +
                SystemReason(Reason::kNoSuchFile) + ")\n",
            result.err);
}

TEST(DiagnosticsTest, MorvaneFailuresNameItsFilesAsTheyAreOnTheDisk) {
  ExpectToldOnStandardError(
      "morvane",
      {
          {"morvane.prm missing", [](const ScratchDir& d) { fs::remove(d / "morvane.prm"); }, 1,
           "morvane: morvane.prm not found; see morvane.log\n"},
          {"morvane.dat missing", [](const ScratchDir& d) { fs::remove(d / "morvane.dat"); }, 1,
           "morvane: morvane.dat not found; see morvane.log\n"},
          {"the user file is a directory", [](const ScratchDir& d) { MakeDirectory(d, "USERS"); },
           1,
           "morvane: untrapped error 75: Path/File access error (USERS: " + IsADirectory() +
               "); see morvane.log\n"},
          // Both fields are read before the user file name is looked at.
          {"morvane.prm holding one empty line",
           [](const ScratchDir& d) { d.Write("morvane.prm", "\n"); }, 1,
           "morvane: untrapped error 62: Input past end of file (morvane.prm, line 2: no default "
           "city); see morvane.log\n"},
          {"morvane.prm without a user file name",
           [](const ScratchDir& d) { d.Write("morvane.prm", ",Northwick\r\n"); }, 1,
           "morvane: untrapped error 52: Bad file name or number (morvane.prm, line 1: no user "
           "file name); see morvane.log\n"},
          {"the user file missing", [](const ScratchDir& d) { fs::remove(d / "USERS"); }, 1,
           "morvane: user file USERS not found; see morvane.log\n"},
          {"the user file's directory missing",
           [](const ScratchDir& d) { d.Write("morvane.prm", "nodir/USERS\r\nNorthwick\r\n"); }, 1,
           "morvane: untrapped error 76: Path not found (nodir/USERS: " +
               SystemReason(Reason::kNoSuchDirectory) + "); see morvane.log\n"},
          {"morvane.prm is a directory",
           [](const ScratchDir& d) { MakeDirectory(d, "morvane.prm"); }, 1,
           "morvane: untrapped error 75: Path/File access error (morvane.prm: " + IsADirectory() +
               "); see morvane.log\n"},
          {"the log is a directory: the fatal error report",
           [](const ScratchDir& d) { MakeDirectory(d, "morvane.log"); }, 2,
           "morvane: Path/File access error in MORVANE (morvane.log: " + IsADirectory() + ")\n"},
      });
}

// The opening of a read-only user file falls back to reading only: the
// refusal comes with the first record written, and carries the reason the
// system gave for refusing the writing.
TEST(DiagnosticsTest, MorvaneOnAReadOnlyUserFileNamesIt) {
  // Root ignores file modes: the program runs as the user nobody.
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs setpriv to run as the user nobody";
  ScratchDir dir;
  WriteBoard(dir);
  // Reading stays allowed, so the run gets as far as the board's one entry, which matches its one
  // record and so calls for a write.
  chmod((dir / "USERS").c_str(), 0444);
  RunOptions options;
  options.as_nobody = true;
  options.frozen_time.clear();  // a run as nobody cannot take the clock preload

  // With the frozen time cleared, the stamp in morvane.log varies from run to run; the test
  // therefore checks standard error and the user file, not the log.
  const RunResult result = RunProgram("morvane", dir.path(), options);

  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ("morvane: untrapped error 75: Path/File access error (USERS: " +
                SystemReason(Reason::kDenied) + "); see morvane.log\n",
            result.err);
  EXPECT_EQ(Board(), dir.Read("USERS"));
}

// The parameter files name the user file in lower case; the board's is USERS:
// tov creates it and says so, morvane ends with its user-file entry and
// keeps the batch.
TEST(DiagnosticsTest, AMisspeltUserFileIsTold) {
  // Where case is ignored, the lower-case name would open the board's own USERS and nothing would
  // be missing.
  SKIP_FOR_WINDOWS_PROGRAMS("on Windows users and USERS are one file");
  ScratchDir dir;
  WriteBoard(dir);
  dir.Write("tov.prm", "users\r\nBULLET7\r\nTitle\r\n5\r\n10\r\n");
  dir.Write("morvane.prm", "users\r\nNorthwick\r\n");

  const RunResult tov = RunProgram("tov", dir.path());
  EXPECT_EQ(0, tov.exit_status);
  EXPECT_EQ("tov: user file users was not found and was created empty\n", tov.err);
  EXPECT_EQ(".. Input file users not found on 12-20-1989 at 10:15:07\r\n", dir.Read("tov.log"));
  // tov has just created this file. Left in place, it would be found by morvane, and the
  // missing-file case would not arise.
  fs::remove(dir / "users");

  const RunResult morvane = RunProgram("morvane", dir.path());
  EXPECT_EQ(1, morvane.exit_status);
  EXPECT_EQ("morvane: user file users not found; see morvane.log\n", morvane.err);
  // Unlike tov, morvane must not create the file it misses. The board's USERS and the batch are
  // then checked to be as WriteBoard left them, so the run can be repeated once the name is
  // corrected.
  EXPECT_FALSE(dir.Exists("users"));
  EXPECT_EQ(Board(), dir.Read("USERS"));
  EXPECT_EQ("ann smith,Greenvale\r\n", dir.Read("morvane.dat"));
}

// A socket opens as no file: its number and entry are a missing file's, and
// standard error says what stands there.
TEST(DiagnosticsTest, MorvaneSaysThatMorvaneDatIsASocket) {
  SKIP_FOR_WINDOWS_PROGRAMS("a Linux socket is nothing a Windows program opens");
  ScratchDir dir;
  WriteBoard(dir);
  // bind creates the socket's file itself and fails when something already has that name, so the
  // ordinary morvane.dat has to go first.
  fs::remove(dir / "morvane.dat");
  const int socket_descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_LE(0, socket_descriptor);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (dir / "morvane.dat").string();
  // sun_path is a short fixed array, and a deep temporary directory could exceed it. The
  // comparison is strict to leave room for the ending zero: copy writes none, and the one used
  // comes from the zero-initialised address.
  ASSERT_LT(path.size(), sizeof address.sun_path) << path;
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(0,
            bind(socket_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address));
  // Closing the descriptor does not remove the socket's file, so it still stands there when the
  // program runs.
  close(socket_descriptor);

  const RunResult result = RunProgram("morvane", dir.path());

  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ("morvane: morvane.dat not found: it is a socket; see morvane.log\n", result.err);
  // The log entry is the one for a missing file; that it is a socket is told on standard error
  // alone. A line holding one blank follows the entry.
  EXPECT_EQ("Session data file (MORVANE.DAT) not found on 12-20-1989 at 10:15:07\r\n \r\n",
            dir.Read("morvane.log"));
  EXPECT_EQ(Board(), dir.Read("USERS"));
}

// Runs the program in `directory` with its standard output on /dev/full.
RunResult RunIntoAFullDevice(const std::string& program, const fs::path& directory,
                             const std::string& arguments) {
  ScratchDir apart;  // standard error's file, away from the program's files
  const fs::path err = apart / "err";
  // Writes to /dev/full fail for want of space. The paths are quoted so that blanks in them do no
  // harm, while the arguments are left bare so that the shell splits "list USERS" into two.
  // Through && the program does not start if the directory cannot be entered.
  const std::string command = "cd '" + directory.string() + "' && '" + ProgramPath(program) + "' " +
                              arguments + " >/dev/full 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  RunResult result;
  // std::system returns a wait status, not an exit status, so it has to be unpacked. -1 stands for
  // a shell that did not exit normally and equals no status a program can return. `out` stays
  // empty, since the output went to the device.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = apart.Read("err");
  return result;
}

TEST(DiagnosticsTest, OutputThatCannotBeWrittenEndsWithStatusOneAndTheReason) {
  struct Case {
    std::string program;
    std::string arguments;
  };
  // These commands all write to standard output, so they meet the full device. The dry run and the
  // listing also read the board's files, which is why WriteBoard comes first.
  const Case cases[] = {
      {"tov", "--help"},          {"tov", "--version"},     {"morvane", "--help"},
      {"morvane", "--version"},   {"morvane", "--dry-run"}, {"userfile", "--version"},
      {"userfile", "list USERS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.arguments);
    ScratchDir dir;
    WriteBoard(dir);

    const RunResult result = RunIntoAFullDevice(c.program, dir.path(), c.arguments);

    EXPECT_EQ(1, result.exit_status);
    EXPECT_EQ(c.program + ": write error: No space left on device\n", result.err);
    // None of these commands may use up the batch, the dry run included.
    EXPECT_TRUE(dir.Exists("morvane.dat"));
  }
}

// Splits at line feeds and leaves them out. Text after the last one is dropped: "a\nb" gives just
// "a". A version text without its final line end would thus count three lines and fail the check
// for four below.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST(DiagnosticsTest, VersionNamesTheProgramThenTheProjectItsCopyrightAndLicence) {
  // The first lines are repeated here as literals, so a new version number has to be changed in
  // this table as well as in the program; for morvane that is kVersionLine.
  const std::pair<std::string, std::string> programs[] = {
      {"tov", "tov 3.2"}, {"morvane", "morvane 1.3"}, {"userfile", "userfile 1.0"}};
  for (const auto& [program, first_line] : programs) {
    SCOPED_TRACE(program);
    // The directory is left empty: --version has to work without parameter files.
    ScratchDir dir;
    RunOptions options;
    options.arguments = {"--version"};
    const RunResult result = RunProgram(program, dir.path(), options);
    EXPECT_EQ(0, result.exit_status);
    EXPECT_EQ("", result.err);
    const std::vector<std::string> lines = LinesOf(result.out);
    // ASSERT, because the lines are indexed below and a shorter list would be read past its end.
    // It leaves the whole test, so the programs after a failing one are not checked.
    ASSERT_EQ(4u, lines.size()) << result.out;
    EXPECT_EQ(first_line, lines[0]);
    EXPECT_EQ("bbs-utilities 1.0.0", lines[1]);
    EXPECT_EQ("Copyright (c) 2026 The bbs-utilities developers", lines[2]);
    if (kWindowsPrograms) {
      EXPECT_EQ("License MIT: see LICENCE.txt beside this program", lines[3]);
    } else {
      // The directory between the two ends depends on where the programs are installed, so just
      // the beginning and the end of the path are compared.
      EXPECT_TRUE(lines[3].starts_with("License MIT: see /")) << lines[3];
      EXPECT_TRUE(lines[3].ends_with("/share/doc/bbs-utilities/copyright")) << lines[3];
    }
  }
}

}  // namespace
}  // namespace bbs::e2e
