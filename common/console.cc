#include "common/console.h"

#include <string_view>

#include "common/banners.h"
#include "common/speaker.h"
#include "common/terminal.h"

namespace bbs {
Console::Console(std::unique_ptr<Display> display, std::unique_ptr<Speaker> speaker)
    : display_(std::move(display)), speaker_(std::move(speaker)) {}

// A console dropped without Finish still leaves the terminal complete.
Console::~Console() {
  if (!finished_) Finish();
}

void Console::Clear() {
  screen_.Clear();
  Refresh();
}

void Console::Locate(int row, int column) {
  screen_.Locate(row, column);
  Refresh();
}

void Console::SetColours(int foreground, int background) {
  screen_.SetColours(foreground, background);
}

void Console::Print(std::string_view text) {
  screen_.Print(text);
  Refresh();
}

void Console::PrintNumber(std::int16_t value) {
  screen_.PrintNumber(value);
  Refresh();
}

void Console::PrintNumber(float value) {
  screen_.PrintNumber(value);
  Refresh();
}

void Console::PrintCounter(float value) {
  screen_.PrintCounter(value);
  Refresh();
}

void Console::ColumnTab(int column) {
  screen_.ColumnTab(column);
  Refresh();
}

void Console::EndLine() {
  screen_.EndLine();
  Refresh();
}

// The picture is brought up to date first, so that sound and picture agree.
void Console::Beep() {
  Refresh(true);
  speaker_->Beep();
}

void Console::Tone(double frequency, double ticks) {
  Refresh(true);
  speaker_->Tone(frequency, ticks);
}

void Console::ShowTovBanner() {
  PaintTovBanner(screen_);
  Refresh();
}

void Console::ShowMorvaneBanner() {
  PaintMorvaneBanner(screen_);
  Refresh();
}

void Console::Refresh(bool force) {
  finished_ = false;
  display_->Update(screen_, force ? DrawTiming::kNow : DrawTiming::kWhenDue);
}

void Console::Finish() {
  display_->Finish(screen_);
  speaker_->Finish();
  finished_ = true;
}

bool Console::ShowsOnTerminal() const { return display_->IsTerminal(); }

}  // namespace bbs
