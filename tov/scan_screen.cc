#include "tov/scan_screen.h"

#include "common/console.h"

namespace bbs::tov {
namespace {

void ShowActiveCount(Console& console, float active_users) {
  console.SetColours(Colour::kBrightWhite, Colour::kBrown);
  console.Locate(17, 48);
  console.PrintCounter(active_users);
  console.Print(" ");
  console.EndLine();
  console.SetColours(Colour::kWhite, Colour::kBlack);
  console.Refresh(DrawTiming::kWhenDue);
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
    : console_(console), every_count_(console.ShowsOnTerminal()) {}

void ScanScreen::ActiveUserCounted(float active_users) {
  unpainted_ = active_users;
  if (every_count_) PaintCount();
}

void ScanScreen::SysopRecordSeen(float sysop_records) {
  PaintCount();
  ShowSysopCount(console_, sysop_records);
}

void ScanScreen::ScanEnded() { PaintCount(); }

void ScanScreen::PaintCount() {
  if (unpainted_ == 0) return;
  ShowActiveCount(console_, unpainted_);
  unpainted_ = 0;
}

}  // namespace bbs::tov
