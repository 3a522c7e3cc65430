// The bell and the speaker tone.
//
// A tone lasts its duration in clock ticks (18.2 to the second) without
// holding up the program; a later tone or beep first waits for the tone
// still sounding. On a terminal both sound as the bell byte 7.
#pragma once

namespace bbs {

class Clock;

inline constexpr double kTicksPerSecond = 18.2;

// Checks a tone's arguments and gives its length in seconds. Raises 5 for a
// frequency below 0, from 1 to 36 or above 32767, and for a duration below 0
// or one that rounds to 65536 ticks or more.
double ToneSeconds(double frequency, double ticks);

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Beep() = 0;
  // Frequency in hertz (0: a rest), duration in clock ticks; a duration of 0
  // silences a tone still sounding. Raises 5 as ToneSeconds does.
  virtual void Tone(double frequency, double ticks) = 0;
  // The program ends: a speaker whose sound would be cut off waits for a
  // tone still sounding to end.
  virtual void Finish() = 0;
};

// Sounds nothing and never waits; only checks the tone arguments.
class SilentSpeaker : public Speaker {
 public:
  void Beep() override {}
  void Tone(double frequency, double ticks) override;
  void Finish() override {}
};

// Sounds on the terminal open as `fd`, timing tones with the clock. The wait
// for a sounding tone is computed once and slept, never polled, so a clock
// whose steady time stands still cannot hold the program forever. Finish
// does not wait: the terminal has its bell already and rings it by itself.
class TerminalSpeaker : public Speaker {
 public:
  TerminalSpeaker(int fd, Clock& clock);

  void Beep() override;
  void Tone(double frequency, double ticks) override;
  void Finish() override;

 private:
  // Waits for the sounding tone to end; returns the steady time it ends at.
  double WaitForTone();
  double Now();
  void RingBell() const;

  int fd_;
  Clock& clock_;
  double sounding_until_ = 0;  // steady seconds; in the past when silent
  double slept_until_ = 0;
};

}  // namespace bbs
