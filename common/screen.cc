/*
 * Keeps the text screen as an array of cells and turns printing, tabbing and clearing into cell
 * writes. Text goes from Print through PutByte to Put, which compares a cell with its new content
 * and notes only differences in changes_. Cursor moves go through MoveCursor, so they are noted
 * too. A column_ of 81 means the row is full but not yet ended: the next byte, not the last one,
 * causes the line end and any scrolling. TakeChanges hands the record over and resets it.
 */
#include "common/screen.h"

#include <algorithm>

#include "common/error.h"
#include "common/numbers.h"

namespace bbs {

std::uint8_t ColourAttribute(int foreground, int background) {
  // For example 28 on 9 gives 0x80 | 1 << 4 | 12 = 0x9C.
  const int blink = foreground >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | ((background % 8) << 4) | (foreground % 16));
}

std::uint8_t ColourAttribute(Colour foreground, Colour background) {
  return ColourAttribute(static_cast<int>(foreground), static_cast<int>(background));
}

void ColumnSpan::Add(int column) {
  // An empty span starts as 81 to 0, so the first column added becomes both ends.
  first = std::min(first, column);
  last = std::max(last, column);
}

bool ScreenChanges::empty() const {
  return !cursor_moved && !cleared &&
         std::all_of(rows.begin(), rows.end(), [](const ColumnSpan& span) { return span.empty(); });
}

ScreenChanges ScreenChanges::Everything() {
  ScreenChanges changes;
  for (ColumnSpan& span : changes.rows) span = {1, kScreenColumns};
  changes.cursor_moved = true;
  changes.cleared = true;
  return changes;
}

Screen::Screen() = default;

void Screen::Clear() {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) Put(row, column, {' ', attribute_});
  }
  MoveCursor(1, 1);
  // This comes last because Put skips cells that already match, and the record must still cover
  // the whole screen.
  changes_ = ScreenChanges::Everything();
}

void Screen::Locate(int row, int column) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) {
    Raise(ErrorNumber::kIllegalFunctionCall);
  }
  MoveCursor(row, column);
}

void Screen::SetColours(Colour foreground, Colour background) {
  SetColourNumbers(static_cast<int>(foreground), static_cast<int>(background));
}

void Screen::SetColourNumbers(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    Raise(ErrorNumber::kIllegalFunctionCall);
  }
  attribute_ = ColourAttribute(foreground, background);
}

void Screen::Print(std::string_view text) {
  const int used = column_ - 1;
  // From column 70, 69 columns are used and 11 bytes still fit; 12 end the line first. At column 1
  // the check is skipped, since moving a longer item would gain only an empty row.
  if (used != 0 && static_cast<int>(text.size()) > kScreenColumns - used) EndLine();
  for (char byte : text) PutByte(static_cast<std::uint8_t>(byte));
}

void Screen::PrintNumber(std::int16_t value) { Print(NumberText(value)); }

void Screen::PrintNumber(float value) { Print(NumberText(value)); }

void Screen::PrintCounter(float value) {
  for (char byte : CounterText(value)) PutByte(static_cast<std::uint8_t>(byte));
}

void Screen::ColumnTab(int column) {
  // Column 101 gives target 20, that is column 21 after 20 blanks from column 1.
  const int target = (column < 1 ? 0 : column - 1) % kScreenColumns;
  const int used = column_ - 1;
  int blanks = target - used;
  if (target < used) {
    EndLine();
    blanks = target;
  }
  for (int i = 0; i < blanks; ++i) PutByte(' ');
}

void Screen::EndLine() {
  if (row_ >= kScrollingRows) {
    Scroll();
    MoveCursor(kScrollingRows, 1);
  } else {
    MoveCursor(row_ + 1, 1);
  }
}

const Cell& Screen::At(int row, int column) const {
  return cells_[(row - 1) * kScreenColumns + (column - 1)];
}

std::string Screen::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) {
    text += static_cast<char>(At(row, column).byte);
  }
  return text;
}

ScreenChanges Screen::TakeChanges() {
  ScreenChanges taken = changes_;
  changes_ = {};
  return taken;
}

Cell& Screen::CellAt(int row, int column) {
  return cells_[(row - 1) * kScreenColumns + (column - 1)];
}

// Writes a cell, recording it as changed only when it differs.
void Screen::Put(int row, int column, Cell cell) {
  Cell& target = CellAt(row, column);
  if (target == cell) return;
  target = cell;
  changes_.rows[row - 1].Add(column);
}

// A byte due in the end-of-row state first ends the line.
void Screen::PutByte(std::uint8_t byte) {
  if (at_row_end()) EndLine();
  Put(row_, column_, {byte, attribute_});
  MoveCursor(row_, column_ + 1);
}

void Screen::MoveCursor(int row, int column) {
  row_ = row;
  column_ = column;
  changes_.cursor_moved = true;
}

// Rows 1-24 move up one row; row 24 becomes blanks in the current colours.
void Screen::Scroll() {
  // Going down from the top, each row is read before it is overwritten.
  for (int row = 1; row < kScrollingRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      Put(row, column, At(row + 1, column));
    }
  }
  for (int column = 1; column <= kScreenColumns; ++column) {
    Put(kScrollingRows, column, {' ', attribute_});
  }
}

}  // namespace bbs
