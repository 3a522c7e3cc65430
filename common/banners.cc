/*
 * Paints two full-screen text banners in layers. Each painter clears the screen, sends a frame
 * through PrintBox from row 2 down, then uses PrintAt to write three short texts over lines the
 * frame left blank. The frame has to go first, because it prints whole lines and would wipe out
 * the overlays. Both painters finish by setting white on black, so whatever prints next doesn't
 * inherit the green of the notice line.
 */
#include "common/banners.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/screen.h"

namespace bbs {
namespace {

constexpr int kBoxColumn = 20;
// With a side at each end a line is 39 characters, so from column 20 it covers columns 20 to 58,
// and the text between the sides covers 21 to 57.
constexpr int kBoxInside = 37;  // characters between the two sides

// Code page 437 frame bytes.
constexpr char kTopLeft = '\xC9';
constexpr char kHorizontal = '\xCD';
constexpr char kTopRight = '\xBB';
constexpr char kVertical = '\xBA';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';

// A top or bottom line of the tov box: a corner, 37 horizontal bars, a corner.
std::string TovEdge(char left, char right) {
  return left + std::string(kBoxInside, kHorizontal) + right;
}

// A tov box line between the two vertical bars.
std::string TovInner(std::string_view inside) {
  // The length isn't checked: inside has to be exactly kBoxInside characters, or the right bar
  // falls out of line with the corners.
  return kVertical + std::string(inside) + kVertical;
}

// From the cursor's row on, each line as: column-tab to 20, the line, line end.
void PrintBox(Screen& screen, std::initializer_list<std::string> lines) {
  // Prints in whatever colours are current, so the painters place the cursor and set the colours
  // before calling.
  for (const std::string& line : lines) {
    screen.ColumnTab(kBoxColumn);
    screen.Print(line);
    screen.EndLine();
  }
}

void PrintAt(Screen& screen, int row, int column, Colour foreground, Colour background,
             std::string_view text) {
  // The new colours stay in force after the call; nothing is restored here.
  screen.SetColours(foreground, background);
  screen.Locate(row, column);
  screen.Print(text);
}

}  // namespace

void PaintTovBanner(Screen& screen) {
  const std::string blank = TovInner("                                     ");
  screen.Clear();
  screen.Locate(2, 1);
  screen.SetColours(Colour::kBrightBlue, Colour::kBlack);
  PrintBox(screen, {
                       TovEdge(kTopLeft, kTopRight),
                       blank,
                       blank,
                       blank,
                       TovInner("                 Tov                 "),
                       blank,
                       blank,
                       blank,
                       TovInner("               Haldorin              "),
                       TovInner("                Elvane               "),
                       TovEdge(kBottomLeft, kBottomRight),
                   });
  // Seven characters from column 36 end at 42, which leaves 15 blanks on either side within 21 to
  // 57.
  PrintAt(screen, 3, 36, Colour::kBrightWhite, Colour::kBlack, "TOV.EXE");
  PrintAt(screen, 4, 37, Colour::kBrightWhite, Colour::kRed, " 3.2 ");
  PrintAt(screen, 8, 31, Colour::kBrightGreen, Colour::kBlack, kNoticeLine);
  screen.SetColours(Colour::kWhite, Colour::kBlack);
}

void PaintMorvaneBanner(Screen& screen) {
  const std::string edge = "* * * * * * * * * * * * * * * * * * * *";
  const std::string blank = "*                                     *";
  screen.Clear();
  screen.Locate(2, 1);
  screen.SetColours(Colour::kBrightBlue, Colour::kBlack);
  PrintBox(screen, {
                       edge,
                       blank,
                       blank,
                       "*               Morvane               *",
                       "*             for use with            *",
                       "*                 Tov                 *",
                       blank,
                       blank,
                       blank,
                       "*              Haldorin               *",
                       "*               Elvane                *",
                       edge,
                   });
  PrintAt(screen, 3, 34, Colour::kBrightWhite, Colour::kBlack, "MORVANE.EXE");
  PrintAt(screen, 4, 37, Colour::kBrightWhite, Colour::kRed, " 1.3 ");
  PrintAt(screen, 9, 31, Colour::kBrightGreen, Colour::kBlack, kNoticeLine);
  screen.SetColours(Colour::kWhite, Colour::kBlack);
  // Moves the cursor clear of the frame, whose last row is 13.
  screen.Locate(20, 10);
}

}  // namespace bbs
