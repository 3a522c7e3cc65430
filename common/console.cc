/*
 * Joins the screen model to the display that shows it and the speaker that sounds. Printing and
 * moving the cursor change the model first and then go through Refresh, which passes the model to
 * the display. Finish completes the picture and ends the sound, and only then writes out the
 * warnings held back meanwhile. The flag finished_ and the list held_ tell the destructor whether
 * any of that is still to be done.
 */
#include "common/console.h"

#include <string_view>

#include "common/speaker.h"
#include "common/standard_error.h"
#include "common/terminal.h"

namespace bbs {
Console::Console(std::unique_ptr<Display> display, std::unique_ptr<Speaker> speaker)
    : display_(std::move(display)), speaker_(std::move(speaker)) {}

// A console dropped without Finish still leaves the terminal complete, and
// its held lines told.
Console::~Console() {
  // Both tests are needed: a warning held after Finish does not clear finished_, and would
  // otherwise be lost.
  if (!finished_ || !held_.empty()) Finish();
}

void Console::Clear() {
  screen_.Clear();
  Refresh(DrawTiming::kWhenDue);
}

void Console::Locate(int row, int column) {
  screen_.Locate(row, column);
  Refresh(DrawTiming::kWhenDue);
}

// Does not refresh: the display gets the model again with the next item that does.
void Console::SetColours(Colour foreground, Colour background) {
  screen_.SetColours(foreground, background);
}

void Console::Print(std::string_view text) {
  screen_.Print(text);
  Refresh(DrawTiming::kWhenDue);
}

void Console::PrintNumber(std::int16_t value) {
  screen_.PrintNumber(value);
  Refresh(DrawTiming::kWhenDue);
}

void Console::PrintNumber(float value) {
  screen_.PrintNumber(value);
  Refresh(DrawTiming::kWhenDue);
}

void Console::PrintCounter(float value) {
  screen_.PrintCounter(value);
  Refresh(DrawTiming::kWhenDue);
}

void Console::ColumnTab(int column) {
  screen_.ColumnTab(column);
  Refresh(DrawTiming::kWhenDue);
}

void Console::EndLine() {
  screen_.EndLine();
  Refresh(DrawTiming::kWhenDue);
}

// The picture is brought up to date first, so that sound and picture agree.
void Console::Beep() {
  Refresh(DrawTiming::kNow);
  speaker_->Beep();
}

void Console::Tone(double frequency, double ticks) {
  Refresh(DrawTiming::kNow);
  speaker_->Tone(frequency, ticks);
}

// The painter works on the model itself, so however many items it prints, the display is updated
// once.
void Console::Show(const std::function<void(Screen&)>& paint, DrawTiming timing) {
  paint(screen_);
  Refresh(timing);
}

// Clears finished_ even when the display may put off drawing, so that the destructor still
// completes the picture.
void Console::Refresh(DrawTiming timing) {
  finished_ = false;
  display_->Update(screen_, timing);
}

void Console::Finish() {
  display_->Finish(screen_);
  speaker_->Finish();
  finished_ = true;
  // Comes after the display's Finish so that the lines land below the picture.
  for (const HeldLine& held : held_) {
    TellOnStandardError(ProgramName{held.command, held.on_screen}, held.line);
  }
  held_.clear();
}

void Console::TellBelowPicture(const ProgramName& program, std::string line) {
  if (!ShowsOnTerminal()) {
    TellOnStandardError(program, line);
    return;
  }
  held_.push_back({program.command, program.on_screen, std::move(line)});
}

// Unlike TellBelowPicture this never holds a line back: it is written now or not at all.
void TellOnStandardError(const ProgramName& program, const Console& console, Audience audience,
                         std::string_view line) {
  if (audience == Audience::kWhenScreenUnseen && console.ShowsOnTerminal()) return;
  TellOnStandardError(program, line);
}

bool Console::ShowsOnTerminal() const { return display_->IsTerminal(); }

bool Console::DrawDue() const { return display_->DrawDue(); }

}  // namespace bbs
