// The lock of the working directory (DirectoryLock in directory_lock.h) on
// Windows, where a directory cannot be locked: the lock file bbs.lock in it,
// opened without sharing and deleted on close, so that the system drops the
// lock when the process ends, however it ends, and leaves no file behind. A
// command interpreter the run starts does not inherit it.
#include "common/system/directory_lock_windows.h"

#include <memory>
#include <string>

#include "common/directory_lock.h"
#include "common/system/file_system_windows.h"
#include "common/system/process_platform.h"

namespace bbs {
namespace {

constexpr wchar_t kLockFileName[] = L"bbs.lock";

class WorkingDirectoryLock : public DirectoryLock {
 public:
  WorkingDirectoryLock(int wait_steps, bool tells_wait)
      : wait_steps_(wait_steps), tells_wait_(tells_wait) {}
  ~WorkingDirectoryLock() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  WorkingDirectoryLock(const WorkingDirectoryLock&) = delete;
  WorkingDirectoryLock& operator=(const WorkingDirectoryLock&) = delete;

  LockAttempt TryLock() override {
    handle_ = CreateFileW(kLockFileName, GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle_ != INVALID_HANDLE_VALUE) return LockAttempt::kHeld;
    const DWORD code = GetLastError();
    const DWORD attributes = GetFileAttributesW(kLockFileName);
    // A bbs.lock that no run can open is no other run: like a lock the file
    // system refuses.
    if (code == ERROR_ACCESS_DENIED) {
      reason_ = UnopenableLockFile(attributes);
      if (!reason_.empty()) return LockAttempt::kUnsupported;
    }
    // Another run holds the file, or has just closed it and its deletion is
    // still pending.
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (code == ERROR_SHARING_VIOLATION || (code == ERROR_ACCESS_DENIED && exists)) {
      return LockAttempt::kBusy;
    }
    // A directory that takes no new file (read-only) takes no lock file.
    if (code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT || code == ERROR_NOT_SUPPORTED) {
      reason_ = windows::Reason(code);
      return LockAttempt::kUnsupported;
    }
    // Whatever the system's reason, the directory could not be had: 75.
    throw Failure(ErrorNumber::kPathFileAccessError, Directory(), windows::Reason(code));
  }

  void Pause() override { Sleep(100); }

  std::string Directory() const override {
    wchar_t path[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, path);
    if (length == 0 || length >= MAX_PATH) return ".";
    return windows::Utf8(std::wstring_view(path, length));
  }

  std::string UnsupportedReason() const override { return reason_; }
  int WaitSteps() const override { return wait_steps_; }
  bool TellsWait() const override { return tells_wait_; }

 private:
  const int wait_steps_;
  const bool tells_wait_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::string reason_;
};

}  // namespace

std::string UnopenableLockFile(unsigned long attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "bbs.lock is a folder";
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return "bbs.lock is read-only";
  return {};
}

std::unique_ptr<DirectoryLock> MakeWorkingDirectoryLock(int wait_steps, bool tells_wait) {
  return std::make_unique<WorkingDirectoryLock>(wait_steps, tells_wait);
}

}  // namespace bbs
