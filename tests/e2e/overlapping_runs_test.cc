// Runs that overlap in one board directory, and runs that are interrupted:
// one run at a time holds the directory, a second one waits for it or gives
// up having touched nothing, and an interrupted run leaves every file old or
// new, every change logged, and ends by its signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/tov_parameters.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// `count` active users, each with a name and city of its own.
std::string ActiveBoard(int count) {
  std::string users;
  for (int i = 0; i < count; ++i) {
    users += MakeRecord("USER" + std::to_string(i) + " NUMBER" + std::to_string(i), 20,
                        "TOWN" + std::to_string(i));
  }
  return users;
}

std::string FileNames(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  std::string text;
  for (const std::string& name : names) text += name + " ";
  return text;
}

// Holds the advisory lock of `directory` as a run of the programs does,
// until dropped.
class HeldLock {
 public:
  explicit HeldLock(const fs::path& directory)
      : descriptor_(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (descriptor_ < 0 || flock(descriptor_, LOCK_EX) != 0) ADD_FAILURE() << "cannot lock";
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  void Release() {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
  }

 private:
  int descriptor_;
};

// Waits up to ten seconds for `ready`.
bool Eventually(const std::function<bool()>& ready) {
  for (int i = 0; i < 1000; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

RunOptions WithLockWait(const std::string& seconds) {
  RunOptions options;
  options.environment["BBS_LOCK_WAIT"] = seconds;
  return options;
}

void MakeFifo(const fs::path& path) { ASSERT_EQ(0, mkfifo(path.c_str(), 0666)); }

// A lock that another run holds past the wait: status 75, one line naming
// the directory, and not one file read, created or written (a missing
// tov.prm stays missing; the logs gain nothing).
TEST(OverlappingRunsTest, LockHeldPastTheWaitEndsWithStatus75AndTouchesNothing) {
  SKIP_FOR_WINDOWS_PROGRAMS(kLinuxLockHeld);
  struct Case {
    const char* program;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> files;
  };
  const Case cases[] = {
      {"tov", {}, {{"USERS", ActiveBoard(3)}}},
      {"tov", {}, {{"USERS", ActiveBoard(3)}, {"tov.prm", kDefaultTovParameters}}},
      {"morvane",
       {},
       {{"USERS", ActiveBoard(3)},
        {"morvane.prm", Lines({"USERS", "Northwick"})},
        {"morvane.dat", Lines({"user1 number1,Greenvale"})}}},
      {"morvane", {"--dry-run"}, {{"morvane.dat", Lines({"a,b"})}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " with " + std::to_string(c.files.size()) + " files");
    ScratchDir board;
    for (const auto& [name, bytes] : c.files) board.Write(name, bytes);
    const std::string names_before = FileNames(board.path());
    HeldLock lock(board.path());
    RunOptions options = WithLockWait("0.3");
    options.arguments = c.arguments;

    const RunResult result = RunProgram(c.program, board.path(), options);

    EXPECT_EQ(75, result.exit_status);
    EXPECT_EQ(std::string(c.program) + ": another run holds " + board.path().string() +
                  "; gave up after 0.3 s, nothing done\n",
              result.err);
    EXPECT_EQ("", result.out);
    EXPECT_EQ(names_before, FileNames(board.path()));
    for (const auto& [name, bytes] : c.files) EXPECT_EQ(bytes, board.Read(name)) << name;
  }
}

// A Windows program's lock is the file bbs.lock: a folder of that name, which
// no run can open, is no other run. The run goes on unlocked, saying so once,
// and leaves it. (A read-only bbs.lock is no case here: Wine, run as root,
// opens it for writing; common/directory_lock_windows_test.cc tries it.)
TEST(OverlappingRunsTest, WindowsLockFileThatIsAFolderIsNoOtherRun) {
  if (!kWindowsPrograms) {
    GTEST_SKIP() << "for the Windows programs; on Linux the lock needs no file";
  }
  ScratchDir board;
  board.Write("USERS", ActiveBoard(3));
  fs::create_directory(board / "bbs.lock");

  const RunResult result = RunProgram("tov", board.path(), WithLockWait("0.3"));

  EXPECT_EQ(0, result.exit_status);
  EXPECT_EQ(NoLockFileLine("tov", board.path(), "bbs.lock is a folder"), result.err);
  EXPECT_TRUE(board.Exists("BULLET7"));
  EXPECT_TRUE(fs::is_directory(board / "bbs.lock"));
}

// A run that finds the directory held waits, and runs once it is free.
TEST(OverlappingRunsTest, SecondRunWaitsForTheFirstAndThenRuns) {
  SKIP_FOR_WINDOWS_PROGRAMS(kLinuxLockHeld);
  ScratchDir board;
  board.Write("USERS", ActiveBoard(3));
  HeldLock lock(board.path());
  StartedProgram tov("tov", board.path(), WithLockWait("20"));
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(board.Exists("tov.prm")) << "read or written before the lock was had";
  lock.Release();

  const RunResult result = tov.Wait();

  EXPECT_EQ(0, result.exit_status) << result.err;
  EXPECT_TRUE(board.Exists("BULLET7"));
}

// Runs started together: each completes in turn, and the files are those of
// complete runs, one after the other.
TEST(OverlappingRunsTest, SeveralTovRunsAtOnceEachCompleteInTurn) {
  ScratchDir board;
  board.Write("USERS", ActiveBoard(3000));
  board.Write("tov.prm", kDefaultTovParameters);
  ScratchDir alone;
  alone.Write("USERS", ActiveBoard(3000));
  alone.Write("tov.prm", kDefaultTovParameters);
  ASSERT_EQ(0, RunProgram("tov", alone.path()).exit_status);

  std::vector<StartedProgram> runs;
  for (int i = 0; i < 6; ++i) runs.emplace_back("tov", board.path(), WithLockWait("60"));
  for (StartedProgram& run : runs) {
    const RunResult result = run.Wait();
    EXPECT_EQ(0, result.exit_status) << result.err;
  }

  EXPECT_EQ(alone.Read("BULLET7"), board.Read("BULLET7"));
  std::string six_entries;
  for (int i = 0; i < 6; ++i) six_entries += alone.Read("tov.log");
  EXPECT_EQ(six_entries, board.Read("tov.log"));
  EXPECT_EQ("BULLET7 USERS tov.log tov.prm ", FileNames(board.path()));
}

// Runs of morvane started together on one batch: one applies it and removes
// morvane.dat; every other then finds none, ends with status 1 and logs so.
// Each run's lines stand whole in the log.
TEST(OverlappingRunsTest, SeveralMorvaneRunsAtOnceApplyTheBatchOnce) {
  constexpr int kUsers = 2000;
  constexpr int kRuns = 4;
  std::string batch;
  for (int i = 0; i < kUsers; i += 2)
    batch += "user" + std::to_string(i) + " number" + std::to_string(i) + ",Newtown\r\n";
  ScratchDir board;
  board.Write("USERS", ActiveBoard(kUsers));
  board.Write("morvane.prm", Lines({"USERS", "Northwick"}));
  board.Write("morvane.dat", batch);
  ScratchDir alone;
  alone.Write("USERS", ActiveBoard(kUsers));
  alone.Write("morvane.prm", Lines({"USERS", "Northwick"}));
  alone.Write("morvane.dat", batch);
  ASSERT_EQ(0, RunProgram("morvane", alone.path()).exit_status);

  std::vector<StartedProgram> runs;
  for (int i = 0; i < kRuns; ++i) runs.emplace_back("morvane", board.path(), WithLockWait("60"));
  std::multiset<int> statuses;
  for (StartedProgram& run : runs) statuses.insert(run.Wait().exit_status);

  EXPECT_EQ((std::multiset<int>{0, 1, 1, 1}), statuses);
  EXPECT_EQ(alone.Read("USERS"), board.Read("USERS"));
  const std::string not_found =
      Lines({"Session data file (MORVANE.DAT) not found on 12-20-1989 at 10:15:07", " "});
  std::string expected = alone.Read("morvane.log");
  for (int i = 1; i < kRuns; ++i) expected += not_found;
  EXPECT_EQ(expected, board.Read("morvane.log"));
}

// A command interpreter the run starts does not hold the directory's lock:
// it lists the descriptors it was given, and none is the directory.
TEST(OverlappingRunsTest, TheSortCommandIsNotGivenTheLock) {
  SKIP_FOR_WINDOWS_PROGRAMS(
      "it lists the interpreter's Linux descriptors, which a Windows program does not hand on");
  ScratchDir board;
  board.Write("USERS", ActiveBoard(3));
  board.Write("interpreter",
              "#!/bin/sh\nls -l /proc/$$/fd > descriptors\nLC_ALL=C sort <tmpuser >tmpuser2\n");
  fs::permissions(board / "interpreter", fs::perms::owner_all);
  RunOptions options;
  options.environment["COMSPEC"] = (board / "interpreter").string();

  const RunResult result = RunProgram("tov", board.path(), options);

  EXPECT_EQ(0, result.exit_status) << result.err;
  const std::string descriptors = board.Read("descriptors");
  EXPECT_EQ(std::string::npos, descriptors.find("-> " + board.path().string() + "\n"))
      << descriptors;
}

// The cities of the users named "user<i> number<i>" as USERS holds them.
std::vector<std::string> Cities(const std::string& users) {
  std::vector<std::string> cities;
  for (std::size_t at = 0; at + kRecordLength <= users.size(); at += kRecordLength) {
    std::string city = users.substr(at + kCityOffset, kCityWidth);
    city.erase(city.find_last_not_of(' ') + 1);
    cities.push_back(city);
  }
  return cities;
}

int ChangedCities(const std::string& users) {
  int changed = 0;
  for (const std::string& city : Cities(users)) changed += city.starts_with("NEW");
  return changed;
}

// The entry of morvane.dat that gives "user<i> number<i>" the city "new<i>".
std::string EntryLine(int i) {
  return "user" + std::to_string(i) + " number" + std::to_string(i) + ",new" + std::to_string(i) +
         "\r\n";
}

std::string ChangeLine(int i) {
  return "     USER" + std::to_string(i) + " NUMBER" + std::to_string(i) +
         "'s city changed from TOWN" + std::to_string(i) + " to NEW" + std::to_string(i) + "\r\n";
}

// morvane.dat fed through a named pipe, read in order: the test writes k
// entries, waits for the k-th change in USERS and then signals the run.
// After SIGINT, SIGTERM or SIGHUP the run ends by that signal with every
// applied change logged and morvane.dat kept; after SIGKILL, no handler
// runs, and the log still holds a line for every change but the one in
// flight.
TEST(OverlappingRunsTest, MorvaneInterruptedAfterKEntriesLogsEveryChangeItMade) {
  SKIP_FOR_WINDOWS_PROGRAMS(kNoNamedPipes);
  constexpr int kEntries = 5;  // the last of them naming no user
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(signal);
    ScratchDir board;
    board.Write("USERS", ActiveBoard(50));
    board.Write("morvane.prm", Lines({"USERS", "Northwick"}));
    MakeFifo(board / "morvane.dat");
    StartedProgram morvane("morvane", board.path());
    const int writer = open((board / "morvane.dat").c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    std::string entries;
    for (int i = 0; i < kEntries - 1; ++i) entries += EntryLine(i);
    entries += "nobody at all,Elsewhere\r\nuser9 number9,late\r\n";
    // Everything but the last entry, which is never applied.
    const std::string sent = entries.substr(0, entries.rfind("user9"));
    ASSERT_EQ(static_cast<ssize_t>(sent.size()), write(writer, sent.data(), sent.size()));
    ASSERT_TRUE(Eventually([&] {
      return ChangedCities(board.Read("USERS")) == kEntries - 1 &&
             (signal == SIGKILL || board.Read("morvane.log").find("NOBODY") != std::string::npos);
    })) << ChangedCities(board.Read("USERS"))
        << " changes; log: " << board.Read("morvane.log");

    morvane.Signal(signal);
    const RunResult result = morvane.Wait();
    close(writer);

    EXPECT_EQ(signal, result.signal) << result.err;
    const std::string log = board.Read("morvane.log");
    std::string changes;
    for (int i = 0; i < kEntries - 1; ++i) changes += ChangeLine(i);
    if (signal == SIGKILL) {
      EXPECT_TRUE(changes.starts_with(log) || log.starts_with(changes)) << log;
      EXPECT_GE(log.size(), changes.size() - ChangeLine(kEntries - 2).size()) << log;
      continue;
    }
    EXPECT_EQ(changes + "     No name match found for NOBODY AT ALL\r\n", log);
    EXPECT_EQ("morvane: interrupted by " +
                  std::string(signal == SIGINT    ? "SIGINT"
                              : signal == SIGTERM ? "SIGTERM"
                                                  : "SIGHUP") +
                  " after 5 entries (4 changed, 1 not found); morvane.dat kept\n",
              result.err);
    EXPECT_TRUE(board.Exists("morvane.dat"));
    EXPECT_EQ(kEntries - 1, ChangedCities(board.Read("USERS")));
  }
}

// 12345 as the programs write it: "12,345".
std::string WithThousands(int number) {
  std::string digits = std::to_string(number);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return digits;
}

// A Windows program is interrupted by Ctrl-C, which Wine gives it for SIGINT:
// morvane, stopped somewhere in a long batch, ends with Ctrl-C's status, its
// log holding the changes it names, in order, and morvane.dat kept.
TEST(OverlappingRunsTest, WindowsMorvaneStoppedByCtrlCLogsEveryChangeItMade) {
  if (!kWindowsPrograms) {
    GTEST_SKIP() << "for the Windows programs; on Linux the named pipe above stops a run exactly";
  }
  constexpr int kEntries = 20'000;
  ScratchDir board;
  board.Write("USERS", ActiveBoard(kEntries));
  board.Write("morvane.prm", Lines({"USERS", "Northwick"}));
  std::string entries;
  for (int i = 0; i < kEntries; ++i) entries += EntryLine(i);
  board.Write("morvane.dat", entries);
  StartedProgram morvane("morvane", board.path());
  ASSERT_TRUE(Eventually(
      [&] { return board.Exists("morvane.log") && board.Read("morvane.log").size() > 1000; }));

  morvane.Signal(SIGINT);
  const RunResult result = morvane.Wait();

  ASSERT_TRUE(EndedByInterrupt(result, SIGINT)) << result.exit_status << " " << result.err;
  int applied = 0;
  ASSERT_EQ(1, std::sscanf(result.err.c_str(), "morvane: interrupted by Ctrl-C after %d", &applied))
      << result.err;
  std::string changes;
  for (int i = 0; i < applied; ++i) changes += ChangeLine(i);
  const std::string count = WithThousands(applied);
  EXPECT_EQ("morvane: interrupted by Ctrl-C after " + count + " entries (" + count +
                " changed, 0 not found); morvane.dat kept\n",
            result.err);
  EXPECT_EQ(changes, board.Read("morvane.log"));
  EXPECT_EQ(entries, board.Read("morvane.dat"));
  EXPECT_EQ(applied, ChangedCities(board.Read("USERS")));
}

// tov ends by the signal at the next point where no file is half-written;
// it logs nothing for such a run, and the bulletin stays as it was.
TEST(OverlappingRunsTest, TovInterruptedLeavesTheBulletinAndLogsNothing) {
  SKIP_FOR_WINDOWS_PROGRAMS(kNoNamedPipes);
  // While it waits for the directory's lock: nothing at all happens.
  {
    ScratchDir board;
    board.Write("USERS", ActiveBoard(3));
    HeldLock lock(board.path());
    StartedProgram tov("tov", board.path(), WithLockWait("20"));
    std::this_thread::sleep_for(200ms);
    tov.Signal(SIGINT);
    const RunResult result = tov.Wait();
    EXPECT_EQ(SIGINT, result.signal);
    EXPECT_EQ("tov: interrupted by SIGINT\n", result.err);
    EXPECT_EQ("USERS ", FileNames(board.path()));
  }
  // While it reads tov.prm from a named pipe that nobody writes.
  {
    ScratchDir board;
    MakeFifo(board / "tov.prm");
    StartedProgram tov("tov", board.path());
    std::this_thread::sleep_for(200ms);
    tov.Signal(SIGTERM);
    const RunResult result = tov.Wait();
    EXPECT_EQ(SIGTERM, result.signal);
    EXPECT_EQ("tov: interrupted by SIGTERM\n", result.err);
    EXPECT_EQ("tov.prm ", FileNames(board.path()));
  }
  // Sent to tov alone while the sort runs: tov waits for the sort to end,
  // then stops before the bulletin.
  {
    ScratchDir board;
    board.Write("USERS", ActiveBoard(3));
    board.Write("BULLET7", "the earlier bulletin\r\n");
    board.Write("interpreter",
                "#!/bin/sh\nkill -TERM $PPID\nsleep 0.2\n"
                "LC_ALL=C sort <tmpuser >tmpuser2\n");
    fs::permissions(board / "interpreter", fs::perms::owner_all);
    RunOptions options;
    options.environment["COMSPEC"] = (board / "interpreter").string();
    const RunResult result = RunProgram("tov", board.path(), options);
    EXPECT_EQ(SIGTERM, result.signal);
    EXPECT_EQ("tov: interrupted by SIGTERM; BULLET7 not changed\n", result.err);
    EXPECT_EQ("the earlier bulletin\r\n", board.Read("BULLET7"));
    EXPECT_FALSE(board.Exists("tov.log"));
    EXPECT_EQ(board.Read("tmpuser").size(), board.Read("tmpuser2").size());
  }
  // While it writes the bulletin into a named pipe that is full: no kind 3
  // entry, as the bulletin was never whole.
  {
    ScratchDir board;
    board.Write("USERS", ActiveBoard(2000));
    MakeFifo(board / "BULLET7");
    const int reader = open((board / "BULLET7").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int capacity = fcntl(reader, F_GETPIPE_SZ);
    StartedProgram tov("tov", board.path());
    ASSERT_TRUE(Eventually([&] {
      int queued = 0;
      return ioctl(reader, FIONREAD, &queued) == 0 && queued == capacity;
    }));
    tov.Signal(SIGINT);
    const RunResult result = tov.Wait();
    close(reader);
    EXPECT_EQ(SIGINT, result.signal);
    EXPECT_EQ("tov: interrupted by SIGINT; BULLET7 not changed\n", result.err);
    EXPECT_FALSE(board.Exists("tov.log"));
  }
}

}  // namespace
}  // namespace bbs::e2e
