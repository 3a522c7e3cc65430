// The lock of the working directory (DirectoryLock in directory_lock.h): an
// advisory flock on the directory itself, opened close-on-exec so that a
// command interpreter the run starts never holds it. A directory can be
// opened for reading only, and flock (unlike a record lock) needs no more.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "common/directory_lock.h"
#include "common/file_system.h"
#include "common/system/process_platform.h"

namespace bbs {
namespace {

bool MeansNoLocks(int code) { return code == ENOLCK || code == EOPNOTSUPP || code == EBADF; }

class WorkingDirectoryLock : public DirectoryLock {
 public:
  WorkingDirectoryLock(int wait_steps, bool tells_wait)
      : wait_steps_(wait_steps), tells_wait_(tells_wait) {}
  ~WorkingDirectoryLock() override {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  WorkingDirectoryLock(const WorkingDirectoryLock&) = delete;
  WorkingDirectoryLock& operator=(const WorkingDirectoryLock&) = delete;

  LockAttempt TryLock() override {
    if (descriptor_ < 0) OpenDirectory();
    for (;;) {
      if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) return LockAttempt::kHeld;
      const int code = errno;
      if (code == EWOULDBLOCK) return LockAttempt::kBusy;
      if (MeansNoLocks(code)) {
        reason_ = std::strerror(code);
        return LockAttempt::kUnsupported;
      }
      if (code != EINTR) RaiseLockFailure(code);
    }
  }

  void Pause() override {
    const timespec tenth{0, 100'000'000};
    ::nanosleep(&tenth, nullptr);  // a signal ends it early: the caller looks
  }

  std::string Directory() const override {
    char path[4096];
    return ::getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string(".");
  }

  std::string UnsupportedReason() const override { return reason_; }
  int WaitSteps() const override { return wait_steps_; }
  bool TellsWait() const override { return tells_wait_; }

 private:
  void OpenDirectory() {
    descriptor_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ < 0) RaiseLockFailure(errno);
  }

  // Whatever the system's reason, the directory could not be had: 75.
  [[noreturn]] void RaiseLockFailure(int code) const {
    throw Failure(ErrorNumber::kPathFileAccessError, Directory(), std::strerror(code));
  }

  const int wait_steps_;
  const bool tells_wait_;
  int descriptor_ = -1;
  std::string reason_;
};

}  // namespace

std::unique_ptr<DirectoryLock> MakeWorkingDirectoryLock(int wait_steps, bool tells_wait) {
  return std::make_unique<WorkingDirectoryLock>(wait_steps, tells_wait);
}

}  // namespace bbs
