#include "common/terminal.h"

#include <algorithm>
#include <array>

#include "common/clock.h"
#include "common/code_page_437.h"

namespace bbs {
namespace {

constexpr double kDrawInterval = 0.05;  // seconds
constexpr int kRequestsPerDraw = 500;

// Bytes 0-31: byte 0 as a blank, then the PC symbols.
constexpr std::string_view kLowSymbols[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};

// Printable ASCII, indexed by the byte itself.
constexpr std::array<char, 128> kAscii = [] {
  std::array<char, 128> bytes{};
  for (int i = 0; i < 128; ++i) bytes[i] = static_cast<char>(i);
  return bytes;
}();

// The PC colour order (blue first) to the ANSI order (red first).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::string_view kResetColours = "\x1b[0m";
constexpr std::string_view kEraseToRowEnd = "\x1b[K";
constexpr std::string_view kEraseBelow = "\x1b[J";
constexpr std::string_view kInsertBlank = "\x1b[@";

std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// A cell the eye can tell from the black blanks of a cleared screen.
bool Visible(const Cell& cell) {
  const bool blank = cell.byte == ' ' || cell.byte == 0 || cell.byte == 255;
  return !blank || (cell.attribute & 0x70) != 0;
}

// The lowest row holding a visible cell; 0 when there is none.
int LowestVisibleRow(const Screen& screen) {
  for (int row = kScreenRows; row >= 1; --row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (Visible(screen.At(row, column))) return row;
    }
  }
  return 0;
}

// The last column of a picture row that terminal row `row` can show. The
// bottom-right cell is written by way of the cell before it (AppendCells), so
// a terminal one column wide shows nothing on its last row.
int LastShownColumn(int row, TerminalSize size) {
  if (row == size.rows && size.columns < 2) return 0;
  return std::min(kScreenColumns, size.columns);
}

// The model's cursor, inside the terminal.
std::string CursorBytes(const Screen& screen, TerminalSize size) {
  return CursorTo(std::min(screen.cursor_row(), size.rows),
                  std::min(screen.cursor_column(), size.columns));
}

// Colours as they stand on the terminal while bytes are composed.
class ColourState {
 public:
  explicit ColourState(ColourMode mode) : mode_(mode) {}

  // The sequence that gives the cell's colours, when they differ.
  void Select(std::string& bytes, std::uint8_t attribute) {
    if (mode_ == ColourMode::kNoColours || attribute == attribute_) return;
    attribute_ = attribute;
    bytes += ColourSequence(attribute);
  }
  // Back to the terminal's own colours, when we set others.
  void Reset(std::string& bytes) {
    if (attribute_ == kTerminalOwn) return;
    attribute_ = kTerminalOwn;
    bytes += kResetColours;
  }

 private:
  static constexpr int kTerminalOwn = -1;
  ColourMode mode_;
  int attribute_ = kTerminalOwn;
};

void AppendCell(std::string& bytes, const Cell& cell, ColourState& colours) {
  colours.Select(bytes, cell.attribute);
  bytes += Utf8OfCp437(cell.byte);
}

// Columns first to last of picture row `row`, drawn on terminal row
// `terminal_row` from column `first` on. Writing the terminal's bottom-right
// cell may scroll it (some terminals scroll at once, others at the next
// byte), so that cell's character is written into the cell before it, then
// pushed into the corner by an inserted blank (ICH), and the cell before is
// written again.
void AppendCells(std::string& bytes, const Screen& screen, int row, int first, int last,
                 int terminal_row, TerminalSize size, ColourState& colours) {
  const bool to_corner = terminal_row == size.rows && last == size.columns;
  const int plain_last = to_corner ? last - 2 : last;
  bytes += CursorTo(terminal_row, std::min(first, plain_last + 1));
  for (int column = first; column <= plain_last; ++column) {
    AppendCell(bytes, screen.At(row, column), colours);
  }
  if (!to_corner) return;
  AppendCell(bytes, screen.At(row, last), colours);
  bytes += CursorTo(terminal_row, last - 1);
  bytes += kInsertBlank;
  AppendCell(bytes, screen.At(row, last - 1), colours);
}

}  // namespace

std::string_view Utf8OfCp437(std::uint8_t byte) {
  if (byte < 32) return kLowSymbols[byte];
  if (byte == 127) return "\u2302";  // house
  if (byte < 128) return std::string_view(&kAscii[byte], 1);
  return Utf8OfUpperByte(byte);
}

std::string ColourSequence(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const int foreground_code = (foreground < 8 ? 30 : 90) + kAnsiColour[foreground % 8];
  std::string sequence = "\x1b[0;" + std::to_string(foreground_code) + ";" +
                         std::to_string(40 + kAnsiColour[background]);
  if (attribute & 0x80) sequence += ";5";
  return sequence + "m";
}

std::string ChangeBytes(const Screen& screen, const ScreenChanges& changes, TerminalSize size,
                        ColourMode colours) {
  std::string bytes;
  ColourState state(colours);
  for (int row = 1; row <= std::min(kScreenRows, size.rows); ++row) {
    const ColumnSpan& span = changes.rows[row - 1];
    const int last_shown = LastShownColumn(row, size);
    const int last = std::min(span.last, last_shown);
    const bool drawn = span.first <= last;
    if (drawn) {
      AppendCells(bytes, screen, row, span.first, last, row, size, state);
    }
    if (changes.cleared && last_shown < size.columns) {
      if (!drawn || last != last_shown) bytes += CursorTo(row, last_shown + 1);
      state.Reset(bytes);
      bytes += kEraseToRowEnd;
    }
  }
  state.Reset(bytes);
  if (changes.cleared && size.rows > kScreenRows) {
    bytes += CursorTo(kScreenRows + 1, 1);
    bytes += kEraseBelow;
  }
  if (!bytes.empty() || changes.cursor_moved) bytes += CursorBytes(screen, size);
  return bytes;
}

std::string ScrollAwayBytes(TerminalSize size, ColourMode colours) {
  // Rows that scroll in take the colours in effect: the terminal's own.
  std::string bytes(colours == ColourMode::kColours ? kResetColours : "");
  return bytes + CursorTo(size.rows, 1) + std::string(size.rows, '\n');
}

std::string FinishBytes(const Screen& screen, TerminalSize size, ColourMode colours) {
  std::string bytes(colours == ColourMode::kColours ? kResetColours : "");
  const int lowest = LowestVisibleRow(screen);
  const int below = std::max(lowest + 1, screen.cursor_row());
  if (below <= size.rows) return bytes + CursorTo(below, 1);
  // Too short a terminal: each row up to `below` comes in on the last row.
  const int last_row = size.rows;
  bytes += CursorTo(last_row, 1);
  for (int row = last_row + 1; row <= below; ++row) {
    bytes += '\n';
    if (row > lowest) continue;
    ColourState state(colours);
    AppendCells(bytes, screen, row, 1, LastShownColumn(last_row, size), last_row, size, state);
    state.Reset(bytes);
  }
  return bytes + CursorTo(last_row, 1);
}

TerminalDisplay::TerminalDisplay(int fd, Clock& clock, ColourMode colours)
    : fd_(fd), clock_(clock), colours_(colours) {}

void TerminalDisplay::Update(Screen& screen, DrawTiming timing) {
  if (screen.changes().empty()) return;
  if (Due(timing)) Draw(screen);
}

void TerminalDisplay::Finish(Screen& screen) {
  // A terminal never drawn on is left as it is.
  if (!drawn_size_ && screen.changes().empty()) return;
  Draw(screen);
  Write(FinishBytes(screen, *drawn_size_, colours_));
  drawn_size_.reset();
}

bool TerminalDisplay::Due(DrawTiming timing) {
  const bool due = timing == DrawTiming::kNow || DrawDue();
  ++requests_since_draw_;
  return due;
}

void TerminalDisplay::Write(std::string_view bytes) const { WriteToTerminal(fd_, bytes); }

bool TerminalDisplay::DrawDue() const {
  if (!drawn_size_ || requests_since_draw_ + 1 >= kRequestsPerDraw) return true;
  return clock_.SteadySeconds() - last_draw_seconds_ >= kDrawInterval;
}

void TerminalDisplay::Draw(Screen& screen) {
  const TerminalSize size = QuerySize();
  ScreenChanges changes = screen.TakeChanges();
  std::string bytes;
  if (!drawn_size_) bytes = ScrollAwayBytes(size, colours_);
  // What the terminal shows is unknown at first and after a resize.
  if (drawn_size_ != size) changes = ScreenChanges::Everything();
  drawn_size_ = size;
  last_draw_seconds_ = clock_.SteadySeconds();
  requests_since_draw_ = 0;
  Write(bytes + ChangeBytes(screen, changes, size, colours_));
}

}  // namespace bbs
