// Showing the screen model: the display seam, a display that shows nothing,
// and the terminal display, which draws the model's changes with ECMA-48
// sequences from the terminal's top-left corner on the normal screen.
//
// The drawing bytes come from pure functions of the model, so they can be
// checked exactly; the terminal display only decides when to draw and
// writes. Model row r, column c is terminal row r, column c. Rows and columns
// that the terminal lacks are not drawn while the run goes on, and the
// terminal's bottom-right cell is written by way of the cell before it and an
// inserted blank, so the terminal never scrolls or wraps by itself. It
// scrolls only where we make it: before the first picture, what it showed
// goes up into its scrollback; at the end, a terminal too short for the
// picture scrolls so its lowest rows show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/screen.h"

namespace bbs {

class Clock;

struct TerminalSize {
  int rows = kScreenRows;
  int columns = kScreenColumns;
  bool operator==(const TerminalSize&) const = default;
};

// kNoColours (NO_COLOR set): no colour sequences at all.
enum class ColourMode { kColours, kNoColours };

enum class DrawTiming { kWhenDue, kNow };

// The UTF-8 of a code page 437 byte: bytes 1-31 and 127 as the PC symbols,
// byte 0 as a blank, bytes from 128 up as the user file's characters
// (common/code_page_437.h).
std::string_view Utf8OfCp437(std::uint8_t byte);

// SGR selecting an attribute's colours: "\x1b[0;FG;BGm", ";5" added for
// blink. FG is 30 + a for colours 0-7 and 90 + a for 8-15, BG is 40 + a, where
// a = {0, 4, 2, 6, 1, 5, 3, 7}[colour % 8] (the PC order to the ANSI order).
std::string ColourSequence(std::uint8_t attribute);

// The bytes that draw the changed cells of `screen` on a terminal of `size`
// and place the cursor at the model's cursor: per changed row a cursor
// position then the cells, colours as needed, and SGR 0 after the cells.
// After a clear every cell is drawn and the rest of the terminal, beside and
// below the picture, is erased in the terminal's own colours (EL, ED). The
// terminal's bottom-right cell, when the picture reaches it, is written in
// its own colours: its character first into the cell before it, pushed on by
// an inserted blank (ICH), then the cell before drawn again. Empty when
// nothing changed.
std::string ChangeBytes(const Screen& screen, const ScreenChanges& changes, TerminalSize size,
                        ColourMode colours);

// The bytes that take what the terminal shows up into its scrollback before
// the first picture, so none of it is painted over: from column 1 of its last
// row, one line end for each of its rows.
std::string ScrollAwayBytes(TerminalSize size, ColourMode colours);

// The bytes that end drawing: SGR 0, and the cursor to column 1 of the row
// below the lowest row holding anything but black blanks (or of the cursor's
// row when that is lower), so what comes next is written below the picture.
// When that row is below the terminal's last row, the terminal is scrolled
// up with line ends from its last row, each picture row that comes in drawn
// there as it comes (and so kept in the scrollback): the cursor ends on the
// last row, with the picture's lowest rows just above it.
std::string FinishBytes(const Screen& screen, TerminalSize size, ColourMode colours);

// Whether the stream open as `fd` is a terminal. On Windows a console counts
// only when it takes virtual-terminal sequences (Windows 10 and later); it is
// then set to take them, and to show UTF-8, until the process ends.
bool IsTerminalStream(int fd);

// Writes the bytes to the terminal open as `fd`; a terminal that takes no
// more is left as it is: drawing never fails.
void WriteToTerminal(int fd, std::string_view bytes);

class Display {
 public:
  virtual ~Display() = default;
  // Draws the model's changes now or, with kWhenDue, when it is time to.
  virtual void Update(Screen& screen, DrawTiming timing) = 0;
  // Draws every change that is left and ends drawing.
  virtual void Finish(Screen& screen) = 0;
  virtual bool IsTerminal() const = 0;
  // Whether an Update with kWhenDue would draw now, so that a painter of
  // many small changes can leave out the pictures nobody would see. By
  // default every update would.
  virtual bool DrawDue() const { return true; }
};

class NullDisplay : public Display {
 public:
  void Update(Screen&, DrawTiming) override {}
  void Finish(Screen&) override {}
  bool IsTerminal() const override { return false; }
};

// Draws on the terminal open as `fd`. With kWhenDue it draws at most every
// 50 ms of the clock's steady time, or after 500 requests without drawing
// (a clock that stands still, as under a frozen test clock); kNow draws at
// once, for a picture that must be seen before a step that may wait. The
// first draw scrolls what the terminal showed away and, like the first after
// the terminal changed size, draws every cell. After Finish the terminal is
// the shell's again: a later draw is a first draw.
class TerminalDisplay : public Display {
 public:
  TerminalDisplay(int fd, Clock& clock, ColourMode colours);

  void Update(Screen& screen, DrawTiming timing) override;
  void Finish(Screen& screen) override;
  bool IsTerminal() const override { return true; }
  bool DrawDue() const override;

 private:
  bool Due(DrawTiming timing);
  void Draw(Screen& screen);
  TerminalSize QuerySize() const;
  void Write(std::string_view bytes) const;

  int fd_;
  Clock& clock_;
  ColourMode colours_;
  std::optional<TerminalSize> drawn_size_;  // none before the first draw
  double last_draw_seconds_ = 0;
  int requests_since_draw_ = 0;
};

}  // namespace bbs
