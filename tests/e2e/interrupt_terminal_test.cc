// Ctrl-C typed on a real terminal (tmux) while morvane works through a batch
// fed by a named pipe: the picture stays, the run's line comes below it in
// the terminal's own colours, and the shell sees a run ended by SIGINT.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/tmux_pane.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

namespace fs = std::filesystem;

int RowHolding(const std::vector<std::string>& lines, const std::string& text) {
  for (std::size_t row = 0; row < lines.size(); ++row) {
    if (lines[row].find(text) != std::string::npos) return static_cast<int>(row) + 1;
  }
  return 0;
}

TEST(InterruptTerminalTest, CtrlCLeavesThePictureAndTellsBelowIt) {
  SKIP_FOR_WINDOWS_PROGRAMS(kWineConsole);
  ScratchDir board;
  ScratchDir control;
  board.Write("USERS", MakeRecord("JOHN SAMPLE", 20, "NORTHWICK") +
                           MakeRecord("MARY EXAMPLE", 20, "NORTHWICK"));
  board.Write("morvane.prm", Lines({"USERS", "Northwick"}));
  ASSERT_EQ(0, mkfifo((board / "morvane.dat").c_str(), 0666));
  // The shell outlives the Ctrl-C to show the status: a signal it catches is
  // its own, and the program starts with the signal's default action.
  std::ofstream(control / "run.sh") << "trap 'true' INT\ncd " << board.path()
                                    << " && env -u COMSPEC -u NO_COLOR TZ=UTC LANG=C.UTF-8 "
                                    << ProgramPath("morvane") << "; echo \"status $?\"; sleep 30\n";
  TmuxPane pane(control / "tmux.socket");
  ASSERT_TRUE(pane.Start(control / "run.sh", 25, 80));
  const int writer = open((board / "morvane.dat").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  const std::string entry = "john sample,Greenvale\r\n";
  ASSERT_EQ(static_cast<ssize_t>(entry.size()), write(writer, entry.data(), entry.size()));
  ASSERT_TRUE(
      WaitUntil([&] { return board.Read("USERS").find("GREENVALE") != std::string::npos; }));
  const std::vector<std::string> picture = pane.Visible();

  pane.SendKeys("C-c");
  ASSERT_TRUE(WaitUntil([&] { return AnyLineHolds(pane.Visible(), "status 130"); }));
  close(writer);

  const std::vector<std::string> after = pane.Visible();
  // The line is longer than the terminal is wide: it wraps once.
  const int told = RowHolding(
      after, "morvane: interrupted by SIGINT after 1 entries (1 changed, 0 not found); morvane");
  ASSERT_GT(told, 0);
  EXPECT_EQ(".dat kept", after.at(static_cast<std::size_t>(told)));
  int last_picture_row = 0;
  for (std::size_t row = 0; row < picture.size(); ++row) {
    if (picture[row].find_first_not_of(' ') != std::string::npos) {
      last_picture_row = static_cast<int>(row) + 1;
    }
  }
  EXPECT_GT(told, last_picture_row);
  for (int row = 1; row <= last_picture_row; ++row) {
    EXPECT_EQ(picture[row - 1], after[row - 1]) << "row " << row;
  }
  // The shell's line is in the terminal's own colours.
  for (const std::string& line : pane.VisibleWithColours()) {
    if (line.find("status 130") != std::string::npos) {
      EXPECT_TRUE(line.starts_with("status 130") || line.starts_with("\x1b[39m\x1b[49mstatus 130"))
          << line;
    }
  }
  EXPECT_EQ("     JOHN SAMPLE's city changed from NORTHWICK to GREENVALE\r\n",
            board.Read("morvane.log"));
  EXPECT_TRUE(board.Exists("morvane.dat"));
}

}  // namespace
}  // namespace bbs::e2e
