// One run per board directory: each program holds an exclusive lock on its
// working directory for the whole run. A second run waits for the first;
// after a bounded wait it gives up, having read and written nothing.
#pragma once

#include <string>

#include "common/standard_error.h"

namespace bbs {

enum class LockAttempt {
  kHeld,         // the lock is this run's now
  kBusy,         // another run holds it
  kUnsupported,  // the file system does not do locks
};

// The lock of the working directory. The real one (directory_lock_posix.cc)
// is an advisory lock on the directory itself: the system drops it when the
// process ends, however it ends, and no file is left behind.
class DirectoryLock {
 public:
  virtual ~DirectoryLock() = default;
  // One try, without waiting; raises the error number of any failure but
  // those the attempt tells.
  virtual LockAttempt TryLock() = 0;
  // One step of the wait (a tenth of a second); returns early when a signal
  // comes.
  virtual void Pause() = 0;
  // The directory, as a line of standard error names it.
  virtual std::string Directory() const = 0;
  // The system's text for why the file system takes no lock.
  virtual std::string UnsupportedReason() const { return {}; }
  // How many pauses a run waits for the lock before it gives up.
  virtual int WaitSteps() const { return 0; }
  // Whether a run that waits says so on standard error (it is a terminal).
  virtual bool TellsWait() const { return false; }
};

// A lock that is always had: for runs with no directory of their own.
DirectoryLock& NoDirectoryLock();

// The steps of a tenth of a second a run waits for the lock by default (30 s).
inline constexpr int kDefaultLockWaitSteps = 300;

// Takes the lock, waiting up to the lock's WaitSteps() pauses while another
// run holds it. Tells standard error once that the run waits (when the lock
// TellsWait()), and that it goes on unlocked where the file system takes no
// lock. Returns kBusy when the wait ran out, having told standard error so
// (the caller ends the run with status 75), else kHeld or kUnsupported.
// Stops for an interrupt (common/interrupts.h) during the wait.
LockAttempt TakeDirectoryLock(DirectoryLock& lock, const ProgramName& program);

}  // namespace bbs
