// Error numbers, their messages, and the one exception type that carries them.
//
// Every failing operation of the library raises its error number with Raise();
// the exception travels up to the program's one error trap in main.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace bbs {

enum class ErrorNumber : std::int16_t {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kOutOfStringSpace = 14,
  kDeviceFault = 25,
  kFieldOverflow = 50,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The message of an error number; "Unprintable error" for numbers without one.
std::string_view Message(ErrorNumber number);
std::string_view Message(int number);

// A failure carries what its readers use: its number, the file it concerned
// (for the fatal error report and the notices) and, for a failure the system
// reported, the system's own text for it. Which operation failed matters only
// where a system error code is turned into a number (ErrorFromSystem in
// common/file_system.h), so it is not carried.
class Failure : public std::exception {
 public:
  explicit Failure(ErrorNumber number, std::string file = {}, std::string reason = {});

  ErrorNumber number() const { return number_; }
  // The file name the operation worked on, as the program gave it; may be empty.
  const std::string& file() const { return file_; }
  // The system's text for the condition ("Is a directory"); empty for a
  // failure that did not come from the system.
  const std::string& reason() const { return reason_; }
  // "error 62: Input past end of file"
  const char* what() const noexcept override;

 private:
  ErrorNumber number_;
  std::string file_;
  std::string reason_;
  std::string what_;
};

// The failure as a line of standard error tells it: what(), and for a
// failure of the system its file and reason in brackets:
//   "error 62: Input past end of file"
//   "error 75: Path/File access error (USERS: Is a directory)"
std::string FailureText(const Failure& failure);

// The file and the reason of a failure of the system, " (USERS: Is a
// directory)", or " (REASON)" without a file; empty for any other failure.
std::string SystemPart(const Failure& failure);

[[noreturn]] void Raise(ErrorNumber number, std::string_view file = {});

// The number as the trap prints and logs it.
inline int AsInt(ErrorNumber number) { return static_cast<int>(number); }

// kInterrupted is no status of its own: the program ends by the signal
// (EndByInterrupt in common/process_platform.h).
enum class ExitStatus {
  kOk = 0,
  kTrapped = 1,
  kFatal = 2,
  kUsage = 64,
  kDirectoryBusy = 75,
  kInterrupted = -1,
};

}  // namespace bbs
