// Faults of the files and the disk, end to end: each run must end by one of
// its ends (status 1 for the error trap, 2 for the fatal error report) and
// leave the files it was not asked to change as they were. File modes bind
// only an unprivileged user, so those cases run the programs as nobody.
// (The city updater on a user file it may only read is in morvane_test.cc.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/tov_parameters.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kNobodyNeeded[] = "needs setpriv to run as the user nobody";

std::string Board() {
  return MakeRecord("CAROL ADAMS", 20, "ALDERGROVE, KS") +
         MakeRecord("TOM BAKER", 20, "BRACKWATER, OR");
}

// Runs as nobody cannot take the clock preload, so their date and time are
// the real ones: this turns every date and time text into a fixed one.
std::string WithClockMasked(const std::string& log) {
  static const std::regex date_at_time("\\d\\d-\\d\\d-\\d{4} at \\d\\d:\\d\\d:\\d\\d");
  return std::regex_replace(log, date_at_time, "12-20-1989 at 10:15:07");
}

std::string KindFour(int error_number) {
  return "!! .. OTHER ERROR, " + std::to_string(error_number) +
         " - occurred on 12-20-1989 at 10:15:07\r\n";
}

std::vector<std::string> SortedFileNames(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void SetMode(const fs::path& path, mode_t mode) { ASSERT_EQ(0, chmod(path.c_str(), mode)) << path; }

class FaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  }

  // Gives the owner every right again, whoever is to remove the directory.
  void TearDown() override {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir_.path(), ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }

  RunResult Run(const std::string& program, const fs::path& directory, bool as_nobody) {
    RunOptions options;
    options.as_nobody = as_nobody;
    if (as_nobody) options.frozen_time.clear();
    return RunProgram(program, directory, options);
  }

  ScratchDir dir_;
};

TEST_F(FaultsTest, UnreadableParameterFileIsTrappedAndNotReplaced) {
  if (!CanRunAsNobody()) GTEST_SKIP() << kNobodyNeeded;
  const std::string parameters = TovParameters("USERS", "BULLET7");
  dir_.Write("tov.prm", parameters);
  dir_.Write("USERS", Board());
  SetMode(dir_ / "tov.prm", 0);

  const RunResult result = Run("tov", dir_.path(), true);

  // A refused access to an input file is error 75, not the 53 that would
  // have the defaults written over it.
  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ(
      "tov: error 75: Path/File access error (tov.prm: " + SystemReason(Reason::kDenied) + ")\n",
      result.err);
  EXPECT_EQ(KindFour(75), WithClockMasked(dir_.Read("tov.log")));
  struct stat status {};
  ASSERT_EQ(0, stat((dir_ / "tov.prm").c_str(), &status));
  EXPECT_EQ(0u, status.st_mode & 07777);
  SetMode(dir_ / "tov.prm", 0600);  // the test may run as the user the mode shuts out
  EXPECT_EQ(parameters, dir_.Read("tov.prm"));
  EXPECT_EQ(Board(), dir_.Read("USERS"));
  EXPECT_FALSE(dir_.Exists("tmpuser"));
}

// The kind 3 entry cannot be written; the trap then fails on the log too.
TEST_F(FaultsTest, UnwritableLogEndsWithTheFatalErrorReport) {
  if (!CanRunAsNobody()) GTEST_SKIP() << kNobodyNeeded;
  struct Case {
    const char* what;
    bool directory_read_only;
    std::vector<std::string> files_after;
  };
  const Case cases[] = {
      // The log is written once the bulletin is whole: it stays, as do the
      // work files, which are removed only after the log entry.
      {"read-only log", false, {"BULLET7", "USERS", "tmpuser", "tmpuser2", "tov.log", "tov.prm"}},
      // The work file cannot be created: error 75, then the log fails.
      {"read-only log in a read-only directory", true, {"USERS", "tov.log", "tov.prm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir board;
    const std::string log = "BULLET7 created with 9 active users on 12-19-1989 at 02:00:00\r\n";
    board.Write("tov.prm", kDefaultTovParameters);
    board.Write("USERS", Board());
    board.Write("tov.log", log);
    SetMode(board / "tov.log", 0444);
    if (c.directory_read_only) SetMode(board.path(), 0555);

    const RunResult result = Run("tov", board.path(), true);
    SetMode(board.path(), 0777);

    EXPECT_EQ(2, result.exit_status) << result.err;
    EXPECT_TRUE(result.err.ends_with(
        "\ntov: Path/File access error in TOV (tov.log: " + SystemReason(Reason::kDenied) + ")\n"))
        << result.err;
    EXPECT_EQ(c.files_after, SortedFileNames(board.path()));
    EXPECT_EQ(log, board.Read("tov.log"));
    EXPECT_EQ(kDefaultTovParameters, board.Read("tov.prm"));
    EXPECT_EQ(Board(), board.Read("USERS"));
  }
}

// The bulletin cannot be opened or written: the log says so with the kind 4
// entry alone, as the kind 3 entry is written only once the bulletin is whole.
TEST_F(FaultsTest, BulletinThatCannotBeWrittenLogsTheErrorEntryAlone) {
  struct Case {
    std::string bulletin;
    int error_number;
    std::string message;  // with the system's reason
    bool as_nobody;       // the directory's mode must bind
  };
  const Case cases[] = {
      {"missing/BULLET7", 76,
       "Path not found (missing/BULLET7: " + SystemReason(Reason::kNoSuchDirectory) + ")", false},
      {"read-only/BULLET7", 75,
       "Path/File access error (read-only/BULLET7: " + SystemReason(Reason::kDenied) + ")", true},
      {"/dev/full", 61, "Disk full (/dev/full: No space left on device)", false},
  };
  bool all_tried = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bulletin);
    // Windows has no /dev/full (Wine opens it as a device it cannot write).
    if (kWindowsPrograms && c.bulletin == "/dev/full") continue;
    if (c.as_nobody && !CanRunAsNobody()) {
      all_tried = false;
      continue;
    }
    ScratchDir board;
    board.Write("tov.prm", TovParameters("USERS", c.bulletin));
    board.Write("USERS", Board());
    fs::create_directory(board / "read-only");
    SetMode(board / "read-only", 0555);

    const RunResult result = Run("tov", board.path(), c.as_nobody);
    SetMode(board / "read-only", 0777);

    EXPECT_EQ(1, result.exit_status);
    EXPECT_EQ("tov: error " + std::to_string(c.error_number) + ": " + c.message + "\n", result.err);
    EXPECT_EQ(KindFour(c.error_number), WithClockMasked(board.Read("tov.log")));
    EXPECT_TRUE(fs::is_empty(board / "read-only"));
    EXPECT_EQ(Board(), board.Read("USERS"));
  }
  if (!all_tried) GTEST_SKIP() << "the read-only directory " << kNobodyNeeded;
}

// A full disk met by the built-in sort (the creation of tmpuser2, or its
// first write, fails by strace) ends the run with error 61 naming tmpuser2,
// the old bulletin kept.
TEST_F(FaultsTest, FullDiskInTheBuiltInSortEndsWithDiskFull) {
  SKIP_FOR_WINDOWS_PROGRAMS("strace sees the calls Wine makes, not the Windows program's own");
#if defined(BBS_TESTS_UNDER_EMULATOR)
  GTEST_SKIP() << "under qemu-user strace sees the emulator's own calls, not the program's";
#endif
  const char* const strace = "/usr/bin/strace";
  ASSERT_TRUE(fs::exists(strace)) << "strace is not installed (./setup.sh test installs it)";
  for (const std::string call : {"openat", "pwrite64"}) {
    SCOPED_TRACE(call);
    ScratchDir board;
    board.Write("tov.prm", kDefaultTovParameters);
    board.Write("USERS", Board());
    board.Write("BULLET7", "an old bulletin\r\n");
    // Only calls on tmpuser2: strace matches an opening by the name it is
    // given, a descriptor by its whole path.
    const std::string path = call == "openat" ? "tmpuser2" : (board / "tmpuser2").string();
    RunOptions options;
    options.wrapper = {strace, "-f",
                       "-o",   "/dev/null",
                       "-P",   path,
                       "-e",   "trace=" + call,
                       "-e",   "inject=" + call + ":error=ENOSPC:when=1"};

    const RunResult result = RunProgram("tov", board.path(), options);

    EXPECT_EQ(1, result.exit_status);
    EXPECT_EQ("tov: error 61: Disk full (tmpuser2: No space left on device)\n", result.err);
    EXPECT_EQ(KindFour(61), board.Read("tov.log"));
    EXPECT_EQ("an old bulletin\r\n", board.Read("BULLET7"));
  }
}

// Far beyond the largest user file the lists can take: error 6 as soon as
// the length is known, before a record is read or the work file written.
TEST_F(FaultsTest, HugeUserFileEndsWithOverflowAtOnce) {
  struct Case {
    std::uintmax_t size;
    std::string told;
  };
  const Case cases[] = {
      {4'194'240,
       "tov: user file USERS is 4194240 bytes, not a whole number of 128-byte records; its last "
       "64 bytes are read as a record, zero bytes after them\n"
       "tov: error 6: Overflow (USERS: more records than the lists hold (32,767))\n"},
      {std::uintmax_t{8} << 30, "tov: error 6: Overflow (USERS)\n"},  // beyond a file length
  };
  for (const auto& [size, told] : cases) {
    SCOPED_TRACE(size);
    ScratchDir board;
    board.Write("tov.prm", kDefaultTovParameters);
    board.Write("USERS", "");
    fs::resize_file(board / "USERS", size);  // sparse: no blocks behind it

    RunOptions options;
    const RunResult result = RunProgram("tov", board.path(), options);

    EXPECT_EQ(1, result.exit_status);
    EXPECT_EQ(told, result.err);
    EXPECT_EQ(KindFour(6), board.Read("tov.log"));
    EXPECT_EQ(size, fs::file_size(board / "USERS"));
    EXPECT_FALSE(board.Exists("tmpuser"));
  }
}

// A text value holds at most 32,767 bytes. A longer field or line is error
// 5, as for any text operation whose result would be longer, raised by the
// read that gathers it; what came before stays done.
TEST_F(FaultsTest, SessionFieldLongerThanATextEndsWithIllegalFunctionCall) {
  const std::string users = MakeRecord("JOHN SAMPLE", 10, "NORTHWICK", 'j');
  const std::string session =
      "john sample,Greenvale\r\n" + std::string(40'000, 'x') + ",Eastby\r\n";
  dir_.Write("morvane.prm", "USERS\r\nNorthwick\r\n");
  dir_.Write("USERS", users);
  dir_.Write("morvane.dat", session);

  const RunResult result = RunProgram("morvane", dir_.path());

  EXPECT_EQ(1, result.exit_status);
  const std::string log = dir_.Read("morvane.log");
  EXPECT_TRUE(log ==
              "     JOHN SAMPLE's city changed from NORTHWICK to GREENVALE\r\n"
              "Untrapped error number 5 encountered on 12-20-1989 at 10:15:07\r\n"
              " \r\n")
      << "the log, " << log.size() << " bytes, begins: " << log.substr(0, 200);
  std::string changed = users;
  changed.replace(kCityOffset, kCityWidth, "GREENVALE" + std::string(kCityWidth - 9, ' '));
  EXPECT_EQ(changed, dir_.Read("USERS"));
  ASSERT_TRUE(dir_.Exists("morvane.dat"));
  EXPECT_TRUE(session == dir_.Read("morvane.dat"));
}

TEST_F(FaultsTest, TitleLongerThanATextEndsWithIllegalFunctionCall) {
  const std::string parameters =
      "USERS\r\nBULLET7\r\n" + std::string(40'000, 'T') + "\r\n5\r\n10\r\n";
  dir_.Write("tov.prm", parameters);
  dir_.Write("USERS", Board());

  const RunResult result = RunProgram("tov", dir_.path());

  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ(KindFour(5), dir_.Read("tov.log"));
  EXPECT_EQ(parameters, dir_.Read("tov.prm"));
  EXPECT_FALSE(dir_.Exists("BULLET7"));
}

// Runs a built program in `directory` with its address space limited to
// `limit` bytes, standard input and output on /dev/null, the real clock.
// Returns its exit status, or -1 when a signal ended it.
int RunWithAddressSpaceLimit(const std::string& program, const fs::path& directory, rlim_t limit) {
  const std::string path = ProgramPath(program);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit address_space{limit, limit};
    const int null = open("/dev/null", O_RDWR);
    if (chdir(directory.c_str()) != 0 || setrlimit(RLIMIT_AS, &address_space) != 0 || null < 0) {
      _exit(126);
    }
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    char* const environment[] = {const_cast<char*>("TZ=UTC"), nullptr};
    execve(path.c_str(), arguments, environment);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Memory running out is error 7 for the trap like any failure, not the end
// of the process: here the name index of a large user file cannot be had (a
// batch of two entries takes one; a batch of one compares names directly).
TEST_F(FaultsTest, OutOfMemoryInTheCityUpdaterIsTrapped) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
#if defined(BBS_TESTS_UNDER_EMULATOR)
  GTEST_SKIP() << "qemu-user does not apply an address-space limit to the program it runs";
#endif
  SKIP_FOR_WINDOWS_PROGRAMS("Wine itself needs more address space than the limit leaves");
  constexpr std::uintmax_t kUserFileSize = std::uintmax_t{1} << 30;  // 8,388,608 records
  const std::string session = "john sample,Greenvale\r\nann,Eastwick\r\n";
  dir_.Write("morvane.prm", "USERS\r\nNorthwick\r\n");
  dir_.Write("morvane.dat", session);
  dir_.Write("USERS", "");
  fs::resize_file(dir_ / "USERS", kUserFileSize);  // sparse

  EXPECT_EQ(1, RunWithAddressSpaceLimit("morvane", dir_.path(), rlim_t{200} << 20));

  EXPECT_EQ("Untrapped error number 7 encountered on 12-20-1989 at 10:15:07\r\n \r\n",
            WithClockMasked(dir_.Read("morvane.log")));
  EXPECT_EQ(session, dir_.Read("morvane.dat"));
  EXPECT_EQ(kUserFileSize, fs::file_size(dir_ / "USERS"));
}

}  // namespace
}  // namespace bbs::e2e
