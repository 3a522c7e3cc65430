// The programs on real terminals other than 80 x 25, full of earlier text:
// that text goes up into the scrollback whole, nothing of it stays beside or
// below the picture, and the shell's next prompt comes below the last
// message, or below the diagnostic of a run ended by an error, or its
// warnings. And a run held at its bulletin shows the creating message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/tmux_pane.h"
#include "tests/e2e/tov_parameters.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

// What the shell prints after the run, as its prompt would.
const std::string kPrompt = "after-the-run$";

// The earlier text: 60 lines of 130 characters, wider than the picture and
// more than a pane holds. No banner or message holds a lower-case x.
std::string OldLine(int number) {
  const std::string digits = std::to_string(number);
  return "old-line-" + std::string(2 - digits.size(), '0') + digits + " " + std::string(118, 'x');
}

// One program run on a pane of its own, in a scratch directory of its own.
class PaneRun {
 public:
  // Starts `program` on a pane of the size given, after the earlier text
  // when `old_text`, with `environment` ("NAME=value ...") added; the prompt
  // follows the program's end.
  bool Start(const std::string& program, int rows, int columns, bool old_text,
             const std::string& environment = "") {
    std::string preload;
    if (!FakeTimeLibrary().empty()) {
      preload = "LD_PRELOAD=" + FakeTimeLibrary() +
                " FAKETIME='1989-12-20 10:15:07' FAKETIME_DISABLE_SHM=1 ";
    }
    std::ofstream script(control_ / "run.sh");
    if (old_text) {
      script << "i=1; while [ $i -le 60 ]; do printf 'old-line-%02d %s\\n' $i "
             << std::string(118, 'x') << "; i=$((i + 1)); done\n";
    }
    script << "cd " << board_.path() << " && env -u COMSPEC -u NO_COLOR TZ=UTC LANG=C.UTF-8 "
           << environment << " " << preload << ProgramPath(program) << "\nprintf '" << kPrompt
           << " '\nsleep 60\n";
    script.close();
    return pane_.Start(control_ / "run.sh", rows, columns);
  }

  bool WaitForTheEnd() {
    return WaitUntil([&] { return AnyLineHolds(pane_.Visible(), kPrompt); });
  }

  const ScratchDir& board() const { return board_; }
  TmuxPane& pane() { return pane_; }

 private:
  ScratchDir board_;
  ScratchDir control_;  // the pane's script and the tmux socket
  TmuxPane pane_{control_ / "tmux.socket"};
};

// Visible row (from 1) that holds `text`; 0 when none does. The capture
// cuts a row's trailing blanks, so the text's are not looked for.
int RowHolding(const std::vector<std::string>& rows, const std::string& text) {
  const std::string shown = text.substr(0, text.find_last_not_of(' ') + 1);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (rows[row].find(shown) != std::string::npos) return static_cast<int>(row) + 1;
  }
  return 0;
}

// Where the 60 earlier lines are in `lines`, one after another and whole;
// -1 when they are not.
int WhereTheOldLinesAre(const std::vector<std::string>& lines) {
  for (std::size_t first = 0; first + 60 <= lines.size(); ++first) {
    bool all = true;
    for (int number = 1; number <= 60 && all; ++number) {
      all = lines[first + number - 1] == OldLine(number);
    }
    if (all) return static_cast<int>(first);
  }
  return -1;
}

class TerminalSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
  }
};

TEST_F(TerminalSizeTest, EarlierTextScrollsAwayAndThePromptComesBelowTheLastMessage) {
  SKIP_FOR_WINDOWS_PROGRAMS(kWineConsole);
  struct Case {
    std::string program;
    int rows;
    int columns;
    std::string name;  // the program's name in the banner
    int name_row;
    std::string message;  // the last message, as much of it as the pane is wide
    int message_row;
    std::string told = {};  // on standard error, in the row below the message
  };
  const std::string empty_user_file =
      " Input file USERS was missing and was created as a null file ";
  const std::string morvane_error = " Error Encountered - See MORVANE.LOG ";
  const std::string morvane_told = "morvane: morvane.prm not found; see morvane.log";
  const Case cases[] = {
      {"tov", 43, 132, "TOV.EXE", 3, empty_user_file, 15},
      {"morvane", 43, 132, "MORVANE.EXE", 3, morvane_error, 20, morvane_told},
      {"tov", 20, 60, "TOV.EXE", 3, empty_user_file.substr(0, 51), 15},
      // Row 20 is the pane's last: the pane scrolls up one row so that the
      // diagnostic has a row of its own below the message, and once more
      // for the prompt.
      {"morvane", 20, 60, "MORVANE.EXE", 1, morvane_error, 18, morvane_told},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " at " + std::to_string(c.columns) + " x " + std::to_string(c.rows));
    PaneRun run;
    ASSERT_TRUE(run.Start(c.program, c.rows, c.columns, true));
    ASSERT_TRUE(run.WaitForTheEnd()) << c.program << " did not end";

    const std::vector<std::string> all = run.pane().WithScrollback();
    const std::vector<std::string> visible = run.pane().Visible();
    ASSERT_EQ(static_cast<std::size_t>(c.rows), visible.size());
    const int old_lines = WhereTheOldLinesAre(all);
    EXPECT_NE(-1, old_lines) << "the earlier text was painted over";
    EXPECT_LE(old_lines + 60, static_cast<int>(all.size() - visible.size()))
        << "the earlier text is not all in the scrollback";

    EXPECT_EQ(c.name_row, RowHolding(visible, c.name));
    EXPECT_EQ(c.message_row, RowHolding(visible, c.message));
    // Rows counted from 0: the row below the message, then the prompt's.
    const int prompt_row = c.message_row + (c.told.empty() ? 0 : 1);
    if (!c.told.empty()) {
      EXPECT_EQ(c.told, visible.at(c.message_row));
    }
    EXPECT_EQ(kPrompt, visible.at(prompt_row).substr(0, kPrompt.size()))
        << "the prompt is not at the start of the row below the message";
    std::string old_shown;  // the rows where something old still shows
    for (std::size_t row = 0; row < visible.size(); ++row) {
      const bool old = visible[row].find_first_of('x') != std::string::npos ||
                       visible[row].find("old-line") != std::string::npos;
      const bool below_prompt = static_cast<int>(row) > prompt_row && !visible[row].empty();
      if (old || below_prompt) old_shown += " " + std::to_string(row + 1);
    }
    EXPECT_EQ("", old_shown) << "rows where earlier text shows";
  }
}

// A run ended by an error tells its diagnostic on the terminal too, below the
// finished picture: a picture that reaches the last row scrolls up as the
// prompt would scroll it, and stays whole, its top rows in the scrollback.
TEST_F(TerminalSizeTest, TheDiagnosticComesBelowTheFinishedPicture) {
  SKIP_FOR_WINDOWS_PROGRAMS(kWineConsole);
  struct Case {
    std::string what;
    std::string users;
    std::string environment;
    std::string message;
    std::string told;
    int message_row;  // in the pane, from 1
    int told_row;     // the diagnostic's; the prompt's is the next
  };
  const Case cases[] = {
      {"bulletin a directory, picture down to row 15", MakeRecord("CAROL ADAMS", 20, "ALDERGROVE"),
       "", " Error Number 75 encountered ",
       "tov: error 75: Path/File access error (BULLET7: Is a directory)", 15, 16},
      // No active user: the sorting screen fills every row; it moves up two
      // rows, one for the diagnostic and one for the prompt.
      {"sort that cannot start, picture down to row 25", MakeRecord("ANN LOW", 1, "TOWN"),
       "COMSPEC=/no-such-shell", " Error Number 5 encountered ",
       "tov: error 5: Illegal function call (/no-such-shell: No such file or directory)", 13, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
#if defined(BBS_TESTS_UNDER_EMULATOR)
    // Under qemu-user a program that cannot be started is not reported to
    // its parent: the second case cannot hold there.
    if (c.environment == "COMSPEC=/no-such-shell") continue;
#endif
    PaneRun run;
    run.board().Write("USERS", c.users);
    std::filesystem::create_directory(run.board() / "BULLET7");
    ASSERT_TRUE(run.Start("tov", 25, 80, false, c.environment));
    ASSERT_TRUE(run.WaitForTheEnd()) << "tov did not end";

    const std::vector<std::string> visible = run.pane().Visible();
    ASSERT_EQ(25u, visible.size());
    const int scrolled = 15 - c.message_row;
    EXPECT_EQ(c.message_row, RowHolding(visible, c.message));
    EXPECT_EQ(3 - scrolled, RowHolding(visible, "TOV.EXE"));
    EXPECT_EQ(c.told, visible.at(c.told_row - 1));
    EXPECT_EQ(kPrompt, visible.at(c.told_row).substr(0, kPrompt.size()));
    if (scrolled > 0) {
      const std::vector<std::string> all = run.pane().WithScrollback();
      ASSERT_GE(all.size(), visible.size() + 1);
      EXPECT_NE(std::string::npos, all[all.size() - visible.size() - 1].find("╔═══"))
          << "the picture's top row is not just above the pane";
    }
  }
}

// A warning is told below the picture once it is complete: after the clear
// of a complete run, and before the diagnostic of a run ended by an error.
TEST_F(TerminalSizeTest, WarningsComeBelowTheFinishedPicture) {
  SKIP_FOR_WINDOWS_PROGRAMS(kWineConsole);
  const std::string warning =
      "tov: tov.prm, line 4: minimum level 'five' is not a number; taken as 0";
  struct Case {
    std::string what;
    bool bulletin_a_directory;
    std::vector<std::string> told;  // from the row where they begin
    int first_row;                  // from 1
  };
  const Case cases[] = {
      {"a complete run, its picture cleared", false, {warning}, 1},
      {"a run ended by an error",
       true,
       {warning, "tov: error 75: Path/File access error (BULLET7: Is a directory)"},
       16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaneRun run;
    run.board().Write("tov.prm", "USERS\r\nBULLET7\r\nTitle\r\nfive\r\n10\r\n");
    run.board().Write("USERS", MakeRecord("CAROL ADAMS", 20, "ALDERGROVE"));
    if (c.bulletin_a_directory) std::filesystem::create_directory(run.board() / "BULLET7");
    ASSERT_TRUE(run.Start("tov", 25, 80, false));
    ASSERT_TRUE(run.WaitForTheEnd()) << "tov did not end";

    const std::vector<std::string> visible = run.pane().Visible();
    ASSERT_EQ(25u, visible.size());
    for (std::size_t i = 0; i < c.told.size(); ++i) {
      EXPECT_EQ(c.told[i], visible.at(c.first_row - 1 + i));
    }
    const std::size_t prompt_row = c.first_row - 1 + c.told.size();
    EXPECT_EQ(kPrompt, visible.at(prompt_row).substr(0, kPrompt.size()));
    EXPECT_EQ(c.bulletin_a_directory ? 3 : 0, RowHolding(visible, "TOV.EXE"));
  }
}

// Reads the named pipe from its start to its end: waits up to ten seconds
// for the writer to come, and then for it to close the pipe.
std::string ReadWholePipe(const std::string& path) {
  const int pipe = open(path.c_str(), O_RDONLY | O_NONBLOCK);  // needs no writer
  if (pipe < 0) return "";
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{pipe, POLLIN, 0};
    // No hang-up is told before a writer has come and gone.
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(pipe, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 && (ready.revents & POLLHUP) != 0) {
      break;
    }
  }
  close(pipe);
  return text;
}

TEST_F(TerminalSizeTest, RunHeldAtItsBulletinShowsTheCreatingMessage) {
  SKIP_FOR_WINDOWS_PROGRAMS(kWineConsole);
  PaneRun run;
  run.board().Write("USERS", MakeRecord("CAROL ADAMS", 20, "ALDERGROVE, KS") +
                                 MakeRecord("TOM BAKER", 20, "BRACKWATER, OR"));
  run.board().Write("tov.prm", kDefaultTovParameters);
  const std::string bulletin = (run.board() / "BULLET7").string();
  ASSERT_EQ(0, mkfifo(bulletin.c_str(), 0644));
  ASSERT_TRUE(run.Start("tov", 25, 80, false));

  // Nothing reads the bulletin: tov waits at its opening.
  const bool creating_shown =
      WaitUntil([&] { return RowHolding(run.pane().Visible(), " Creating BULLET7 ") == 15; });
  const std::vector<std::string> held = run.pane().Visible();
  const std::string text = ReadWholePipe(bulletin);
  ASSERT_TRUE(creating_shown) << "the pane's row 15: " << (held.size() > 14 ? held[14] : "");
  EXPECT_FALSE(AnyLineHolds(held, kPrompt)) << "tov did not wait for its bulletin";
  EXPECT_FALSE(AnyLineHolds(held, "Sorting"));

  ASSERT_TRUE(run.WaitForTheEnd());
  EXPECT_NE(std::string::npos, text.find(": ADAMS, CAROL - ALDERGROVE, KS")) << text;
  EXPECT_NE(std::string::npos, run.board().Read("tov.log").find("BULLET7 created with 2"));
}

}  // namespace
}  // namespace bbs::e2e
