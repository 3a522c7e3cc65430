#include "common/speaker.h"

#include <algorithm>
#include <cmath>

#include "common/clock.h"
#include "common/error.h"
#include "common/terminal.h"

namespace bbs {

double ToneSeconds(double frequency, double ticks) {
  // Written so that NaN fails as well.
  const bool frequency_valid = frequency == 0 || (frequency >= 37 && frequency <= 32767);
  const bool ticks_valid = ticks >= 0 && std::nearbyint(ticks) < 65536;
  if (!frequency_valid || !ticks_valid) Raise(ErrorNumber::kIllegalFunctionCall);
  return ticks / kTicksPerSecond;
}

void SilentSpeaker::Tone(double frequency, double ticks) { ToneSeconds(frequency, ticks); }

TerminalSpeaker::TerminalSpeaker(int fd, Clock& clock) : fd_(fd), clock_(clock) {}

void TerminalSpeaker::Beep() {
  sounding_until_ = WaitForTone();
  RingBell();
}

void TerminalSpeaker::Tone(double frequency, double ticks) {
  const double seconds = ToneSeconds(frequency, ticks);
  if (seconds == 0) {
    sounding_until_ = Now();
    return;
  }
  const double start = WaitForTone();
  if (frequency > 0) RingBell();
  sounding_until_ = start + seconds;
}

void TerminalSpeaker::Finish() {}  // the bell, once sent, is not cut off

double TerminalSpeaker::WaitForTone() {
  const double now = Now();
  if (sounding_until_ <= now) return now;
  clock_.Sleep(sounding_until_ - now);
  slept_until_ = sounding_until_;
  return sounding_until_;
}

// The clock may not move on while we sleep (a frozen test clock): the time
// is at least the end of the last sleep.
double TerminalSpeaker::Now() { return std::max(clock_.SteadySeconds(), slept_until_); }

void TerminalSpeaker::RingBell() const { WriteToTerminal(fd_, "\a"); }

}  // namespace bbs
