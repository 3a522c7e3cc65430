/*
 * Runs TakeDirectoryLock against a fake lock that answers from counters and pauses without
 * sleeping, so waits of many steps take no real time. The tests compare the result, the number of
 * pauses and the captured standard error with what the wait loop should give.
 */
#include "common/directory_lock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/interrupts.h"
#include "tests/fakes/standard_error_capture.h"

namespace bbs {
namespace {

constexpr ProgramName kProgram{"tov", "TOV"};

// Busy for the first `busy_tries` tries, then held; counts the pauses.
class FakeLock : public DirectoryLock {
 public:
  FakeLock(int busy_tries, int wait_steps, bool tells_wait)
      : busy_tries_(busy_tries), wait_steps_(wait_steps), tells_wait_(tells_wait) {}

  LockAttempt TryLock() override {
    if (unsupported) return LockAttempt::kUnsupported;
    // The count rises after the comparison: with busy_tries 3, the first three calls are busy and
    // the fourth holds the lock, after three pauses.
    return tries_++ < busy_tries_ ? LockAttempt::kBusy : LockAttempt::kHeld;
  }
  void Pause() override {
    ++pauses;
    // Acts as a signal that comes during the pause; the default of -1 never matches, as the count
    // is at least 1 here.
    if (interrupt_at_pause == pauses) NoteInterrupt(2);
  }
  std::string Directory() const override { return "/srv/bbs"; }
  std::string UnsupportedReason() const override { return "No locks available"; }
  int WaitSteps() const override { return wait_steps_; }
  bool TellsWait() const override { return tells_wait_; }

  bool unsupported = false;
  int pauses = 0;
  int interrupt_at_pause = -1;

 private:
  int busy_tries_;
  int wait_steps_;
  bool tells_wait_;
  int tries_ = 0;
};

TEST(DirectoryLockTest, WaitsInPausesAndTellsWhatHappened) {
  struct Case {
    const char* name;
    int busy_tries;
    int wait_steps;
    bool tells_wait;
    LockAttempt attempt;
    int pauses;
    std::string standard_error;
  };
  const std::string waiting = "tov: waiting for another run in /srv/bbs to end\n";
  // With 5 pauses allowed there are 6 tries, so 5 busy tries still end in success and 6 do not.
  // With none allowed the run gives up before the waiting line is reached, although tells_wait is
  // true.
  const Case cases[] = {
      {"free at once", 0, 300, true, LockAttempt::kHeld, 0, ""},
      {"free after three pauses, told once", 3, 300, true, LockAttempt::kHeld, 3, waiting},
      {"free after three pauses, nobody to tell", 3, 300, false, LockAttempt::kHeld, 3, ""},
      {"free on the very last try", 5, 5, false, LockAttempt::kHeld, 5, ""},
      {"held past the wait", 6, 5, false, LockAttempt::kBusy, 5,
       "tov: another run holds /srv/bbs; gave up after 0.5 s, nothing done\n"},
      {"no wait at all", 1, 0, true, LockAttempt::kBusy, 0,
       "tov: another run holds /srv/bbs; gave up after 0 s, nothing done\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLock lock(c.busy_tries, c.wait_steps, c.tells_wait);
    StandardErrorCapture standard_error;

    EXPECT_EQ(c.attempt, TakeDirectoryLock(lock, kProgram));

    EXPECT_EQ(c.pauses, lock.pauses);
    EXPECT_EQ(c.standard_error, standard_error.Drain());
  }
}

TEST(DirectoryLockTest, FileSystemWithoutLocksRunsUnlockedWithOneWarning) {
  FakeLock lock(0, 300, true);
  lock.unsupported = true;
  StandardErrorCapture standard_error;

  EXPECT_EQ(LockAttempt::kUnsupported, TakeDirectoryLock(lock, kProgram));
  EXPECT_EQ("tov: /srv/bbs takes no lock (No locks available); running without one\n",
            standard_error.Drain());
}

TEST(DirectoryLockTest, InterruptDuringTheWaitStopsIt) {
  // Busy beyond the 300 steps, so the interrupt noted in the fourth pause is what ends the wait,
  // at the start of the next pass.
  FakeLock lock(1000, 300, false);
  lock.interrupt_at_pause = 4;
  try {
    TakeDirectoryLock(lock, kProgram);
    ADD_FAILURE() << "no interrupt";
  } catch (const Interrupt& interrupt) {
    EXPECT_EQ(2, interrupt.signal);
  }
  // Reached whether or not the interrupt was thrown, so that no later test meets the one noted
  // here.
  ForgetInterrupt();
  EXPECT_EQ(4, lock.pauses);
}

}  // namespace
}  // namespace bbs
