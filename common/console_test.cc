/*
 * Checks the order in which a console draws, sounds, finishes and gives its warnings. A logging
 * display and a logging speaker write into one shared log, so the order between the two can be
 * compared directly. Ordinary updates are only counted, while immediate draws are logged, and
 * warnings are caught from standard error.
 */
#include "common/console.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/banners.h"
#include "common/error.h"
#include "common/speaker.h"
#include "common/standard_error.h"
#include "common/terminal.h"
#include "tests/fakes/standard_error_capture.h"

namespace bbs {
namespace {

using Log = std::vector<std::string>;

// Logs the updates that draw now and the finish; counts every update.
class LoggingDisplay : public Display {
 public:
  LoggingDisplay(Log& log, int& updates) : log_(log), updates_(updates) {}
  void Update(Screen& screen, DrawTiming timing) override {
    ++updates_;
    // Updates drawn only when due stay out of the log, which is why Print leaves no entry in the
    // tests below.
    if (timing == DrawTiming::kNow) log_.push_back("draw now");
    screen.TakeChanges();
  }
  void Finish(Screen&) override { log_.push_back("finish display"); }
  bool IsTerminal() const override { return true; }

 private:
  Log& log_;
  int& updates_;
};

class LoggingSpeaker : public Speaker {
 public:
  explicit LoggingSpeaker(Log& log) : log_(log) {}
  void Beep() override { log_.push_back("beep"); }
  void Tone(double, double) override { log_.push_back("tone"); }
  void Finish() override { log_.push_back("finish speaker"); }

 private:
  Log& log_;
};

class ConsoleTest : public testing::Test {
 protected:
  // Both parts refer to the fixture's log and counter, which outlive the console a test holds in a
  // local variable.
  std::unique_ptr<Console> MakeConsole() {
    return std::make_unique<Console>(std::make_unique<LoggingDisplay>(log_, updates_),
                                     std::make_unique<LoggingSpeaker>(log_));
  }
  Log log_;
  int updates_ = 0;
};

TEST_F(ConsoleTest, SoundComesAfterThePictureIsDrawn) {
  auto console = MakeConsole();
  console->Print("x");
  console->Beep();
  console->Tone(800, 2);
  EXPECT_EQ((Log{"draw now", "beep", "draw now", "tone"}), log_);
}

TEST_F(ConsoleTest, FinishDrawsThenEndsTheSpeakerAndIsNotRepeatedOnDestruction) {
  auto console = MakeConsole();
  console->Show(PaintTovBanner);
  console->Finish();
  // Destroys the console before the log is compared; a second finish in the destructor would
  // otherwise come too late to be seen.
  console.reset();
  EXPECT_EQ((Log{"finish display", "finish speaker"}), log_);
}

TEST_F(ConsoleTest, ConsoleDroppedWithoutFinishStillFinishes) {
  // The console is a temporary, so its destructor has run by the end of this statement.
  MakeConsole()->Show(PaintMorvaneBanner);
  EXPECT_EQ((Log{"finish display", "finish speaker"}), log_);
}

// A warning on a terminal waits for the picture to be complete and comes
// below it; with no terminal it is told at once.
TEST_F(ConsoleTest, AWarningWaitsOnATerminalForThePictureToBeComplete) {
  constexpr ProgramName kProgram{"test", "TEST"};
  StandardErrorCapture err;
  auto console = MakeConsole();
  console->TellBelowPicture(kProgram, "first");
  console->Show(PaintTovBanner);
  console->TellBelowPicture(kProgram, "second");
  EXPECT_EQ("", err.Drain());
  console->Finish();
  EXPECT_EQ("test: first\ntest: second\n", err.Drain());
  // The picture is already complete, yet the line is held again, and the destructor tells it.
  console->TellBelowPicture(kProgram, "after the end");
  console.reset();
  EXPECT_EQ("test: after the end\n", err.Drain());

  // NullDisplay stands for a console without a terminal. The line is expected while this console
  // still exists, so neither Finish nor the destructor can have told it.
  Console unseen(std::make_unique<NullDisplay>(), std::make_unique<SilentSpeaker>());
  unseen.TellBelowPicture(kProgram, "at once");
  EXPECT_EQ("test: at once\n", err.Drain());
}

// A whole picture is one item: it is brought to the terminal once, when due.
TEST_F(ConsoleTest, ShowsWhatThePainterPaintsWithOneUpdate) {
  auto console = MakeConsole();
  console->Show(PaintMorvaneBanner);
  EXPECT_EQ("MORVANE.EXE", console->screen().RowText(3).substr(33, 11));
  EXPECT_EQ(20, console->screen().cursor_row());
  console->Show([](Screen& screen) {
    screen.Locate(5, 2);
    screen.Print("ab");
  });
  // Screen columns count from 1 and substr from 0, so column 2 is index 1.
  EXPECT_EQ("ab", console->screen().RowText(5).substr(1, 2));
  // One update for each Show, though the second painter both moves the cursor and prints.
  EXPECT_EQ(2, updates_);
  EXPECT_EQ(Log{}, log_);
}

}  // namespace
}  // namespace bbs
