// The console the programs talk to: the 80 x 25 text screen model, shown on
// the real terminal when there is one, plus the bell and the tone.
//
// Every print statement of the programs is a sequence of Print* items, each
// given the print rule's fit check, optionally followed by EndLine().
//
// Its print items are the screen model's (Screen), each followed by a
// refresh of the terminal: the programs print only through here, so no
// message can be left unshown while a run waits on a pipe, a lock or a
// command, and Screen stays free of any output.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/screen.h"
#include "common/terminal.h"

namespace bbs {

class Display;
class Speaker;
struct ProgramName;

class Console {
 public:
  // `display` shows the model (may be a display that shows nothing);
  // `speaker` sounds the bell and tones.
  Console(std::unique_ptr<Display> display, std::unique_ptr<Speaker> speaker);
  ~Console();

  void Clear();
  void Locate(int row, int column);  // 5 when out of range
  void SetColours(Colour foreground, Colour background);
  void Print(std::string_view text);
  void PrintNumber(std::int16_t value);
  void PrintNumber(float value);
  void PrintCounter(float value);
  void ColumnTab(int column);
  void EndLine();
  void Beep();
  void Tone(double frequency, double ticks);  // 5 when out of range

  // Lets `paint` paint the screen model (a banner, for one), then brings the
  // terminal up to date once, as after any other item (Refresh).
  void Show(const std::function<void(Screen&)>& paint, DrawTiming timing = DrawTiming::kWhenDue);

  // Brings the terminal up to date with the model. Cheap to call often: with
  // kWhenDue it draws at a sensible rate. A message that a step which may
  // wait follows (a file that may be a named pipe, a command) is drawn with
  // kNow, or the operator may never see it.
  void Refresh(DrawTiming timing);
  // Completes the picture, resets the colours and ends the speaker's work
  // (the program ends), then tells the lines held below it. A terminal's bell
  // is not waited for.
  void Finish();

  // A warning: "PROGRAM: LINE" on standard error, told at once when the
  // console reaches no terminal, else held until the picture is complete
  // (Finish, or the console's end) and told below it, in order. Never raises.
  void TellBelowPicture(const ProgramName& program, std::string line);

  // True when the console reaches a real terminal.
  bool ShowsOnTerminal() const;
  // Whether Refresh(kWhenDue) would draw now (Display::DrawDue).
  bool DrawDue() const;

  const Screen& screen() const { return screen_; }

 private:
  Screen screen_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<Speaker> speaker_;
  bool finished_ = false;  // nothing done since the last Finish
  struct HeldLine {
    std::string_view command;  // the ProgramName, whose views outlive the run
    std::string_view on_screen;
    std::string line;
  };
  std::vector<HeldLine> held_;
};

// Who a notice is for.
enum class Audience {
  // Told only when the console reaches no terminal: nobody sees the screen.
  kWhenScreenUnseen,
  // Told on a terminal too.
  kAlways,
};

// Writes "PROGRAM: LINE" and a line end on standard error, when `audience`
// asks for it with `console` as it is (common/standard_error.h). Never raises.
void TellOnStandardError(const ProgramName& program, const Console& console, Audience audience,
                         std::string_view line);

}  // namespace bbs
