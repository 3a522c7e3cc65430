#include "common/terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/screen.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/pipe_capture.h"

namespace bbs {
namespace {

// A screen whose earlier changes have been drawn already.
Screen DrawnScreen() {
  Screen screen;
  screen.TakeChanges();
  return screen;
}

std::string Draw(Screen& screen, TerminalSize size = {},
                 ColourMode colours = ColourMode::kColours) {
  return ChangeBytes(screen, screen.TakeChanges(), size, colours);
}

TEST(ChangeBytesTest, DrawsChangedCellsThenResetsAndPlacesTheCursor) {
  Screen screen = DrawnScreen();
  screen.Locate(2, 3);
  screen.Print("Hi");
  EXPECT_EQ("\x1b[2;3H\x1b[0;37;40mHi\x1b[0m\x1b[2;5H", Draw(screen));
}

TEST(ChangeBytesTest, SwitchesColoursOnlyWhereTheyChange) {
  Screen screen = DrawnScreen();
  screen.Locate(1, 1);
  screen.SetColours(Colour::kBrightBlue, Colour::kBlack);
  screen.Print("ab");
  screen.SetColours(Colour::kBrightWhite, Colour::kRed);
  screen.Print("c");
  screen.Locate(3, 80);
  screen.Print("d");  // the cursor shows in column 80 at the end of the row
  EXPECT_EQ(
      "\x1b[1;1H\x1b[0;94;40mab\x1b[0;97;41mc"
      "\x1b[3;80Hd\x1b[0m\x1b[3;80H",
      Draw(screen));
}

TEST(ChangeBytesTest, CursorMoveAloneOnlyPlacesTheCursorAndNoChangeGivesNothing) {
  Screen screen = DrawnScreen();
  screen.Locate(5, 6);
  EXPECT_EQ("\x1b[5;6H", Draw(screen));
  EXPECT_EQ("", Draw(screen));
}

TEST(ChangeBytesTest, NoColourSequencesWithoutColours) {
  Screen screen = DrawnScreen();
  screen.SetColours(Colour::kBrightWhite, Colour::kRed);
  screen.Locate(2, 3);
  screen.Print("Hi");
  EXPECT_EQ("\x1b[2;3HHi\x1b[2;5H", Draw(screen, {}, ColourMode::kNoColours));
}

TEST(ChangeBytesTest, FrameBytesBecomeBoxDrawingCharacters) {
  Screen screen = DrawnScreen();
  screen.Locate(1, 1);
  screen.Print("\xC9\xCD\xBB\xBA\xC8\xBC");
  EXPECT_EQ("\x1b[1;1H\x1b[0;37;40m╔═╗║╚╝\x1b[0m\x1b[1;7H", Draw(screen));
}

TEST(ChangeBytesTest, SmallTerminalGetsOnlyWhatFits) {
  Screen screen = DrawnScreen();
  screen.Locate(5, 38);
  screen.Print("abcde");  // columns 38-42: 38-40 fit
  screen.Locate(11, 1);
  screen.Print("gone");  // below the terminal
  screen.Locate(12, 50);
  EXPECT_EQ("\x1b[5;38H\x1b[0;37;40mabc\x1b[0m\x1b[10;40H", Draw(screen, {10, 40}));
}

// The bottom-right cell is never written in place, which may scroll the
// terminal: its character goes into the cell before it, an inserted blank
// pushes it into the corner, and the cell before is written again, each in
// its own colours.
TEST(ChangeBytesTest, TheBottomRightCellIsWrittenByWayOfTheCellBeforeIt) {
  struct Case {
    const char* what;
    TerminalSize size;
    int row;
    int column;
    std::string text;
    std::string bytes;
  };
  const std::string grey = "\x1b[0;37;40m";
  const std::string red = "\x1b[0;97;41m";
  const Case cases[] = {
      {"80 x 25, the last two cells",
       {25, 80},
       25,
       79,
       "yz",
       "\x1b[25;79H" + grey + "z\x1b[25;79H\x1b[@" + red + "y\x1b[0m\x1b[25;80H"},
      {"80 x 25, a whole row",
       {25, 80},
       25,
       1,
       std::string(79, '-') + "z",
       "\x1b[25;1H" + red + std::string(78, '-') + grey + "z\x1b[25;79H\x1b[@" + red +
           "-\x1b[0m\x1b[25;80H"},
      {"80 x 25, the corner alone",
       {25, 80},
       25,
       80,
       "z",
       "\x1b[25;79H" + grey + "z\x1b[25;79H\x1b[@" + red + "x\x1b[0m\x1b[25;80H"},
      {"40 x 10",
       {10, 40},
       10,
       39,
       "yz",
       "\x1b[10;39H" + grey + "z\x1b[10;39H\x1b[@" + red + "y\x1b[0m\x1b[10;40H"},
      {"a row above the last",
       {25, 80},
       24,
       79,
       "yz",
       "\x1b[24;79H" + red + "y" + grey + "z\x1b[0m\x1b[24;80H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen screen;
    screen.Locate(c.row, 79);
    screen.SetColours(Colour::kBrightWhite, Colour::kRed);
    screen.Print("x");  // the cell before the corner, already drawn
    screen.TakeChanges();
    screen.Locate(c.row, c.column);
    for (std::size_t i = 0; i < c.text.size(); ++i) {
      const bool last = i + 1 == c.text.size();
      screen.SetColours(last ? Colour::kWhite : Colour::kBrightWhite,
                        last ? Colour::kBlack : Colour::kRed);
      screen.Print(c.text.substr(i, 1));
    }
    EXPECT_EQ(c.bytes, Draw(screen, c.size));
  }
}

std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// A clear draws every cell the terminal can show and erases the rest of the
// terminal, beside the picture and below it.
TEST(ChangeBytesTest, ClearDrawsEveryCellAndErasesTheRestOfTheTerminal) {
  const std::string grey = "\x1b[0;37;40m";
  const std::string reset = "\x1b[0m";
  const std::string erase_row_end = "\x1b[K";
  // Row `row` of a cleared picture: `width` blanks, then the rest erased.
  // The colours are given again only after a reset.
  bool grey_in_effect = false;
  const auto row_of_blanks = [&](int row, int width, bool erase) {
    std::string bytes = CursorTo(row, 1) + (grey_in_effect ? "" : grey) + std::string(width, ' ');
    grey_in_effect = !erase;
    return bytes + (erase ? reset + erase_row_end : "");
  };
  struct Case {
    const char* what;
    TerminalSize size;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"80 x 25", {25, 80}, ""}, {"132 x 43", {43, 132}, ""}, {"60 x 20", {20, 60}, ""}};
  // The last row's corner cell comes in by way of the cell before it.
  const std::string corner = CursorTo(25, 79) + "\x1b[@" + " ";
  for (int row = 1; row <= 24; ++row) cases[0].bytes += row_of_blanks(row, 80, false);
  cases[0].bytes += row_of_blanks(25, 79, false) + corner + reset + CursorTo(1, 1);
  grey_in_effect = false;
  for (int row = 1; row <= 25; ++row) cases[1].bytes += row_of_blanks(row, 80, true);
  cases[1].bytes += CursorTo(26, 1) + "\x1b[J" + CursorTo(1, 1);
  grey_in_effect = false;
  for (int row = 1; row <= 19; ++row) cases[2].bytes += row_of_blanks(row, 60, false);
  cases[2].bytes +=
      row_of_blanks(20, 59, false) + CursorTo(20, 59) + "\x1b[@ " + reset + CursorTo(1, 1);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen screen = DrawnScreen();
    screen.Clear();
    EXPECT_EQ(c.bytes, Draw(screen, c.size));
  }

  Screen screen = DrawnScreen();
  screen.Clear();
  std::string plain;
  for (int row = 1; row <= 25; ++row) plain += CursorTo(row, 1) + std::string(80, ' ') + "\x1b[K";
  plain += CursorTo(26, 1) + "\x1b[J" + CursorTo(1, 1);
  EXPECT_EQ(plain, Draw(screen, {43, 132}, ColourMode::kNoColours));
}

TEST(ScrollAwayBytesTest, LineEndsFromTheLastRowOnePerRow) {
  EXPECT_EQ("\x1b[0m\x1b[43;1H" + std::string(43, '\n'),
            ScrollAwayBytes({43, 132}, ColourMode::kColours));
  EXPECT_EQ("\x1b[20;1H" + std::string(20, '\n'),
            ScrollAwayBytes({20, 60}, ColourMode::kNoColours));
}

TEST(ColourSequenceTest, MapsPcColoursToAnsiColours) {
  EXPECT_EQ("\x1b[0;37;40m", ColourSequence(0x07));
  EXPECT_EQ("\x1b[0;34;40m", ColourSequence(0x01));    // blue
  EXPECT_EQ("\x1b[0;33;44m", ColourSequence(0x16));    // brown on blue
  EXPECT_EQ("\x1b[0;36;43m", ColourSequence(0x63));    // cyan on brown
  EXPECT_EQ("\x1b[0;92;40m", ColourSequence(0x0A));    // light green
  EXPECT_EQ("\x1b[0;97;41m", ColourSequence(0x4F));    // bright white on red
  EXPECT_EQ("\x1b[0;90;47m", ColourSequence(0x78));    // dark grey on light grey
  EXPECT_EQ("\x1b[0;91;40;5m", ColourSequence(0x8C));  // blinking light red
}

TEST(Utf8OfCp437Test, CoversEveryByte) {
  EXPECT_EQ(" ", Utf8OfCp437(0));
  EXPECT_EQ("☺", Utf8OfCp437(1));
  EXPECT_EQ("•", Utf8OfCp437(7));
  EXPECT_EQ("▼", Utf8OfCp437(31));
  EXPECT_EQ(" ", Utf8OfCp437(32));
  EXPECT_EQ("A", Utf8OfCp437('A'));
  EXPECT_EQ("~", Utf8OfCp437('~'));
  EXPECT_EQ("⌂", Utf8OfCp437(127));
  EXPECT_EQ("Ç", Utf8OfCp437(128));
  EXPECT_EQ("ƒ", Utf8OfCp437(159));
  EXPECT_EQ("░", Utf8OfCp437(176));
  EXPECT_EQ("█", Utf8OfCp437(219));
  EXPECT_EQ("α", Utf8OfCp437(224));
  EXPECT_EQ("■", Utf8OfCp437(254));
  EXPECT_EQ("\u00A0", Utf8OfCp437(255));
}

TEST(FinishBytesTest, ResetsAndPutsTheCursorBelowTheDrawnArea) {
  Screen screen;
  screen.Locate(15, 20);
  screen.Print("message");
  screen.Locate(4, 1);
  EXPECT_EQ("\x1b[0m\x1b[16;1H", FinishBytes(screen, {}, ColourMode::kColours));
  EXPECT_EQ("\x1b[16;1H", FinishBytes(screen, {}, ColourMode::kNoColours));
  EXPECT_EQ("\x1b[0m\x1b[16;1H", FinishBytes(screen, {43, 132}, ColourMode::kColours));

  screen.Locate(20, 10);  // a cursor lower than the text
  EXPECT_EQ("\x1b[0m\x1b[20;1H", FinishBytes(screen, {}, ColourMode::kColours));
}

// A terminal too short for the row below the picture scrolls up from its
// last row; the picture rows that come in are drawn there as they come, so
// the lowest one shows just above the cursor (and all reach the scrollback).
TEST(FinishBytesTest, ShortTerminalScrollsSoTheLowestRowShowsAboveTheCursor) {
  Screen on_last_row;
  on_last_row.Locate(20, 22);
  on_last_row.Print("Error");
  on_last_row.EndLine();
  EXPECT_EQ("\x1b[0m\x1b[20;1H\n\x1b[20;1H",
            FinishBytes(on_last_row, {20, 60}, ColourMode::kColours));

  Screen below_it;
  below_it.Locate(4, 2);
  below_it.Print("ab");
  EXPECT_EQ(
      "\x1b[0m\x1b[3;1H"
      "\n\x1b[3;1H\x1b[0;37;40m ab      \x1b[3;9H\x1b[@ \x1b[0m"  // row 4, by way of the corner
      "\n\x1b[3;1H",                                              // row 5, where the cursor stays
      FinishBytes(below_it, {3, 10}, ColourMode::kColours));
  EXPECT_EQ("\x1b[3;1H\n\x1b[3;1H ab      \x1b[3;9H\x1b[@ \n\x1b[3;1H",
            FinishBytes(below_it, {3, 10}, ColourMode::kNoColours));
}

// The terminal display writing into a pipe (which has no size: 80 x 25).
class TerminalDisplayTest : public testing::Test {
 protected:
  std::string Written() { return pipe_.Drain(); }

  PipeCapture pipe_;
  FakeClock clock_;
  Screen screen_;
};

TEST_F(TerminalDisplayTest, FirstDrawCoversEveryCellThenOnlyChangesAtItsRate) {
  TerminalDisplay display(pipe_.write_fd(), clock_, ColourMode::kColours);
  screen_.Locate(1, 1);
  screen_.Print("A");
  display.Update(screen_, DrawTiming::kWhenDue);
  const std::string first = Written();
  const std::string scroll_away = ScrollAwayBytes({}, ColourMode::kColours);
  EXPECT_EQ(0u, first.find(scroll_away + "\x1b[1;1H\x1b[0;37;40mA "));
  EXPECT_NE(std::string::npos, first.find("\x1b[25;1H "));

  screen_.Print("B");
  clock_.Advance(0.01);
  display.Update(screen_, DrawTiming::kWhenDue);
  EXPECT_EQ("", Written());
  clock_.Advance(0.04);
  display.Update(screen_, DrawTiming::kWhenDue);
  EXPECT_EQ("\x1b[1;2H\x1b[0;37;40mB\x1b[0m\x1b[1;3H", Written());

  screen_.Print("C");
  display.Update(screen_, DrawTiming::kNow);
  EXPECT_EQ("\x1b[1;3H\x1b[0;37;40mC\x1b[0m\x1b[1;4H", Written());
}

TEST_F(TerminalDisplayTest, DrawsNowAndThenWhenTheClockStandsStill) {
  TerminalDisplay display(pipe_.write_fd(), clock_, ColourMode::kColours);
  screen_.Print("A");
  display.Update(screen_, DrawTiming::kNow);
  Written();
  int requests = 0;
  std::string drawn;
  while (drawn.empty() && requests < 10000) {
    screen_.Locate(1, 1);
    screen_.Print(std::to_string(requests % 10));
    display.Update(screen_, DrawTiming::kWhenDue);
    drawn = Written();
    ++requests;
  }
  EXPECT_FALSE(drawn.empty());
}

// A painter that asks first paints exactly what would be drawn: DrawDue is
// whether the next update with kWhenDue draws, at its rate and when the clock
// stands still.
TEST_F(TerminalDisplayTest, DrawDueTellsWhetherTheNextUpdateDraws) {
  TerminalDisplay display(pipe_.write_fd(), clock_, ColourMode::kColours);
  int draws = 0;
  for (int request = 0; request < 1200; ++request) {
    if (request < 300) clock_.Advance(0.003);  // then the clock stands still
    const bool due = display.DrawDue();
    screen_.Locate(1, 1);
    screen_.Print(std::to_string(request % 10));
    display.Update(screen_, DrawTiming::kWhenDue);
    const bool drew = !Written().empty();
    ASSERT_EQ(due, drew) << "request " << request;
    draws += drew ? 1 : 0;
  }
  EXPECT_GT(draws, 2);
}

TEST_F(TerminalDisplayTest, FinishDrawsWhatIsLeftAndResets) {
  TerminalDisplay display(pipe_.write_fd(), clock_, ColourMode::kColours);
  screen_.Print("A");
  display.Update(screen_, DrawTiming::kNow);
  Written();
  screen_.Locate(3, 1);
  screen_.Print("B");
  display.Update(screen_, DrawTiming::kWhenDue);  // not due yet
  display.Finish(screen_);
  EXPECT_EQ("\x1b[3;1H\x1b[0;37;40mB\x1b[0m\x1b[3;2H\x1b[0m\x1b[4;1H", Written());

  // The terminal is the shell's again: what is drawn later scrolls it away.
  screen_.Print("C");
  display.Update(screen_, DrawTiming::kWhenDue);
  EXPECT_EQ(0u, Written().find(ScrollAwayBytes({}, ColourMode::kColours)));
}

TEST_F(TerminalDisplayTest, TerminalNeverDrawnOnIsLeftAlone) {
  TerminalDisplay display(pipe_.write_fd(), clock_, ColourMode::kColours);
  display.Finish(screen_);
  EXPECT_EQ("", Written());
}

}  // namespace
}  // namespace bbs
