/*
 * Tries the lock, pauses and tries again until it is held, unsupported or the allowed pauses are
 * used up. Every pass looks for an interrupt before it tries, so a signal that cuts a pause short
 * ends the wait without another try.
 */
#include "common/directory_lock.h"

#include <cstdio>

#include "common/interrupts.h"

namespace bbs {
namespace {

constexpr int kStepsPerSecond = 10;

class AlwaysHeldLock : public DirectoryLock {
 public:
  LockAttempt TryLock() override { return LockAttempt::kHeld; }
  void Pause() override {}
  std::string Directory() const override { return "."; }
};

std::string SecondsText(int wait_steps) {
  char text[32];
  // %g drops needless zeros: 300 steps give 30 and 5 give 0.5.
  std::snprintf(text, sizeof text, "%g", static_cast<double>(wait_steps) / kStepsPerSecond);
  return text;
}

}  // namespace

DirectoryLock& NoDirectoryLock() {
  static AlwaysHeldLock lock;
  return lock;
}

LockAttempt TakeDirectoryLock(DirectoryLock& lock, const ProgramName& program) {
  const int wait_steps = lock.WaitSteps();
  bool told = false;
  for (int step = 0;; ++step) {
    StopWhenInterrupted();
    const LockAttempt attempt = lock.TryLock();
    if (attempt == LockAttempt::kUnsupported) {
      std::string line = lock.Directory() + " takes no lock";
      // Asked only after the try, since the working-directory locks store their reason while it
      // fails.
      const std::string reason = lock.UnsupportedReason();
      if (!reason.empty()) line += " (" + reason + ")";
      TellOnStandardError(program, line + "; running without one");
      return attempt;
    }
    if (attempt == LockAttempt::kHeld) return attempt;
    // Tested after the try, so 5 allowed pauses make up to 6 tries and the last pause is still
    // followed by one.
    if (step >= wait_steps) {
      TellOnStandardError(program, "another run holds " + lock.Directory() + "; gave up after " +
                                       SecondsText(wait_steps) + " s, nothing done");
      return attempt;
    }
    if (!told && lock.TellsWait()) {
      TellOnStandardError(program, "waiting for another run in " + lock.Directory() + " to end");
      told = true;
    }
    lock.Pause();
  }
}

}  // namespace bbs
