// The two programs' banners, painted on the screen model with the ordinary
// screen operations (clear, place cursor, colours, column-tab, print); a
// program shows one with console.Show(PaintTovBanner).
#pragma once

#include <string_view>

namespace bbs {

class Screen;

// The notice line of both banners, bright green from row 8 (tov) or 9
// (morvane), column 31; at most 27 characters so it stays inside the frame.
inline constexpr std::string_view kNoticeLine = "Unattended SYSOP utility";

// Rows 2-12, columns 20-58: the double-line frame in bright blue, "TOV.EXE"
// bright white at 3, 36, the version mark " 3.2 " bright white on red at
// 4, 37, the notice line. Leaves white on black and the cursor just after
// the notice line.
void PaintTovBanner(Screen& screen);

// Rows 2-13, columns 20-58: the asterisk frame in bright blue,
// "MORVANE.EXE" at 3, 34, " 1.3 " at 4, 37, the notice line on row 9.
// Leaves white on black and the cursor at 20, 10.
void PaintMorvaneBanner(Screen& screen);

}  // namespace bbs
