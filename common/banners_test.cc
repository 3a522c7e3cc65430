/*
 * Checks both banners cell by cell against drawn pictures. Each test fills a Screen with coloured
 * letters, paints a banner over it and hands the result to ExpectPicture, which compares text,
 * colours and the final cursor. Cp437Row turns the drawn UTF-8 rows into the bytes the screen
 * holds, while ColourRow turns screen attributes into the picture's letters. Starting from a full
 * screen makes anything the banner leaves uncleared show up as a difference.
 */
#include "common/banners.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "common/screen.h"

namespace bbs {
namespace {

// A picture of the whole screen: 25 rows of text, right-padded with blanks,
// and 25 rows of colour letters, right-padded with '.':
//   . white on black        b bright blue on black  W bright white on black
//   R bright white on red   g bright green on black
struct Picture {
  // Rows a picture doesn't list stay empty views, which the comparison pads to blank
  // white-on-black rows; the tov picture lists 12 of the 25.
  std::array<std::string_view, kScreenRows> text;
  std::array<std::string_view, kScreenRows> colours;
  int cursor_row;
  int cursor_column;
};

// Bright blue starts at column 1, not at the frame's column 20, because the column-tab is expected
// to colour the cells it passes. The notice's 24 characters from column 31 end at 54, which leaves
// the cursor at 55.
const Picture kTovPicture = {
    {
        "",
        "                   ╔═════════════════════════════════════╗",
        "                   ║               TOV.EXE               ║",
        "                   ║                 3.2                 ║",
        "                   ║                                     ║",
        "                   ║                 Tov                 ║",
        "                   ║                                     ║",
        "                   ║          Unattended SYSOP utility   ║",
        "                   ║                                     ║",
        "                   ║               Haldorin              ║",
        "                   ║                Elvane               ║",
        "                   ╚═════════════════════════════════════╝",
    },
    {
        "",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbWWWWWWWbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbRRRRRbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbggggggggggggggggggggggggbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    },
    8,
    55,
};

// The cursor is where the painter's last Locate puts it, not behind the notice line.
const Picture kMorvanePicture = {
    {
        "",
        "                   * * * * * * * * * * * * * * * * * * * *",
        "                   *             MORVANE.EXE             *",
        "                   *                 1.3                 *",
        "                   *               Morvane               *",
        "                   *             for use with            *",
        "                   *                 Tov                 *",
        "                   *                                     *",
        "                   *          Unattended SYSOP utility   *",
        "                   *                                     *",
        "                   *              Haldorin               *",
        "                   *               Elvane                *",
        "                   * * * * * * * * * * * * * * * * * * * *",
    },
    {
        "",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbWWWWWWWWWWWbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbRRRRRbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbggggggggggggggggggggggggbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    },
    20,
    10,
};

// The picture's text in code page 437 bytes: the frame characters become
// 201, 205, 187, 186, 200 and 188.
std::string Cp437Row(std::string_view utf8) {
  static const std::map<std::string_view, char> kFrame = {
      {"╔", '\xC9'}, {"═", '\xCD'}, {"╗", '\xBB'}, {"║", '\xBA'}, {"╚", '\xC8'}, {"╝", '\xBC'}};
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    bool frame = false;
    for (const auto& [character, byte] : kFrame) {
      // i counts UTF-8 bytes, and a frame character takes three of them. substr stops at the end
      // of the text, so a shorter remainder just fails to match.
      if (utf8.substr(i, character.size()) == character) {
        bytes += byte;
        i += character.size();
        frame = true;
        break;
      }
    }
    if (!frame) bytes += utf8[i++];
  }
  // Padding has to wait until after the conversion: tov's top row is 19 blanks and 39 frame
  // characters, 136 bytes in UTF-8 but 58 here.
  bytes.resize(kScreenColumns, ' ');
  return bytes;
}

char ColourLetter(std::uint8_t attribute) {
  // The high four bits hold the background and the low four the foreground: 0x4F is 4 and 15,
  // bright white on red.
  switch (attribute) {
    case 0x07:
      return '.';
    case 0x09:
      return 'b';
    case 0x0F:
      return 'W';
    case 0x4F:
      return 'R';
    case 0x0A:
      return 'g';
    default:
      // No picture contains '?', so a colour outside the legend, such as leftover yellow on blue,
      // fails the comparison.
      return '?';
  }
}

std::string ColourRow(const Screen& screen, int row) {
  std::string letters;
  for (int column = 1; column <= kScreenColumns; ++column) {
    letters += ColourLetter(screen.At(row, column).attribute);
  }
  return letters;
}

void ExpectPicture(const Picture& picture, const Screen& screen) {
  // Screen rows count from 1, the arrays from 0. EXPECT_EQ carries on after a mismatch, so one run
  // reports each differing row, labelled by the trace.
  for (int row = 1; row <= kScreenRows; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(Cp437Row(picture.text[row - 1]), screen.RowText(row));
    std::string colours(picture.colours[row - 1]);
    colours.resize(kScreenColumns, '.');
    EXPECT_EQ(colours, ColourRow(screen, row));
  }
  EXPECT_EQ(picture.cursor_row, screen.cursor_row());
  EXPECT_EQ(picture.cursor_column, screen.cursor_column());
  EXPECT_EQ(kLightGreyOnBlack, screen.attribute());
}

// Every cell a letter in yellow on blue, then the colours set to white on black.
Screen ScreenFullOfText() {
  Screen screen;
  screen.SetColours(Colour::kYellow, Colour::kBlue);
  for (int row = 1; row <= kScreenRows; ++row) {
    screen.Locate(row, 1);
    // Rows 1 to 25 get 'b' to 'z', one letter per row, so leftover text also tells which row it
    // came from.
    screen.Print(std::string(kScreenColumns, static_cast<char>('a' + row % 26)));
  }
  // The painters call Clear before setting any colours of their own, and the pictures expect white
  // on black right of column 58 and below the frame.
  screen.SetColours(Colour::kWhite, Colour::kBlack);
  return screen;
}

TEST(BannersTest, TovBannerOverAScreenFullOfText) {
  Screen screen = ScreenFullOfText();
  PaintTovBanner(screen);
  ExpectPicture(kTovPicture, screen);
}

TEST(BannersTest, MorvaneBannerOverAScreenFullOfText) {
  Screen screen = ScreenFullOfText();
  PaintMorvaneBanner(screen);
  ExpectPicture(kMorvanePicture, screen);
}

TEST(BannersTest, TovBannerPaintedThreeTimesIsTheSame) {
  Screen screen = ScreenFullOfText();
  // From the second pass on, the banner is painted over itself, starting with the cursor at 8, 55.
  for (int time = 1; time <= 3; ++time) {
    SCOPED_TRACE("painting " + std::to_string(time));
    PaintTovBanner(screen);
    ExpectPicture(kTovPicture, screen);
  }
}

}  // namespace
}  // namespace bbs
