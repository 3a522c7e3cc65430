// The 80 x 25 text screen model: cells, current colours, cursor, the print
// rule, and a record of what changed since the terminal was last drawn.
//
// Rows and columns count from 1. Rows 1 to 24 are the scrolling area; row 25
// can be written by placing the cursor there and never moves.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bbs {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kScrollingRows = 24;

// The standard 16-colour palette, by its number. As a background only 0-7
// show: a bright colour there shows as its number - 8.
enum class Colour : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kWhite = 7,
  kGrey = 8,
  kBrightBlue = 9,
  kBrightGreen = 10,
  kBrightCyan = 11,
  kBrightRed = 12,
  kBrightMagenta = 13,
  kYellow = 14,
  kBrightWhite = 15,
};

// Colour attribute byte: blink * 128 + background * 16 + foreground, with
// foreground 0-15 and background 0-7.
inline constexpr std::uint8_t kLightGreyOnBlack = 0x07;

// The attribute of colour numbers: foreground 16-31 is foreground - 16
// blinking; background 8-15 is taken as background - 8. The arguments must
// be in range (SetColourNumbers checks).
std::uint8_t ColourAttribute(int foreground, int background);
// The attribute of two palette colours, steady.
std::uint8_t ColourAttribute(Colour foreground, Colour background);

// One character cell: a code page 437 byte and its colour attribute.
struct Cell {
  std::uint8_t byte = ' ';
  std::uint8_t attribute = kLightGreyOnBlack;
  bool operator==(const Cell&) const = default;
};

// The columns of one row that changed, first to last; empty when first > last.
struct ColumnSpan {
  int first = kScreenColumns + 1;
  int last = 0;
  bool empty() const { return first > last; }
  void Add(int column);
};

// What changed since the changes were last taken: per row (index row - 1)
// the changed columns, whether the cursor moved, and whether the screen was
// cleared (the terminal may hold more than the model: text beside or below
// it, or a command's output, which a clear must take away too).
struct ScreenChanges {
  std::array<ColumnSpan, kScreenRows> rows;
  bool cursor_moved = false;
  bool cleared = false;

  bool empty() const;
  // Every cell and the cursor, the terminal cleared first: after a clear,
  // and for a terminal whose content is unknown.
  static ScreenChanges Everything();
};

class Screen {
 public:
  // Blanks in light grey on black, cursor at 1, 1, nothing changed.
  Screen();

  // Every cell a blank in the current colours; cursor to 1, 1. Recorded as
  // a clear: every cell changed.
  void Clear();
  // Row 1-25, column 1-80; raises 5 otherwise and changes nothing.
  void Locate(int row, int column);
  // The current colours for what is written from now on.
  void SetColours(Colour foreground, Colour background);
  // The same from colour numbers that come from outside: foreground 0-31
  // (16-31 blinking), background 0-15; raises 5 otherwise and changes nothing.
  void SetColourNumbers(int foreground, int background);
  // One item of the print rule: the fit check, then each byte in turn.
  void Print(std::string_view text);
  // The number-rendering text, trailing blank included, as one item.
  void PrintNumber(std::int16_t value);
  void PrintNumber(float value);
  // The counter text at the cursor, byte by byte, without the fit check.
  void PrintCounter(float value);
  // Column-tab rule with the modulus 80.
  void ColumnTab(int column);
  // Cursor to column 1 of the next row; on row 24 or 25 rows 1-24 scroll up.
  void EndLine();

  const Cell& At(int row, int column) const;
  // The 80 bytes of a row.
  std::string RowText(int row) const;
  int cursor_row() const { return row_; }
  // The column the cursor shows in: 80 in the end-of-row state.
  int cursor_column() const { return column_ > kScreenColumns ? kScreenColumns : column_; }
  // True after a byte was written in column 80: the next byte goes to the
  // next row.
  bool at_row_end() const { return column_ > kScreenColumns; }
  std::uint8_t attribute() const { return attribute_; }

  const ScreenChanges& changes() const { return changes_; }
  // Returns the changes and starts a fresh record.
  ScreenChanges TakeChanges();

 private:
  Cell& CellAt(int row, int column);
  void Put(int row, int column, Cell cell);
  void PutByte(std::uint8_t byte);
  void MoveCursor(int row, int column);
  void Scroll();

  std::array<Cell, kScreenRows * kScreenColumns> cells_;
  std::uint8_t attribute_ = kLightGreyOnBlack;
  int row_ = 1;
  int column_ = 1;  // 81: the end-of-row state
  ScreenChanges changes_;
};

}  // namespace bbs
