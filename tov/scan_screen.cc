#include "tov/scan_screen.h"

#include "common/console.h"

namespace bbs::tov {
namespace {

// The whole count is painted before the display is asked to draw (once), so
// that a picture drawn shows it complete.
void ShowActiveCount(Console& console, float active_users, DrawTiming timing) {
  console.Show(
      [active_users](Screen& screen) {
        screen.SetColours(Colour::kBrightWhite, Colour::kBrown);
        screen.Locate(17, 48);
        screen.PrintCounter(active_users);
        screen.Print(" ");
        screen.EndLine();
        screen.SetColours(Colour::kWhite, Colour::kBlack);
      },
      timing);
}

void ShowSysopCount(Console& console, float sysop_records) {
  console.SetColours(Colour::kRed, Colour::kBlack);
  console.Locate(19, 26);
  console.PrintNumber(sysop_records);
  console.Print("SYSOP Record(s) Ignored");
  console.EndLine();
  console.SetColours(Colour::kWhite, Colour::kBlack);
  console.Tone(1500, 2);
}

}  // namespace

ScanScreen::ScanScreen(Console& console)
    : console_(console), on_terminal_(console.ShowsOnTerminal()) {}

void ScanScreen::ActiveUserCounted(float active_users) {
  unpainted_ = active_users;
  if (on_terminal_ && console_.DrawDue()) PaintCount(DrawTiming::kWhenDue);
}

// The tone that follows draws the picture.
void ScanScreen::SysopRecordSeen(float sysop_records) {
  PaintCount(DrawTiming::kWhenDue);
  ShowSysopCount(console_, sysop_records);
}

void ScanScreen::ScanEnded() { PaintCount(DrawTiming::kNow); }

void ScanScreen::PaintCount(DrawTiming timing) {
  if (unpainted_ == 0) return;
  ShowActiveCount(console_, unpainted_, timing);
  unpainted_ = 0;
}

}  // namespace bbs::tov
