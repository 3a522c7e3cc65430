// Runs killed (SIGKILL, so no handler runs) at random moments: the bulletin
// is the old one or the new one, never a mix; the user file changes only in
// cities, and every change morvane made has its log line but at most the one
// in flight.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/user_records.h"

namespace bbs::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 40;

// Starts the program in `dir` with the clock frozen as RunProgram freezes it
// and output discarded, and kills it after `delay` microseconds (or reaps it
// when it ended first).
void RunAndKill(const std::string& program, const ScratchDir& dir, int delay) {
  const std::string path = ProgramPath(program);
  const std::string preload = "LD_PRELOAD=" + FakeTimeLibrary();
  std::vector<std::string> environment = {preload, "FAKETIME=1989-12-20 10:15:07",
                                          "FAKETIME_DISABLE_SHM=1", "TZ=UTC", "TERM=dumb"};
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    std::vector<char*> env;
    for (std::string& entry : environment) env.push_back(entry.data());
    env.push_back(nullptr);
    freopen("/dev/null", "r", stdin);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    execve(path.c_str(), argv, env.data());
    _exit(127);
  }
  usleep(static_cast<useconds_t>(delay));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
}

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  }
  std::mt19937 random_{1989};
};

std::string City(int i) { return "CITY " + std::to_string(i); }

std::string BigBoard() {
  std::string users;
  for (int i = 0; i < 20000; ++i) {
    users += MakeRecord("USER" + std::to_string(i) + " NAME" + std::to_string(i % 97), 20, City(i));
  }
  return users;
}

TEST_F(KillTest, KilledTovLeavesTheOldBulletinOrTheNew) {
  const std::string users = BigBoard();
  const std::string parameters = Lines({"USERS", "BULLET7", "BBS User's Directory", "5", "10"});
  std::string old_bulletin;
  for (int i = 0; i < 30000; ++i) old_bulletin += "an old line " + std::to_string(i) + "\r\n";
  const auto write_board = [&](const ScratchDir& dir) {
    dir.Write("tov.prm", parameters);
    dir.Write("USERS", users);
    dir.Write("BULLET7", old_bulletin);
  };
  ScratchDir reference;
  write_board(reference);
  ASSERT_EQ(0, RunProgram("tov", reference.path()).exit_status);
  const std::string new_bulletin = reference.Read("BULLET7");

  std::uniform_int_distribution<int> delay(0, 60000);
  int old_seen = 0;
  int new_seen = 0;
  for (int k = 0; k < kKills; ++k) {
    ScratchDir dir;
    write_board(dir);
    const int after = delay(random_);
    SCOPED_TRACE("killed after " + std::to_string(after) + " microseconds");
    RunAndKill("tov", dir, after);
    const std::string bulletin = dir.Read("BULLET7");
    const bool is_new = bulletin == new_bulletin;
    EXPECT_TRUE(is_new || bulletin == old_bulletin) << "a mixed bulletin";
    (is_new ? new_seen : old_seen) += 1;
    EXPECT_TRUE(users == dir.Read("USERS"));
    // A file left between naming the new bulletin and its rename is taken
    // over by the next run.
    if (dir.Exists("BULLET7.tov-new")) {
      EXPECT_EQ(0, RunProgram("tov", dir.path()).exit_status);
      EXPECT_FALSE(dir.Exists("BULLET7.tov-new"));
    }
    if (HasFailure()) return;
  }
  RecordProperty("old", old_seen);
  RecordProperty("new", new_seen);
}

TEST_F(KillTest, KilledMorvaneLogsEveryChangeButAtMostTheOneInFlight) {
  const std::string users = BigBoard();
  std::string session;
  for (int i = 0; i < 20000; i += 40) {
    session += "user" + std::to_string(i) + " name" + std::to_string(i % 97) + ",New " +
               std::to_string(i) + "\r\n";
  }
  std::uniform_int_distribution<int> delay(0, 40000);
  for (int k = 0; k < kKills; ++k) {
    ScratchDir dir;
    dir.Write("morvane.prm", Lines({"USERS", "Northwick"}));
    dir.Write("morvane.dat", session);
    dir.Write("USERS", users);
    const int after = delay(random_);
    SCOPED_TRACE("killed after " + std::to_string(after) + " microseconds");
    RunAndKill("morvane", dir, after);
    const std::string now = dir.Read("USERS");
    ASSERT_EQ(users.size(), now.size());
    const std::string log = dir.Exists("morvane.log") ? dir.Read("morvane.log") : "";
    int unlogged = 0;
    std::string expected = users;
    for (int i = 0; i < 20000; i += 40) {
      const std::size_t city = static_cast<std::size_t>(i) * kRecordLength + kCityOffset;
      std::string new_city = "NEW " + std::to_string(i);
      new_city.resize(kCityWidth, ' ');
      if (now.compare(city, kCityWidth, new_city) != 0) continue;
      expected.replace(city, kCityWidth, new_city);
      const std::string line = "     USER" + std::to_string(i) + " NAME" + std::to_string(i % 97) +
                               "'s city changed from " + City(i) + " to NEW " + std::to_string(i) +
                               "\r\n";
      if (log.find(line) == std::string::npos) ++unlogged;
    }
    EXPECT_TRUE(expected == now) << "USERS changed outside the cities";
    EXPECT_LE(unlogged, 1);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace bbs::e2e
