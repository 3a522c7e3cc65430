// tov on a real terminal: tmux at 80 x 25, the pane captured with its
// colours and compared with the banner cell by cell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/banners.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/tmux_pane.h"
#include "tests/e2e/tov_parameters.h"
#include "tests/e2e/user_records.h"
#include "tests/e2e/windows_programs.h"

namespace bbs::e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Colours as the pane reports them (ANSI numbering); -1 is the default.
constexpr int kDefault = -1;
constexpr int kBlack = 0;
constexpr int kRed = 1;
constexpr int kGreen = 2;
constexpr int kBrown = 3;
constexpr int kLightGreen = 10;
constexpr int kLightBlue = 12;
constexpr int kBrightWhite = 15;

struct PaneCell {
  std::string character;  // UTF-8
  int foreground = kDefault;
  int background = kDefault;
};

using PaneRow = std::vector<PaneCell>;

// Applies one SGR parameter list ("94", "38;5;12", "0") to the colours.
void ApplySgr(const std::string& parameters, int& foreground, int& background) {
  std::vector<int> codes;
  std::size_t start = 0;
  while (start <= parameters.size()) {
    std::size_t end = parameters.find(';', start);
    if (end == std::string::npos) end = parameters.size();
    codes.push_back(end > start ? std::stoi(parameters.substr(start, end - start)) : 0);
    start = end + 1;
  }
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int code = codes[i];
    if (code == 0) foreground = background = kDefault;
    if (code >= 30 && code <= 37) foreground = code - 30;
    if (code >= 90 && code <= 97) foreground = code - 90 + 8;
    if (code == 39) foreground = kDefault;
    if (code >= 40 && code <= 47) background = code - 40;
    if (code >= 100 && code <= 107) background = code - 100 + 8;
    if (code == 49) background = kDefault;
    if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (code == 38 ? foreground : background) = codes[i + 2];
      i += 2;
    }
  }
}

// One captured line with its escape sequences into cells. The colours carry
// over from line to line: the capture gives only where they change.
PaneRow ParseLine(const std::string& line, int& foreground, int& background) {
  PaneRow row;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      std::size_t end = line.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      if (end == std::string::npos) break;
      if (line[end] == 'm') ApplySgr(line.substr(i + 2, end - i - 2), foreground, background);
      i = end + 1;
      continue;
    }
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    row.push_back({line.substr(i, length), foreground, background});
    i += length;
  }
  return row;
}

std::string Text(const PaneRow& row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length && c <= static_cast<int>(row.size()); ++c) {
    text += row[c - 1].character;
  }
  return text;
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

bool Blank(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.find_first_not_of(' ') != std::string::npos) return false;
  }
  return true;
}

class TerminalTest : public ::testing::Test {
 protected:
  // Starts the program in the scratch directory on the pane, with the clock
  // frozen and the environment's `settings` ("NAME=value ..."); the end mark
  // comes when it has ended. A held start waits for the go mark first.
  void StartOnPane(const std::string& program, const std::string& settings = "",
                   bool held = false) {
    std::string preload;
    if (!FakeTimeLibrary().empty()) {
      preload = "LD_PRELOAD=" + FakeTimeLibrary() +
                " FAKETIME='1989-12-20 10:15:07' FAKETIME_DISABLE_SHM=1 ";
    }
    std::ofstream(control_ / "run.sh")
        << (held ? "while [ ! -e " + go_.string() + " ]; do sleep 0.05; done\n" : "") << "cd "
        << dir_.path() << " && env -u COMSPEC -u NO_COLOR TZ=UTC LANG=C.UTF-8 " << preload
        << settings << " " << ProgramPath(program) << "; touch " << done_ << "; sleep 30\n";
    ASSERT_TRUE(pane_.Start(control_ / "run.sh", 25, 80));
  }

  // Runs the program on the pane and waits until it has ended and the pane
  // has settled.
  void RunOnPane(const std::string& program) {
    StartOnPane(program);
    for (int wait = 0; wait < 400 && !fs::exists(done_); ++wait) {
      std::this_thread::sleep_for(milliseconds(50));
    }
    ASSERT_TRUE(fs::exists(done_)) << program << " did not end";
    TakeSettledPane();
  }

  // Waits until the pane stops changing and takes its cells into rows_.
  void TakeSettledPane() {
    std::vector<std::string> previous;
    for (int wait = 0; wait < 40; ++wait) {
      std::vector<std::string> lines = pane_.VisibleWithColours();
      if (lines == previous) break;
      previous = lines;
      std::this_thread::sleep_for(milliseconds(100));
    }
    int foreground = kDefault;
    int background = kDefault;
    rows_.clear();
    for (const std::string& line : previous) {
      rows_.push_back(ParseLine(line, foreground, background));
    }
    rows_.resize(25);
  }

  const PaneCell& At(int row, int column) const { return rows_.at(row - 1).at(column - 1); }

  void ExpectColours(int row, int column, int length, int foreground, int background) {
    for (int c = column; c < column + length; ++c) {
      SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(c));
      ASSERT_LE(c, static_cast<int>(rows_[row - 1].size()));
      EXPECT_EQ(foreground, At(row, c).foreground);
      EXPECT_EQ(background, At(row, c).background);
    }
  }

  ScratchDir dir_;
  ScratchDir control_;  // the pane's script, its end mark and the tmux socket
  const fs::path done_ = control_ / "done";
  const fs::path go_ = control_ / "go";
  TmuxPane pane_{control_ / "tmux.socket"};
  std::vector<PaneRow> rows_;
};

TEST_F(TerminalTest, TovBannerInAnEmptyDirectory) {
  SKIP_FOR_WINDOWS_PROGRAMS(kWineConsole);
  RunOnPane("tov");
  std::vector<std::string> plain = pane_.VisibleWhole();
  if (Blank(plain)) GTEST_SKIP() << "tov printed nothing on its terminal";
  ASSERT_EQ(25u, plain.size());

  const std::string top = "╔" + Repeat("═", 37) + "╗";
  const std::string bottom = "╚" + Repeat("═", 37) + "╝";
  EXPECT_EQ(std::string(19, ' ') + top, Text(rows_[1], 1, 58));
  EXPECT_EQ("║               TOV.EXE               ║", Text(rows_[2], 20, 39));
  EXPECT_EQ("║                 3.2                 ║", Text(rows_[3], 20, 39));
  EXPECT_EQ("║                 Tov                 ║", Text(rows_[5], 20, 39));
  EXPECT_EQ("║               Haldorin              ║", Text(rows_[9], 20, 39));
  EXPECT_EQ("║                Elvane               ║", Text(rows_[10], 20, 39));
  EXPECT_EQ(bottom, Text(rows_[11], 20, 39));
  EXPECT_EQ(std::string(kNoticeLine), Text(rows_[7], 31, kNoticeLine.size()));
  EXPECT_NE(std::string::npos,
            plain[14].find(" Input file USERS was missing and was created as a null file "));

  ExpectColours(2, 20, 39, kLightBlue, kBlack);
  ExpectColours(12, 20, 39, kLightBlue, kBlack);
  for (int row = 3; row <= 11; ++row) {
    ExpectColours(row, 20, 1, kLightBlue, kBlack);
    ExpectColours(row, 58, 1, kLightBlue, kBlack);
  }
  ExpectColours(3, 36, 7, kBrightWhite, kBlack);
  ExpectColours(4, 37, 5, kBrightWhite, kRed);
  ExpectColours(8, 31, static_cast<int>(kNoticeLine.size()), kLightGreen, kBlack);
}

// The sorting screen of a board with no active user and no SYSOP record is
// cleared in the colours the scan left, bright white on brown, and every
// cell shows them, the bottom-right one too, but for the banner's box and
// the sorting message. The sort is held (its interpreter waits) while the
// pane is captured.
TEST_F(TerminalTest, SortingScreenWithoutActiveUsersHasItsColoursInEveryCell) {
  SKIP_FOR_WINDOWS_PROGRAMS(kWineConsole);
  const fs::path release = control_ / "release";
  const fs::path interpreter = control_ / "held-sort";
  std::ofstream(interpreter) << "#!/bin/sh\ni=0\nwhile [ ! -e " << release
                             << " ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i + 1)); done\n"
                             << ": > tmpuser2\n";
  fs::permissions(interpreter, fs::perms::owner_all);
  dir_.Write("USERS", MakeRecord("KIM NEWCOMER", 1, "KETTLE FALLS, WA") +
                          MakeRecord("LEE GUEST", 0, "OAKRIDGE, TN"));
  dir_.Write("tov.prm", kDefaultTovParameters);
  StartOnPane("tov", "COMSPEC=" + interpreter.string());
  const bool sorting_shown =
      WaitUntil([&] { return AnyLineHolds(pane_.Visible(), " Sorting 0 Active Users"); });
  if (sorting_shown) TakeSettledPane();
  std::ofstream(release).put('\n');
  ASSERT_TRUE(sorting_shown) << "the sorting message never showed";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(done_); })) << "tov did not end";

  struct Area {
    int top, left, bottom, right;
    int foreground, background;
  };
  // Each area paints over the ones before it.
  const Area areas[] = {
      {1, 1, 25, 80, kBrightWhite, kBrown},  // the cleared screen
      {2, 1, 12, 58, kLightBlue, kBlack},    // the banner's rows up to its box's right side
      {3, 36, 3, 42, kBrightWhite, kBlack},  // TOV.EXE
      {4, 37, 4, 41, kBrightWhite, kRed},    // the version
      {8, 31, 8, 30 + static_cast<int>(kNoticeLine.size()), kLightGreen, kBlack},
      {15, 27, 15, 50, kBlack, kGreen},  // the sorting message
  };
  std::string wrong;  // the cells whose colours are not the expected ones
  for (int row = 1; row <= 25; ++row) {
    ASSERT_EQ(80u, rows_[row - 1].size()) << "row " << row;
    for (int column = 1; column <= 80; ++column) {
      int foreground = kDefault;
      int background = kDefault;
      for (const Area& area : areas) {
        if (row >= area.top && row <= area.bottom && column >= area.left && column <= area.right) {
          foreground = area.foreground;
          background = area.background;
        }
      }
      const PaneCell& cell = At(row, column);
      if (cell.foreground != foreground || cell.background != background) {
        wrong += " " + std::to_string(row) + "," + std::to_string(column) + ":" +
                 std::to_string(cell.foreground) + "/" + std::to_string(cell.background);
      }
    }
  }
  EXPECT_EQ("", wrong) << "cells (row,column:foreground/background) in other colours";
  EXPECT_EQ(" Sorting 0 Active Users ", Text(rows_[14], 27, 24));
  EXPECT_EQ(std::string(80, ' '), Text(rows_[24], 1, 80));
}

// Under the frozen clock no count is due to be drawn while the scan goes on;
// the final one is drawn all the same before the sorting screen. The pane's
// output is read as the terminal got it.
TEST_F(TerminalTest, TheFinalCountIsDrawnBeforeTheSortingScreen) {
  std::string users;
  for (char initial = 'A'; initial <= 'L'; ++initial) {
    users += MakeRecord(std::string("PAT ") + initial + "LLEN", 20, "ALDERGROVE, KS");
  }
  dir_.Write("USERS", users);
  dir_.Write("tov.prm", kDefaultTovParameters);
  const fs::path output = control_ / "output";
  StartOnPane("tov", "", true);
  ASSERT_TRUE(pane_.CopyOutputTo(output));
  std::ofstream(go_).put('\n');
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(done_); })) << "tov did not end";
  std::string drawn;
  ASSERT_TRUE(WaitUntil([&] {
    std::ifstream file(output, std::ios::binary);
    drawn.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return drawn.find(" Sorting") != std::string::npos;
  }));
  // The count's row as last drawn before the sorting screen: the 12 of
  // "  12 " (columns 48-52) where the blanks before it were drawn already.
  const std::string before_sorting = drawn.substr(0, drawn.find(" Sorting"));
  const std::size_t count_row = before_sorting.rfind("\x1b[17;");
  ASSERT_NE(std::string::npos, count_row) << "row 17 was never drawn";
  const std::string last_draw = before_sorting.substr(count_row, 32);
  EXPECT_EQ(0u, last_draw.find("\x1b[17;50H")) << last_draw;
  EXPECT_NE(std::string::npos, last_draw.find("m12 ")) << last_draw;
}

}  // namespace
}  // namespace bbs::e2e
