// Text files that cannot be positioned (a named pipe, standard output on a
// pipe) are read and written in order, as any text file is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/tov_parameters.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

std::string Board() {
  return MakeRecord("CAROL ADAMS", 20, "ALDERGROVE, KS") +
         MakeRecord("TOM BAKER", 20, "BRACKWATER, OR");
}

const std::string kBulletin = Lines({
    " ",
    ":::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::",
    ":                            BBS User's Directory                             :",
    ":            Current as of Wednesday, December 20, 1989 at 10:15              :",
    ":::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::",
    ":                                      :                                      :",
    ": ADAMS, CAROL - ALDERGROVE, KS        : BAKER, TOM - BRACKWATER, OR          :",
    ":                                      :                                      :",
    ":::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::",
});

// Writes `text` into the named pipe once a reader has opened it, in two
// pieces, so the reader meets a pipe that holds only part of the file. Gives
// up after about ten seconds without a reader.
void FeedPipe(const std::string& path, const std::string& text) {
  int pipe = -1;
  for (int tries = 0; tries < 1000 && pipe < 0; ++tries) {
    pipe = open(path.c_str(), O_WRONLY | O_NONBLOCK);  // fails until a reader is there
    if (pipe < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (pipe < 0) return;
  fcntl(pipe, F_SETFL, 0);
  const std::size_t half = text.size() / 2;
  [[maybe_unused]] ssize_t written = write(pipe, text.data(), half);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  written = write(pipe, text.data() + half, text.size() - half);
  close(pipe);
}

class PipeFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_FOR_WINDOWS_PROGRAMS(kNoNamedPipes);
#if defined(BBS_TESTS_UNDER_EMULATOR)
    GTEST_SKIP() << "under qemu-user, starting a program beside a waiting thread can hang";
#endif
    if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
    // A program that fails leaves the feeder writing to a pipe nobody reads.
    std::signal(SIGPIPE, SIG_IGN);
  }
};

TEST_F(PipeFilesTest, ParameterFileAndBulletinOnPipesAreReadAndWrittenInOrder) {
  struct Case {
    const char* what;
    bool parameters_on_a_pipe;
    std::string bulletin;
  };
  const Case cases[] = {
      {"tov.prm a named pipe", true, "BULLET7"},
      {"the bulletin standard output, a pipe", false, "/dev/stdout"},
      {"both", true, "/dev/stdout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir board;
    board.Write("USERS", Board());
    const std::string parameters = TovParameters("USERS", c.bulletin);
    std::thread feeder;
    if (c.parameters_on_a_pipe) {
      ASSERT_EQ(0, mkfifo((board / "tov.prm").c_str(), 0644));
      feeder = std::thread(FeedPipe, (board / "tov.prm").string(), parameters);
    } else {
      board.Write("tov.prm", parameters);
    }

    const RunResult result = RunProgram("tov", board.path());
    if (feeder.joinable()) feeder.join();

    EXPECT_EQ(0, result.exit_status) << result.err;
    EXPECT_EQ("", result.err);
    if (c.bulletin == "BULLET7") {
      EXPECT_EQ(kBulletin, board.Read("BULLET7"));
      EXPECT_EQ("", result.out);
    } else {
      EXPECT_EQ(kBulletin, result.out);
      EXPECT_FALSE(board.Exists("BULLET7"));
    }
    EXPECT_EQ(c.bulletin +
                  " created with 2 active users on 12-20-1989 at 10:15:07\r\n"
                  "           0 SYSOP user(s) and 0 low security user(s) ignored\r\n",
              board.Read("tov.log"));
    EXPECT_FALSE(board.Exists("tmpuser"));
  }
}

// A batch written in UTF-8 by a Linux editor, a byte-order mark first, fed
// through a named pipe in two pieces that may cut a character: each name and
// city is made code page 437 as it is read, and the user file, the log and
// the dry run hold those bytes; the upper-casing leaves ü and ë as they are.
TEST_F(PipeFilesTest, MorvaneTakesAUtf8BatchFromANamedPipe) {
  const std::string batch = "\xEF\xBB\xBFtom baker,Z\xC3\xBCrich\nzo\xC3\xAB m\xC3\xBCller,*\n";
  ScratchDir board;
  board.Write("morvane.prm", "\xEF\xBB\xBFUSERS\nCaf\xC3\xA9 Town\n");
  const std::string users =
      MakeRecord("TOM BAKER", 20, "BRACKWATER") + MakeRecord("ZO\x89 M\x81LLER", 20, "ALDERGROVE");
  board.Write("USERS", users);
  const std::string changes = Lines({
      "     TOM BAKER's city changed from BRACKWATER to Z\x81RICH",
      "     ZO\x89 M\x81LLER's city changed from ALDERGROVE to CAF\x82 TOWN",
      " 2 city entries changed and 0 were not located on 12-20-1989 at 10:15:07",
      " ",
  });

  board.Write("morvane.dat", batch);
  RunOptions dry;
  dry.arguments = {"--dry-run"};
  const RunResult checked = RunProgram("morvane", board.path(), dry);
  EXPECT_EQ(0, checked.exit_status) << checked.err;
  EXPECT_EQ(changes, checked.out);

  std::filesystem::remove(board / "morvane.dat");
  ASSERT_EQ(0, mkfifo((board / "morvane.dat").c_str(), 0644));
  std::thread feeder(FeedPipe, (board / "morvane.dat").string(), batch);
  const RunResult result = RunProgram("morvane", board.path());
  feeder.join();

  EXPECT_EQ(0, result.exit_status) << result.err;
  EXPECT_EQ(changes, board.Read("morvane.log"));
  EXPECT_EQ(
      MakeRecord("TOM BAKER", 20, "Z\x81RICH") + MakeRecord("ZO\x89 M\x81LLER", 20, "CAF\x82 TOWN"),
      board.Read("USERS"));
}

// A reader that goes away: the write fails as an I/O error (57) and is
// trapped and logged, rather than the signal of a broken pipe ending tov
// silently, unlogged.
class BrokenPipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_FOR_WINDOWS_PROGRAMS(kNoNamedPipes);
#if defined(BBS_TESTS_UNDER_EMULATOR)
    GTEST_SKIP() << "under qemu-user, starting a program beside a waiting thread can hang";
#endif
    if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
    std::signal(SIGPIPE, SIG_DFL);  // the program starts with the signal's default action
  }
};

TEST_F(BrokenPipeTest, BulletinPipeWhoseReaderLeftIsATrappedIoError) {
  ScratchDir board;
  std::string users;
  for (int user = 0; user < 2000; ++user) {  // a bulletin larger than a pipe holds
    users += MakeRecord("USER NUMBER" + std::to_string(user), 20, "SOMEWHERE");
  }
  board.Write("USERS", users);
  board.Write("tov.prm", TovParameters("USERS", "BULLET7"));
  ASSERT_EQ(0, mkfifo((board / "BULLET7").c_str(), 0644));
  std::thread reader([path = (board / "BULLET7").string()] {
    const int pipe = open(path.c_str(), O_RDONLY);  // waits for tov to open it
    if (pipe >= 0) close(pipe);
  });

  const RunResult result = RunProgram("tov", board.path());
  reader.join();

  EXPECT_EQ(1, result.exit_status) << result.err;
  EXPECT_EQ("tov: error 57: Device I/O error (BULLET7: Broken pipe)\n", result.err);
  const std::string log = board.Read("tov.log");
  EXPECT_NE(std::string::npos, log.find("!! .. OTHER ERROR, 57 - occurred")) << log;
}

}  // namespace
}  // namespace bbs::e2e
