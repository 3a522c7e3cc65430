/*
 * Paints each message by placing the cursor, setting colours, printing the text in pieces and
 * ending the line. Colours stay set on the console afterwards: the sorting, creating and error
 * messages go back to white on black, while the others leave their own colours for whatever prints
 * next.
 */
#include "tov/progress_messages.h"

#include <cstdint>

#include "common/console.h"
#include "common/error.h"
#include "common/numbers.h"
#include "tov/file_plan.h"

namespace bbs::tov {

void ShowWeekdayRefusal(Console& console) {
  console.Locate(15, 18);
  console.SetColours(Colour::kBrightWhite, Colour::kRed);
  console.Print(" Today is not the Day of the Week specified ");
  console.EndLine();
}

void ShowEmptyUserFile(Console& console, std::string_view user_file) {
  console.Locate(15, 10);
  console.SetColours(Colour::kBrightWhite, Colour::kRed);
  console.Print(" Input file ");
  console.Print(user_file);
  console.Print(" was missing and was ");
  console.Print("created as a null file ");
  console.EndLine();
}

void ShowReadingLines(Console& console, float record_count) {
  console.Locate(14, 28);
  console.SetColours(Colour::kBlack, Colour::kWhite);
  console.Print(" Reading ");
  console.PrintNumber(record_count);
  console.Print(" Records ");
  console.EndLine();
  console.Locate(17, 26);
  console.SetColours(Colour::kBrightWhite, Colour::kBrown);
  // Fills columns 26 to 50; the live count is painted from column 48, over the last three blanks.
  console.Print(" Active Users Found:     ");
  console.EndLine();
}

void ShowSorting(Console& console, float active_users) {
  console.Locate(15, 27);
  console.SetColours(Colour::kBlack, Colour::kGreen);
  // No blank after the word, since the number prints with a blank on each side.
  console.Print(" Sorting");
  console.PrintNumber(active_users);
  console.Print("Active Users ");
  console.EndLine();
  console.SetColours(Colour::kWhite, Colour::kBlack);
}

int CreatingColumn(std::size_t bulletin_name_length) {
  // The 11 is the ten bytes of " Creating " and the blank after the name. Worked in double, so
  // that a name longer than 69 bytes gives a negative value instead of wrapping round as an
  // unsigned length would.
  return RoundToInteger((80.0 - (static_cast<double>(bulletin_name_length) + 11.0)) / 2.0);
}

void ShowCreating(Console& console, std::string_view bulletin_file) {
  try {
    console.Locate(15, CreatingColumn(bulletin_file.size()));
  } catch (Failure& failure) {
    // Assigned through the reference, so the bare throw below passes on the rewritten failure, its
    // number kept.
    failure = Failure(failure.number(), std::string(kParameterFileName));
    failure.AtLine(2).Explain("the bulletin file name is too long for the screen's message: " +
                              std::to_string(bulletin_file.size()) + " bytes, at most 67");
    throw;
  }
  console.SetColours(Colour::kBrightWhite, Colour::kBlue);
  console.Print(" Creating ");
  console.SetColours(Colour::kBrightRed, Colour::kBlue);
  console.Print(bulletin_file);
  console.Print(" ");
  console.EndLine();
  console.SetColours(Colour::kWhite, Colour::kBlack);
}

void ShowErrorNumber(Console& console, ErrorNumber number) {
  console.SetColours(Colour::kBrightWhite, Colour::kRed);
  console.Locate(15, 25);
  console.Print(" Error Number");
  console.PrintNumber(static_cast<std::int16_t>(AsInt(number)));
  console.Print("encountered ");
  console.EndLine();
  console.SetColours(Colour::kWhite, Colour::kBlack);
}

}  // namespace bbs::tov
