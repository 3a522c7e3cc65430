// Every file system call of a run failed in turn: strace counts the calls a
// run makes, then fails the N-th call of one kind (every N, every kind below)
// with each error. After each run the files must be old or new, never mixed,
// every change logged (but at most the one named on standard error), and the
// status true: not 0 when work was lost or skipped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/tov_parameters.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStrace = "/usr/bin/strace";

// The calls that touch files. Path lookups made only to compare names
// (readlink, getcwd) are left out: their failure weakens a check, it loses
// no work.
const std::set<std::string> kFileCalls = {
    "openat", "read",      "pread64", "write",      "pwrite64",  "newfstatat",
    "fstat",  "ftruncate", "fsync",   "unlink",     "rename",    "linkat",
    "fchmod", "fchown",    "flock",   "flistxattr", "fgetxattr", "fsetxattr"};
// Each call fails with a full disk, an I/O error and a signal; a call that
// writes also with a file too large, any other also with "try again".
const std::set<std::string> kWritingCalls = {
    "write", "pwrite64", "ftruncate", "fsync", "rename", "linkat", "fchmod", "fchown", "fsetxattr"};

std::vector<const char*> ErrorsFor(const std::string& call) {
  std::vector<const char*> errors = {"ENOSPC", "EIO", "EINTR"};
  errors.push_back(kWritingCalls.contains(call) ? "EFBIG" : "EAGAIN");
  return errors;
}

// How often a run makes each call of kFileCalls, by strace's count.
std::map<std::string, int> CountCalls(const std::string& program, const ScratchDir& dir) {
  const fs::path count = dir / "calls.txt";
  RunOptions options;
  options.wrapper = {kStrace, "-f", "-c", "-o", count.string()};
  RunProgram(program, dir.path(), options);
  std::ifstream in(count);
  std::map<std::string, int> calls;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> word;
    for (std::string w; words >> w;) word.push_back(w);
    if (word.size() >= 5 && kFileCalls.contains(word.back())) {
      calls[word.back()] = std::atoi(word[3].c_str());
    }
  }
  fs::remove(count);
  return calls;
}

RunResult RunFailing(const std::string& program, const ScratchDir& dir, const std::string& call,
                     const char* error, int n) {
  RunOptions options;
  const std::string injection = call + ":error=" + error + ":when=" + std::to_string(n);
  options.wrapper = {kStrace, "-f", "-o", "/dev/null", "-e", "inject=" + injection};
  return RunProgram(program, dir.path(), options);
}

// The failed call was the loader's, which then ran the program without the
// test's frozen clock: nothing of the program's to check.
bool ClockLibraryMissed(const RunResult& result) {
  return result.err.find("cannot be preloaded") != std::string::npos;
}

std::vector<std::string> FileNames(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// A sanitizer's runtime makes calls of its own, which the injection would
// fail, and its leak check does not work under a tracer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

class FaultInjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_FOR_WINDOWS_PROGRAMS("strace sees the calls Wine makes, not the Windows program's own");
    if (kSanitized) GTEST_SKIP() << "not under a sanitizer: its runtime's calls would be failed";
#if defined(BBS_TESTS_UNDER_EMULATOR)
    GTEST_SKIP() << "under qemu-user strace sees the emulator's own calls, not the program's";
#endif
    ASSERT_TRUE(fs::exists(kStrace)) << "strace is not installed (./setup.sh test installs it)";
    if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  }
};

// ---- tov ----

const std::string kTovLog = Lines({"an earlier entry"});

std::string TovBoard() {
  return MakeRecord("CAROL ADAMS", 20, "ALDERGROVE, KS") +
         MakeRecord("TOM BAKER", 20, "BRACKWATER") + MakeRecord("SYS OP", 10, "HERE") +
         MakeRecord("ANN LOW", 1, "THERE") + MakeRecord("DAN CRUZ", 30, "DUNHOLLOW");
}

// Longer than the new one, so that a torn write would show.
std::string OldBulletin() {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "an old bulletin line " + std::to_string(i) + "\r\n";
  return text;
}

void WriteTovBoard(const ScratchDir& dir) {
  dir.Write("tov.prm", kDefaultTovParameters);
  dir.Write("USERS", TovBoard());
  dir.Write("tov.log", kTovLog);
  dir.Write("BULLET7", OldBulletin());
}

TEST_F(FaultInjectionTest, TovBulletinIsOldOrNewAndTheStatusTellsWhichCall) {
  ScratchDir reference;
  WriteTovBoard(reference);
  ASSERT_EQ(0, RunProgram("tov", reference.path()).exit_status);
  const std::string new_bulletin = reference.Read("BULLET7");
  const std::string complete_log = reference.Read("tov.log");
  WriteTovBoard(reference);
  const std::map<std::string, int> calls = CountCalls("tov", reference);
  ASSERT_TRUE(calls.contains("pwrite64") && calls.contains("rename")) << "no calls counted";

  const std::set<std::string> board_files = {"tov.prm", "USERS", "tov.log", "BULLET7"};
  int runs = 0;
  for (const auto& [call, count] : calls) {
    for (int n = 1; n <= count; ++n) {
      for (const char* error : ErrorsFor(call)) {
        SCOPED_TRACE("tov, " + call + " call " + std::to_string(n) + " fails with " + error);
        ScratchDir dir;
        WriteTovBoard(dir);

        const RunResult result = RunFailing("tov", dir, call, error, n);
        ++runs;
        if (ClockLibraryMissed(result)) continue;

        const std::string bulletin = dir.Read("BULLET7");
        const bool is_new = bulletin == new_bulletin;
        EXPECT_TRUE(is_new || bulletin == OldBulletin()) << "a mixed bulletin: " << result.err;
        EXPECT_EQ(TovBoard(), dir.Read("USERS"));
        EXPECT_EQ(kDefaultTovParameters, dir.Read("tov.prm"));
        EXPECT_TRUE(dir.Read("tov.log").starts_with(kTovLog));
        for (const std::string& name : FileNames(dir)) {
          const bool work_file = name == "tmpuser" || name == "tmpuser2";
          EXPECT_TRUE(board_files.contains(name) || (work_file && result.exit_status != 0))
              << name << " left";
        }
        if (result.exit_status == 0) {
          EXPECT_TRUE(is_new) << "status 0 with the old bulletin";
          EXPECT_EQ(complete_log, dir.Read("tov.log"));
        } else {
          EXPECT_NE(complete_log, dir.Read("tov.log")) << "a failed run logged as complete";
        }
        if (HasFailure()) return;
      }
    }
  }
  RecordProperty("runs", runs);
}

// Where the file system makes no unnamed files, the new bulletin is written
// under its fixed name beside the old one, and renamed into place just the
// same.
TEST_F(FaultInjectionTest, TovWithoutUnnamedFilesWritesTheNewBulletinUnderItsFixedName) {
  ScratchDir reference;
  WriteTovBoard(reference);
  const RunResult first = RunProgram("tov", reference.path());
  ASSERT_EQ(0, first.exit_status) << first.err;
  const std::string new_bulletin = reference.Read("BULLET7");

  ScratchDir dir;
  ScratchDir traces;
  const fs::path trace = traces / "openat.txt";
  // The number of the trace's first openat call whose line holds `marker`.
  const auto openat_number = [&](std::string_view marker) {
    std::ifstream in(trace);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.find("openat(") == std::string::npos) continue;
      ++n;
      if (line.find(marker) != std::string::npos) return n;
    }
    return 0;
  };
  // Only the calls on the board directory's own path are traced and counted
  // (the unnamed file is asked for there): the loader and the clock library
  // do not open the same files on every run.
  const std::string board_path = fs::canonical(dir.path()).string();
  RunOptions tracing;
  tracing.wrapper = {kStrace, "-f", "-o", trace.string(), "-P", board_path, "-e", "trace=openat"};
  WriteTovBoard(dir);
  RunProgram("tov", dir.path(), tracing);
  const int unnamed = openat_number("O_TMPFILE");
  ASSERT_GT(unnamed, 0) << "no unnamed file was asked for";

  WriteTovBoard(dir);
  fs::permissions(dir / "BULLET7", fs::perms(0640));
  struct stat before {};
  ASSERT_EQ(0, stat((dir / "BULLET7").c_str(), &before));
  RunOptions failing = tracing;
  failing.wrapper.insert(failing.wrapper.end(),
                         {"-e", "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(unnamed)});
  const RunResult result = RunProgram("tov", dir.path(), failing);
  ASSERT_EQ(unnamed, openat_number("(INJECTED)")) << "the injection met another call";
  ASSERT_EQ(unnamed, openat_number("O_TMPFILE")) << "the unnamed file was asked for elsewhere";

  EXPECT_EQ(0, result.exit_status) << result.err;
  struct stat after {};
  ASSERT_EQ(0, stat((dir / "BULLET7").c_str(), &after));
  EXPECT_NE(before.st_ino, after.st_ino) << "written in place, not renamed into place";
  EXPECT_TRUE(dir.Read("BULLET7") == new_bulletin);
  EXPECT_EQ(fs::perms(0640), fs::status(dir / "BULLET7").permissions());
  EXPECT_FALSE(dir.Exists("BULLET7.tov-new"));
}

// ---- morvane ----

const std::string kMorvaneParameters = Lines({"USERS", "Northwick"});
const std::string kSession =
    Lines({"carol adams,Greenvale", "nobody here,X", "tom baker,*", "dan cruz,Elm City"});
const std::string kMorvaneLog = Lines({"an earlier entry", " "});

struct Change {
  int record;  // 1-based
  std::string name;
  std::string old_city;
  std::string new_city;
};
const Change kChanges[] = {
    {1, "CAROL ADAMS", "ALDERGROVE, KS", "GREENVALE"},
    {2, "TOM BAKER", "BRACKWATER", "NORTHWICK"},
    {5, "DAN CRUZ", "DUNHOLLOW", "ELM CITY"},
};

std::string WithCity(std::string users, int record, const std::string& city) {
  std::string padded = city;
  padded.resize(kCityWidth, ' ');
  users.replace((record - 1) * kRecordLength + kCityOffset, kCityWidth, padded);
  return users;
}

void WriteMorvaneBoard(const ScratchDir& dir) {
  dir.Write("morvane.prm", kMorvaneParameters);
  dir.Write("morvane.dat", kSession);
  dir.Write("morvane.log", kMorvaneLog);
  dir.Write("USERS", TovBoard());
}

// The files a morvane run left, held against what it said: only cities
// change, each to its new value whole, or not at all, or (named on standard
// error) as far as a failed write and its failed writing back left it; every
// change logged but at most the one named; status 0 only for a complete run;
// morvane.dat gone only after the whole batch is applied and logged.
void ExpectTruthfulMorvaneRun(const ScratchDir& dir, const RunResult& result) {
  const std::string users = dir.Read("USERS");
  const std::string log = dir.Read("morvane.log");
  EXPECT_TRUE(log.starts_with(kMorvaneLog));
  EXPECT_EQ(kMorvaneParameters, dir.Read("morvane.prm"));
  std::string expected = TovBoard();
  int applied = 0;
  int unlogged = 0;
  for (const Change& c : kChanges) {
    const std::string changed = WithCity(expected, c.record, c.new_city);
    const std::size_t city = (c.record - 1) * kRecordLength + kCityOffset;
    if (users.size() != expected.size()) break;
    if (users.compare(city, kCityWidth, expected, city, kCityWidth) == 0) continue;
    if (users.compare(city, kCityWidth, changed, city, kCityWidth) != 0) {
      EXPECT_NE(std::string::npos,
                result.err.find("record " + std::to_string(c.record) +
                                " may be half-written, its old city not written back: " + c.name +
                                "'s city changed from " + c.old_city + " to " + c.new_city))
          << "a half-written city nobody named: " << c.name;
      expected.replace(city, kCityWidth, users, city, kCityWidth);
      continue;
    }
    expected = changed;
    ++applied;
    const std::string line =
        "     " + c.name + "'s city changed from " + c.old_city + " to " + c.new_city + "\r\n";
    if (log.find(line) != std::string::npos) continue;
    ++unlogged;
    // A write that failed at a byte the new city shares with the old one
    // leaves it whole, and is named as a write not written back.
    const std::string record = "record " + std::to_string(c.record);
    const bool named =
        result.err.find(record + " was changed but not logged: " + c.name) != std::string::npos ||
        result.err.find(record + " may be half-written") != std::string::npos;
    EXPECT_TRUE(named) << "a change neither logged nor named: " << c.name;
  }
  EXPECT_TRUE(users == expected) << "USERS changed outside the cities";
  EXPECT_LE(unlogged, 1);
  const bool complete = applied == 3 && !dir.Exists("morvane.dat");
  if (result.exit_status == 0) {
    EXPECT_TRUE(complete) << "status 0 for an unfinished run";
  }
  if (!dir.Exists("morvane.dat")) {
    EXPECT_EQ(3, applied) << "the batch was erased before it was applied";
    EXPECT_EQ(0, unlogged) << "the batch was erased before it was logged";
  }
}

TEST_F(FaultInjectionTest, MorvaneLogsEveryChangeOrNamesTheOneItCouldNot) {
  ScratchDir reference;
  WriteMorvaneBoard(reference);
  const std::map<std::string, int> calls = CountCalls("morvane", reference);
  ASSERT_TRUE(calls.contains("pwrite64") && calls.contains("fsync")) << "no calls counted";

  int runs = 0;
  for (const auto& [call, count] : calls) {
    for (int n = 1; n <= count; ++n) {
      for (const char* error : ErrorsFor(call)) {
        SCOPED_TRACE("morvane, " + call + " call " + std::to_string(n) + " fails with " + error);
        ScratchDir dir;
        WriteMorvaneBoard(dir);

        const RunResult result = RunFailing("morvane", dir, call, error, n);
        ++runs;
        if (ClockLibraryMissed(result)) continue;

        ExpectTruthfulMorvaneRun(dir, result);
        if (HasFailure()) return;
      }
    }
  }
  RecordProperty("runs", runs);
}

// A file-size limit inside a city cuts its write short: one call takes the
// bytes below the limit, the next fails. At every byte of each changed
// city, the record must hold its old city whole afterwards; at three of
// them, every read and write of the run is failed in turn as well (the
// reading and writing back among them), and a city left half-written must
// be named. strace runs the limit's wrapper, so that its own output is not
// bound by the limit.
TEST_F(FaultInjectionTest, MorvaneCityWriteCutShortIsWrittenBackOrNamed) {
  int runs = 0;
  int fault_points = 0;
  for (const Change& c : kChanges) {
    const std::size_t city = (c.record - 1) * kRecordLength + kCityOffset;
    for (std::size_t inside = 1; inside < kCityWidth; ++inside) {
      const std::string limit = "--fsize=" + std::to_string(city + inside);
      SCOPED_TRACE("morvane, file-size limit " + std::to_string(inside) + " bytes into " + c.name +
                   "'s city");
      ScratchDir dir;
      WriteMorvaneBoard(dir);
      RunOptions limited;
      limited.file_size_limit = city + inside;
      const RunResult result = RunProgram("morvane", dir.path(), limited);
      ++runs;
      EXPECT_NE(0, result.exit_status);
      EXPECT_EQ(0, result.signal);
      EXPECT_EQ(TovBoard().substr(city, kCityWidth), dir.Read("USERS").substr(city, kCityWidth))
          << "not written back";
      ExpectTruthfulMorvaneRun(dir, result);
      if (HasFailure()) return;
      if (inside != 1 && inside != 12 && inside != kCityWidth - 1) continue;

      ScratchDir reference;
      WriteMorvaneBoard(reference);
      const fs::path count = reference / "calls.txt";
      RunOptions counting;
      counting.wrapper = {kStrace, "-f", "-c", "-o", count.string(), "/usr/bin/prlimit",
                          limit,   "--"};
      RunProgram("morvane", reference.path(), counting);
      std::map<std::string, int> calls;
      std::ifstream in(count);
      for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> word;
        for (std::string w; words >> w;) word.push_back(w);
        if (word.size() >= 5 && (word.back() == "pwrite64" || word.back() == "pread64")) {
          calls[word.back()] = std::atoi(word[3].c_str());
        }
      }
      ASSERT_TRUE(calls.contains("pwrite64")) << "no calls counted";
      for (const auto& [call, calls_made] : calls) {
        for (int n = 1; n <= calls_made; ++n) {
          SCOPED_TRACE(call + " call " + std::to_string(n) + " fails with EIO");
          ScratchDir failing_dir;
          WriteMorvaneBoard(failing_dir);
          RunOptions failing;
          failing.wrapper = {kStrace,
                             "-f",
                             "-o",
                             "/dev/null",
                             "-e",
                             "inject=" + call + ":error=EIO:when=" + std::to_string(n),
                             "/usr/bin/prlimit",
                             limit,
                             "--"};
          const RunResult failed = RunProgram("morvane", failing_dir.path(), failing);
          ++runs;
          ++fault_points;
          if (ClockLibraryMissed(failed)) continue;
          EXPECT_NE(0, failed.exit_status);
          ExpectTruthfulMorvaneRun(failing_dir, failed);
          if (HasFailure()) return;
        }
      }
    }
  }
  RecordProperty("runs", runs);
  RecordProperty("fault_points", fault_points);
}

}  // namespace
}  // namespace bbs::e2e
