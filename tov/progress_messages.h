// The run driver's messages on the console, each at its fixed row and column
// in its fixed colours; each ends its screen line.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/error.h"

namespace bbs {
class Console;
}  // namespace bbs

namespace bbs::tov {

// Row 15, column 18, bright white on red: " Today is not the Day of the Week specified ".
void ShowWeekdayRefusal(Console& console);
// Row 15, column 10, bright white on red:
// " Input file NAME was missing and was created as a null file ".
void ShowEmptyUserFile(Console& console, std::string_view user_file);
// Row 14, column 28, black on white: " Reading  N  Records "; then row 17,
// column 26, bright white on brown: " Active Users Found:     ", the colours
// left at bright white on brown.
void ShowReadingLines(Console& console, float record_count);
// Row 15, column 27, black on green: " Sorting N Active Users ".
void ShowSorting(Console& console, float active_users);

// Column of the creating message: (80 - (L + 11)) / 2 rounded to integer,
// the half to the even neighbour. 7 -> 31, 8 -> 30, 6 -> 32, 68 -> 0.
int CreatingColumn(std::size_t bulletin_name_length);
// Row 15, the creating column: " Creating " in bright white on blue, then the
// bulletin file name and a blank in bright red on blue. Raises 5 for a column
// below 1 (a name longer than 67 bytes), told as the second line of tov.prm.
void ShowCreating(Console& console, std::string_view bulletin_file);

// The error trap's message: row 15, column 25, bright white on red:
// " Error Number 62 encountered ".
void ShowErrorNumber(Console& console, ErrorNumber number);

}  // namespace bbs::tov
