#include "common/console.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/speaker.h"
#include "common/terminal.h"

namespace bbs {
namespace {

using Log = std::vector<std::string>;

class LoggingDisplay : public Display {
 public:
  explicit LoggingDisplay(Log& log) : log_(log) {}
  void Update(Screen& screen, DrawTiming timing) override {
    if (timing == DrawTiming::kNow) log_.push_back("draw now");
    screen.TakeChanges();
  }
  void Finish(Screen&) override { log_.push_back("finish display"); }
  bool IsTerminal() const override { return true; }

 private:
  Log& log_;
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
  std::unique_ptr<Console> MakeConsole() {
    return std::make_unique<Console>(std::make_unique<LoggingDisplay>(log_),
                                     std::make_unique<LoggingSpeaker>(log_));
  }
  Log log_;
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
  console->ShowTovBanner();
  console->Finish();
  console.reset();
  EXPECT_EQ((Log{"finish display", "finish speaker"}), log_);
}

TEST_F(ConsoleTest, ConsoleDroppedWithoutFinishStillFinishes) {
  MakeConsole()->ShowMorvaneBanner();
  EXPECT_EQ((Log{"finish display", "finish speaker"}), log_);
}

TEST_F(ConsoleTest, ShowsBannersOnItsScreen) {
  auto console = MakeConsole();
  console->ShowMorvaneBanner();
  EXPECT_EQ("MORVANE.EXE", console->screen().RowText(3).substr(33, 11));
  EXPECT_EQ(20, console->screen().cursor_row());
}

}  // namespace
}  // namespace bbs
