/*
 * Checks when the speakers sound and how long they wait. The fixture offers a pipe, whose bytes
 * show the bells, and a fake clock, whose total sleep shows the waiting; a frozen clock covers the
 * case where time stands still. The rest tests SilentSpeaker and the argument limits of
 * ToneSeconds.
 */
#include "common/speaker.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/error.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/pipe_capture.h"

namespace bbs {
namespace {

constexpr double kTwoTicks = 2 / kTicksPerSecond;

// The terminal speaker sounding into a pipe, timed by a fake clock.
class SpeakerTest : public testing::Test {
 protected:
  std::string Sounded() { return pipe_.Drain(); }

  PipeCapture pipe_;
  FakeClock clock_;
};

TEST_F(SpeakerTest, ToneReturnsAtOnceAndBeepAfterItWaitsForItsEnd) {
  TerminalSpeaker speaker(pipe_.write_fd(), clock_);
  speaker.Tone(800, 2);
  EXPECT_EQ("\a", Sounded());
  EXPECT_DOUBLE_EQ(0, clock_.total_slept());

  clock_.Advance(0.03);
  speaker.Beep();
  // Two ticks last about 0.11 seconds; 0.03 have passed, so Beep sleeps only the remaining 0.08.
  EXPECT_DOUBLE_EQ(kTwoTicks - 0.03, clock_.total_slept());
  EXPECT_EQ("\a", Sounded());
}

TEST_F(SpeakerTest, ToneAfterToneWaitsAndAnEndedToneHoldsNothing) {
  TerminalSpeaker speaker(pipe_.write_fd(), clock_);
  speaker.Tone(800, 2);
  speaker.Tone(400, 2);
  EXPECT_DOUBLE_EQ(kTwoTicks, clock_.total_slept());
  clock_.Advance(1);
  // A whole second is longer than two ticks, so the second tone has ended and the sleep total
  // stays as it was.
  speaker.Beep();
  speaker.Finish();
  EXPECT_DOUBLE_EQ(kTwoTicks, clock_.total_slept());
  EXPECT_EQ("\a\a\a", Sounded());
}

TEST_F(SpeakerTest, DurationZeroSilencesTheSoundingTone) {
  TerminalSpeaker speaker(pipe_.write_fd(), clock_);
  speaker.Tone(800, 18);
  // A zero duration returns before any wait and marks the sound as ended now; otherwise Beep would
  // sleep about a second for the 18 ticks.
  speaker.Tone(800, 0);
  speaker.Beep();
  EXPECT_DOUBLE_EQ(0, clock_.total_slept());
}

TEST_F(SpeakerTest, ProgramEndIsNotHeldByTheTerminalBell) {
  TerminalSpeaker speaker(pipe_.write_fd(), clock_);
  speaker.Tone(800, 2);
  speaker.Finish();
  EXPECT_DOUBLE_EQ(0, clock_.total_slept());
}

// A clock whose steady time never moves, not even by sleeping.
class FrozenClock : public FakeClock {
 public:
  double SteadySeconds() override { return 0; }
};

TEST(SpeakerFrozenClockTest, WaitsEachToneOnceWhenTheClockStandsStill) {
  FrozenClock clock;
  TerminalSpeaker speaker(-1, clock);  // nowhere to sound
  speaker.Tone(800, 2);
  speaker.Tone(800, 2);
  speaker.Beep();
  // The second tone and the beep sleep two ticks each. Beep counts from the end of the earlier
  // sleep, not from the clock's 0, which would make it sleep four.
  EXPECT_DOUBLE_EQ(2 * kTwoTicks, clock.total_slept());
}

TEST(SilentSpeakerTest, NeverWaits) {
  FakeClock clock;
  SilentSpeaker speaker;
  speaker.Tone(800, 2);
  speaker.Beep();
  speaker.Finish();
  EXPECT_DOUBLE_EQ(0, clock.total_slept());
}

TEST(ToneSecondsTest, OutOfRangeArgumentsRaiseIllegalFunctionCall) {
  // Valid tones run from 37 to 32767 hertz; 65535.5 ticks round to 65536 and fail, while the
  // 65535.4 below pass.
  const std::pair<double, double> bad[] = {{-1, 2},   {1, 2},         {36, 2},   {32768, 2},
                                           {800, -1}, {800, 65535.5}, {800, 1e6}};
  for (auto [frequency, ticks] : bad) {
    SCOPED_TRACE(std::to_string(frequency) + " Hz, " + std::to_string(ticks) + " ticks");
    try {
      ToneSeconds(frequency, ticks);
      ADD_FAILURE() << "no error raised";
    } catch (const Failure& failure) {
      EXPECT_EQ(ErrorNumber::kIllegalFunctionCall, failure.number());
    }
  }
  EXPECT_DOUBLE_EQ(0, ToneSeconds(0, 0));
  EXPECT_DOUBLE_EQ(1, ToneSeconds(37, kTicksPerSecond));
  EXPECT_DOUBLE_EQ(65535.4 / kTicksPerSecond, ToneSeconds(32767, 65535.4));
}

TEST_F(SpeakerTest, BadToneSoundsNothingAndLeavesTheSoundingToneAlone) {
  TerminalSpeaker speaker(pipe_.write_fd(), clock_);
  speaker.Tone(800, 2);
  Sounded();
  // The arguments are checked before the wait and the bell, so the end of the earlier tone stays
  // unchanged.
  EXPECT_THROW(speaker.Tone(20, 2), Failure);
  EXPECT_EQ("", Sounded());
  speaker.Beep();
  EXPECT_DOUBLE_EQ(kTwoTicks, clock_.total_slept());
}

}  // namespace
}  // namespace bbs
