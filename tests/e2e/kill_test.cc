// Runs killed at random moments with SIGKILL, which no handler sees: after
// each, every file is old or new and the log tells the truth about it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 150;

std::string Name(int i) { return "USER" + std::to_string(i) + " NUMBER" + std::to_string(i); }

std::string Board(int users) {
  std::string board;
  for (int i = 0; i < users; ++i) board += MakeRecord(Name(i), 20, "TOWN" + std::to_string(i));
  return board;
}

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// How long a whole run takes here, so that the kills fall across all of it.
std::chrono::microseconds RunTime(const std::string& program, const ScratchDir& board) {
  const auto start = std::chrono::steady_clock::now();
  RunProgram(program, board.path());
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

RunResult KilledAfter(const std::string& program, const ScratchDir& board,
                      std::chrono::microseconds delay, const RunOptions& options = {}) {
  StartedProgram run(program, board.path(), options);
  std::this_thread::sleep_for(delay);
  run.Signal(SIGKILL);
  return run.Wait();
}

// The whole lines of a log (each ended by CR LF).
std::set<std::string> LinesOf(const std::string& log) {
  std::set<std::string> lines;
  for (std::size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.insert(log.substr(at, end - at));
  }
  return lines;
}

std::set<std::string> FileNames(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The bulletin is the earlier one or the one a complete run writes, and the
// log says "created" only for the new one; nothing but the run's own files
// is left in the directory.
TEST(KillTest, TovKilledAnywhereLeavesTheOldBulletinOrTheNew) {
  constexpr int kUsers = 6000;
  const std::string old_bulletin = "the earlier bulletin\r\n";
  ScratchDir reference;
  reference.Write("USERS", Board(kUsers));
  const std::chrono::microseconds run_time = RunTime("tov", reference);
  const std::string new_bulletin = reference.Read("BULLET7");
  // BULLET7.tov-new is the new bulletin's name for the moment between its
  // link and its rename; the next run removes one that a kill left.
  const std::set<std::string> own_files = {"USERS",   "tov.prm",  "BULLET7",        "tov.log",
                                           "tmpuser", "tmpuser2", "BULLET7.tov-new"};
  std::mt19937 random(1989);
  std::uniform_int_distribution<long> moment(0, 2 * run_time.count());
  int new_ones = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    ScratchDir board;
    board.Write("USERS", reference.Read("USERS"));
    board.Write("tov.prm", reference.Read("tov.prm"));
    board.Write("BULLET7", old_bulletin);
    const std::chrono::microseconds delay(moment(random));
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us");

    KilledAfter("tov", board, delay);
    AwaitKilledProgramsLockFile(board.path());

    const std::string bulletin = board.Read("BULLET7");
    ASSERT_TRUE(bulletin == old_bulletin || bulletin == new_bulletin) << bulletin.size();
    const bool created = board.Exists("tov.log") &&
                         board.Read("tov.log").find(" created with ") != std::string::npos;
    if (created) {
      EXPECT_EQ(new_bulletin, bulletin);
    }
    new_ones += bulletin == new_bulletin;
    for (const std::string& name : FileNames(board.path())) {
      EXPECT_TRUE(own_files.contains(name)) << name << " left behind";
    }
    // Whatever the kill left, the next run completes and leaves no more.
    if (kill % 10 == 0 || board.Exists("BULLET7.tov-new")) {
      EXPECT_EQ(0, RunProgram("tov", board.path()).exit_status);
      EXPECT_EQ(new_bulletin, board.Read("BULLET7"));
      EXPECT_FALSE(board.Exists("BULLET7.tov-new"));
    }
  }
  EXPECT_GT(new_ones, 0) << "no kill came after the bulletin";
  EXPECT_LT(new_ones, kKills) << "no kill came before the bulletin";
}

// USERS changes in cities only; every change in it has its log line, but at
// most the one in flight; no line tells a change that is not in it. Under a
// file-size limit inside a city late in the batch, that city's write is cut
// short: a run that ends by itself has written it back whole (error 61,
// morvane.dat kept); only a kill between the cut and the writing back
// leaves it half-written, as the one in flight.
TEST(KillTest, MorvaneKilledAnywhereHasLoggedEveryChangeButTheOneInFlight) {
  constexpr int kUsers = 3000;
  constexpr int kLimitedUser = 2400;  // one of the batch's
  std::string batch;
  for (int i = 0; i < kUsers; i += 3) batch += Name(i) + ",new" + std::to_string(i) + "\r\n";
  ScratchDir reference;
  reference.Write("USERS", Board(kUsers));
  reference.Write("morvane.prm", Lines({"USERS", "Northwick"}));
  reference.Write("morvane.dat", batch);
  const std::string users_before = reference.Read("USERS");
  const std::chrono::microseconds run_time = RunTime("morvane", reference);
  // A file-size limit of a Linux process does not bind Wine's writes as the
  // Windows program's own.
  std::vector<std::uint64_t> limits = {0};
  if (!kWindowsPrograms) limits.push_back(kLimitedUser * kRecordLength + kCityOffset + 4);
  int ended_by_itself_under_the_limit = 0;
  for (const std::uint64_t limit : limits) {
    std::mt19937 random(1989);
    std::uniform_int_distribution<long> moment(0, 2 * run_time.count());
    for (int kill = 0; kill < kKills; ++kill) {
      ScratchDir board;
      board.Write("USERS", users_before);
      board.Write("morvane.prm", reference.Read("morvane.prm"));
      board.Write("morvane.dat", batch);
      const std::chrono::microseconds delay(moment(random));
      SCOPED_TRACE("limit " + std::to_string(limit) + ", killed after " +
                   std::to_string(delay.count()) + " us");
      RunOptions options;
      options.file_size_limit = limit;

      const RunResult result = KilledAfter("morvane", board, delay, options);

      const std::string users = board.Read("USERS");
      ASSERT_EQ(users_before.size(), users.size());
      const std::set<std::string> logged_lines =
          LinesOf(board.Exists("morvane.log") ? board.Read("morvane.log") : "");
      int unlogged = 0;
      int changes = 0;
      int half_written = 0;
      for (int i = 0; i < kUsers; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * kRecordLength;
        const std::string before = users_before.substr(at, kRecordLength);
        const std::string after = users.substr(at, kRecordLength);
        ASSERT_EQ(before.substr(0, kCityOffset), after.substr(0, kCityOffset)) << i;
        ASSERT_EQ(before.substr(kCityOffset + kCityWidth), after.substr(kCityOffset + kCityWidth));
        const std::string line = "     " + Name(i) + "'s city changed from TOWN" +
                                 std::to_string(i) + " to NEW" + std::to_string(i);
        const bool logged = logged_lines.contains(line);
        if (before == after) {
          EXPECT_FALSE(logged) << "logged but not written: " << i;
          continue;
        }
        if (Trimmed(after.substr(kCityOffset, kCityWidth)) != "NEW" + std::to_string(i)) {
          EXPECT_TRUE(limit != 0 && i == kLimitedUser) << "a half-written city: " << i;
          EXPECT_EQ(SIGKILL, result.signal) << "a run that ended by itself left it half-written";
          EXPECT_FALSE(logged);
          ++half_written;
          continue;
        }
        EXPECT_FALSE(limit != 0 && i >= kLimitedUser) << "written at or past the limit: " << i;
        ++changes;
        unlogged += !logged;
      }
      EXPECT_LE(unlogged + half_written, 1) << changes << " changes";
      // morvane.dat goes only once the whole batch is on the disk.
      if (!board.Exists("morvane.dat")) {
        EXPECT_EQ(0, limit);
        EXPECT_EQ((kUsers + 2) / 3, changes);
      }
      if (limit != 0 && result.signal == 0) {
        ++ended_by_itself_under_the_limit;
        EXPECT_EQ(1, result.exit_status);
        EXPECT_EQ(0, half_written);
      }
    }
  }
  if (!kWindowsPrograms) {
    EXPECT_GT(ended_by_itself_under_the_limit, 0) << "every kill came before the cut write";
  }
}

}  // namespace
}  // namespace bbs::e2e
