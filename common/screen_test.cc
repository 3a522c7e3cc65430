/*
 * Tests the Screen model through its public calls: where items land, when a line ends or scrolls,
 * how colours combine and what the change record holds. Two parameterised suites cover the fit
 * check and the column tab by position; the single tests cover scrolling, clearing, range checks
 * and recording. Tests that must see rows move or stay untouched start from ScreenFullOfLetters,
 * where a row's letter tells its original place.
 */
#include "common/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "common/error.h"

namespace bbs {
namespace {

// Passes only when the action raises a Failure with this number; an action that returns normally
// reaches ADD_FAILURE.
void ExpectIllegalFunctionCall(const std::function<void()>& action) {
  try {
    action();
    ADD_FAILURE() << "no error raised";
  } catch (const Failure& failure) {
    EXPECT_EQ(ErrorNumber::kIllegalFunctionCall, failure.number());
  }
}

// A screen whose rows 1-25 each hold 80 letters of their own ('A' + row - 1).
Screen ScreenFullOfLetters() {
  Screen screen;
  for (int row = 1; row <= kScreenRows; ++row) {
    // Locate ends the end-of-row state left by the previous 80 bytes. Without it the print for row
    // 25 would scroll the rows up instead of filling row 25.
    screen.Locate(row, 1);
    screen.Print(std::string(kScreenColumns, static_cast<char>('A' + row - 1)));
  }
  return screen;
}

std::string Blanks(int count) { return std::string(count, ' '); }

struct PrintCase {
  const char* name;
  int column;    // where the cursor stands on row 5
  int length;    // of a text of 'x'
  int text_row;  // where the text's first byte lands
  int text_column;
  int cursor_row;  // the cursor afterwards
  int cursor_column;
  bool at_row_end;
};

class PrintRuleTest : public testing::TestWithParam<PrintCase> {};

TEST_P(PrintRuleTest, PlacesTheItemAndTheCursor) {
  const PrintCase& c = GetParam();
  Screen screen;
  screen.Locate(5, c.column);
  screen.Print(std::string(c.length, 'x'));
  if (c.length > 0) {
    EXPECT_EQ('x', screen.At(c.text_row, c.text_column).byte);
  }
  // A blank to the left shows that the text did not begin earlier in the row.
  if (c.text_column > 1) {
    EXPECT_EQ(' ', screen.At(c.text_row, c.text_column - 1).byte);
  }
  EXPECT_EQ(c.cursor_row, screen.cursor_row());
  EXPECT_EQ(c.cursor_column, screen.cursor_column());
  EXPECT_EQ(c.at_row_end, screen.at_row_end());
}

// Column 70 leaves 11 columns, 70 to 80: 21 bytes move to row 6 and stop before column 22, while
// 11 fill the row and leave the cursor shown at 80. From column 5, 100 bytes first move to row 6,
// then put 80 there and 20 on row 7.
INSTANTIATE_TEST_SUITE_P(
    Items, PrintRuleTest,
    testing::Values(PrintCase{"TooLongForTheRestGoesToTheNextRow", 70, 21, 6, 1, 6, 22, false},
                    PrintCase{"FitsFromColumnOne", 1, 21, 5, 1, 5, 22, false},
                    PrintCase{"FillsTheRowExactly", 70, 11, 5, 70, 5, 80, true},
                    PrintCase{"LongerThanARowFromColumnOneContinues", 1, 100, 5, 1, 6, 21, false},
                    PrintCase{"LongerThanARowMovesFirstThenContinues", 5, 100, 6, 1, 7, 21, false},
                    PrintCase{"EmptyItemAlwaysFits", 80, 0, 5, 80, 5, 80, false}),
    [](const testing::TestParamInfo<PrintCase>& info) { return info.param.name; });

TEST(ScreenTest, TextToColumnEightyThenLineEndMovesOneRowOnly) {
  Screen screen;
  screen.Locate(3, 71);
  screen.Print("0123456789");
  EXPECT_TRUE(screen.at_row_end());
  // The tenth byte landed in column 80 without ending the line, so this call makes the only move,
  // from row 3 to row 4.
  screen.EndLine();
  EXPECT_EQ(4, screen.cursor_row());
  EXPECT_EQ(1, screen.cursor_column());
  screen.Print("next");
  EXPECT_EQ("next", screen.RowText(4).substr(0, 4));
}

TEST(ScreenTest, ByteAfterTheEndOfRowGoesToTheNextRow) {
  Screen screen;
  screen.Locate(3, 80);
  screen.PrintCounter(7);  // four bytes "   7", no fit check
  // The first blank takes column 80 and the other three bytes wrap. With a fit check the whole
  // text would have started on row 4, with three blanks before the 7.
  EXPECT_EQ(' ', screen.At(3, 80).byte);
  EXPECT_EQ("  7", screen.RowText(4).substr(0, 3));
  EXPECT_EQ(4, screen.cursor_row());
  EXPECT_EQ(4, screen.cursor_column());
}

TEST(ScreenTest, LineEndOnRow24ScrollsRowsOneTo24AndKeepsRow25) {
  Screen screen = ScreenFullOfLetters();
  screen.SetColours(Colour::kYellow, Colour::kBlue);
  screen.Locate(24, 10);
  screen.EndLine();
  // The 'A' row is gone and the letters stand one row higher, so row 23 holds the 'X' that was on
  // row 24.
  EXPECT_EQ(std::string(80, 'B'), screen.RowText(1));
  EXPECT_EQ(std::string(80, 'X'), screen.RowText(23));
  EXPECT_EQ(Blanks(80), screen.RowText(24));
  EXPECT_EQ(ColourAttribute(Colour::kYellow, Colour::kBlue), screen.At(24, 1).attribute);
  EXPECT_EQ(std::string(80, 'Y'), screen.RowText(25));
  EXPECT_EQ(24, screen.cursor_row());
  EXPECT_EQ(1, screen.cursor_column());
}

TEST(ScreenTest, LineEndOnRow25ScrollsAndGoesToRow24) {
  Screen screen = ScreenFullOfLetters();
  screen.Locate(25, 1);
  screen.EndLine();
  EXPECT_EQ(std::string(80, 'B'), screen.RowText(1));
  EXPECT_EQ(std::string(80, 'Y'), screen.RowText(25));
  EXPECT_EQ(24, screen.cursor_row());
}

TEST(ScreenTest, ItemLongerThanARowOnRow24ScrollsToContinue) {
  Screen screen = ScreenFullOfLetters();
  screen.Locate(24, 1);
  // At column 1 nothing moves first: 80 bytes fill row 24, and the 81st scrolls them to row 23
  // before the digits are written.
  screen.Print(std::string(80, 'x') + "0123456789");
  EXPECT_EQ(std::string(80, 'x'), screen.RowText(23));
  EXPECT_EQ("0123456789" + Blanks(70), screen.RowText(24));
  EXPECT_EQ(std::string(80, 'Y'), screen.RowText(25));
}

struct TabCase {
  const char* name;
  int from_column;
  int to_column;
  int row_after;  // starting on row 5
  int column_after;
};

class ColumnTabTest : public testing::TestWithParam<TabCase> {};

TEST_P(ColumnTabTest, LandsInItsColumn) {
  const TabCase& c = GetParam();
  Screen screen;
  screen.Locate(5, 1);
  screen.Print(std::string(c.from_column - 1, 'x'));
  // The x's were written in the default 0x07, so a blank with 0x09 can only come from the tab.
  screen.SetColours(Colour::kBrightBlue, Colour::kBlack);
  screen.ColumnTab(c.to_column);
  EXPECT_EQ(c.row_after, screen.cursor_row());
  EXPECT_EQ(c.column_after, screen.cursor_column());
  // The blanks written take the current colours.
  if (c.column_after > 1) {
    EXPECT_EQ(ColourAttribute(Colour::kBrightBlue, Colour::kBlack),
              screen.At(c.row_after, c.column_after - 1).attribute);
  }
}

// From column 30 to 20 the line ends and 19 blanks follow on row 6. Column 101 becomes (101 - 1) %
// 80 = 20 blanks, hence column 21; 81 becomes 0 blanks, so from column 1 nothing moves.
INSTANTIATE_TEST_SUITE_P(Columns, ColumnTabTest,
                         testing::Values(TabCase{"Forward", 1, 20, 5, 20},
                                         TabCase{"BackwardEndsTheLineFirst", 30, 20, 6, 20},
                                         TabCase{"ColumnEighty", 1, 80, 5, 80},
                                         TabCase{"EightyOneIsColumnOne", 1, 81, 5, 1},
                                         TabCase{"TakenModuloEighty", 1, 101, 5, 21},
                                         TabCase{"ZeroFromColumnFiveEndsTheLine", 5, 0, 6, 1},
                                         TabCase{"NegativeFromColumnOneStays", 1, -3, 5, 1}),
                         [](const testing::TestParamInfo<TabCase>& info) {
                           return info.param.name;
                         });

TEST(ScreenTest, ColumnTabToTheCurrentColumnWritesNothing) {
  // On a blank screen a stray blank would go unseen; here it would break the row of 'E'.
  Screen screen = ScreenFullOfLetters();
  screen.Locate(5, 20);
  screen.ColumnTab(20);
  EXPECT_EQ(std::string(80, 'E'), screen.RowText(5));
  EXPECT_EQ(20, screen.cursor_column());
}

TEST(ScreenTest, ClearBlanksEveryRowInTheCurrentColours) {
  Screen screen = ScreenFullOfLetters();
  screen.SetColours(Colour::kBrightWhite, Colour::kRed);
  screen.Clear();
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(Blanks(80), screen.RowText(row));
    EXPECT_EQ(ColourAttribute(Colour::kBrightWhite, Colour::kRed), screen.At(row, 80).attribute);
  }
  EXPECT_EQ(1, screen.cursor_row());
  EXPECT_EQ(1, screen.cursor_column());
  EXPECT_EQ(ColourAttribute(Colour::kBrightWhite, Colour::kRed), screen.attribute());
}

TEST(ScreenTest, ColourAttributeFoldsBlinkAndHighBackgrounds) {
  // 15 on 4 is 4 * 16 + 15 = 0x4F, and background 12 folds to 4. Foreground 25 is 9 with the blink
  // bit, 0x80 + 9.
  EXPECT_EQ(0x4F, ColourAttribute(15, 4));
  EXPECT_EQ(0x4F, ColourAttribute(15, 12));
  EXPECT_EQ(0x89, ColourAttribute(25, 0));
  EXPECT_EQ(0x4F, ColourAttribute(Colour::kBrightWhite, Colour::kRed));
  EXPECT_EQ(0x4F, ColourAttribute(Colour::kBrightWhite, Colour::kBrightRed));
}

TEST(ScreenTest, ColourNumbersInRangeSetTheirAttribute) {
  Screen screen;
  screen.SetColourNumbers(28, 9);  // blinking bright red on blue
  EXPECT_EQ(0x9C, screen.attribute());
  screen.SetColourNumbers(0, 7);
  EXPECT_EQ(0x70, screen.attribute());
}

TEST(ScreenTest, NumberIsOneItemWithItsTrailingBlank) {
  Screen screen;
  screen.Locate(2, 78);
  screen.PrintNumber(std::int16_t{7});  // " 7 " fits in columns 78-80
  EXPECT_EQ(" 7 ", screen.RowText(2).substr(77));
  // Column 79 leaves two columns for three bytes, so the trailing blank alone pushes the number to
  // row 4.
  screen.Locate(3, 79);
  screen.PrintNumber(-5.0f);  // "-5 " does not fit in two columns
  EXPECT_EQ(Blanks(80), screen.RowText(3));
  EXPECT_EQ("-5 ", screen.RowText(4).substr(0, 3));
}

TEST(ScreenTest, OutOfRangeArgumentsRaiseIllegalFunctionCallAndChangeNothing) {
  Screen screen;
  screen.Locate(7, 9);
  screen.SetColours(Colour::kBrightGreen, Colour::kBlack);
  // Each pair is one step past a single limit, with the other argument valid.
  for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    ExpectIllegalFunctionCall([&] { screen.Locate(row, column); });
  }
  for (auto [foreground, background] : {std::pair{-1, 0}, {32, 0}, {7, -1}, {7, 16}}) {
    ExpectIllegalFunctionCall([&] { screen.SetColourNumbers(foreground, background); });
  }
  EXPECT_EQ(7, screen.cursor_row());
  EXPECT_EQ(9, screen.cursor_column());
  EXPECT_EQ(ColourAttribute(Colour::kBrightGreen, Colour::kBlack), screen.attribute());
}

TEST(ScreenTest, RecordsOnlyCellsThatChanged) {
  Screen screen;
  screen.Locate(3, 10);
  screen.Print("ab c");
  ScreenChanges changes = screen.TakeChanges();
  EXPECT_TRUE(changes.cursor_moved);
  // The blank in column 12 matched the cell already there and was not recorded, but a span holds
  // only its two ends, so 10 to 13 covers it.
  EXPECT_EQ(10, changes.rows[2].first);
  EXPECT_EQ(13, changes.rows[2].last);
  EXPECT_TRUE(changes.rows[1].empty());
  EXPECT_TRUE(screen.changes().empty());

  screen.Locate(3, 10);
  screen.Print("ab d");  // only column 13 differs
  changes = screen.TakeChanges();
  EXPECT_EQ(13, changes.rows[2].first);
  EXPECT_EQ(13, changes.rows[2].last);

  EXPECT_FALSE(changes.cleared);
}

// The terminal may hold more than the model knows (a command's output, text
// beside the picture): a clear is recorded whole, even of a blank screen.
TEST(ScreenTest, ClearIsRecordedAsAClearOfEveryCell) {
  Screen screen;
  screen.Clear();
  screen.TakeChanges();
  // The screen is already blank here, so Put finds no difference; the full spans come from
  // ScreenChanges::Everything.
  screen.Clear();
  const ScreenChanges changes = screen.TakeChanges();
  EXPECT_TRUE(changes.cleared);
  for (const ColumnSpan& span : changes.rows) {
    EXPECT_EQ(1, span.first);
    EXPECT_EQ(kScreenColumns, span.last);
  }
}

}  // namespace
}  // namespace bbs
