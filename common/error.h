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
// (for the fatal error report and the notices), for a failure the system
// reported, the system's own text for it, and for the operator the line of a
// hand-written file and what was wrong. Which operation failed matters only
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
  // The line of the file (a hand-written one) where the failing read began;
  // 0 when no line is known.
  int line() const { return line_; }
  // What was wrong, in the operator's words: "no SYSOP level", "the bulletin
  // BULLET7 is the user file USERS"; may be empty. Names in it are shown as
  // standard error shows them (ShownName in common/shown_name.h).
  const std::string& detail() const { return detail_; }
  // Set where the failure is caught on its way to the trap, which then
  // rethrows it.
  Failure& AtLine(int line);
  Failure& Explain(std::string detail);
  // "error 62: Input past end of file"
  const char* what() const noexcept override;

 private:
  ErrorNumber number_;
  std::string file_;
  std::string reason_;
  int line_ = 0;
  std::string detail_;
  std::string what_;
};

// The failure as a line of standard error tells it: what(), then in brackets
// its file (shown by ShownName), line, and the system's reason or the detail:
//   "error 62: Input past end of file (tov.prm, line 5: no SYSOP level)"
//   "error 75: Path/File access error (USERS: Is a directory)"
//   "error 55: File already open (the bulletin BULLET7 is the user file USERS)"
std::string FailureText(const Failure& failure);

// The file (shown by ShownName) and the reason of a failure of the system,
// " (USERS: Is a directory)", or " (REASON)" without a file; empty for any
// other failure.
std::string SystemPart(const Failure& failure);

[[noreturn]] void Raise(ErrorNumber number, std::string_view file = {});
// Raises `number` with no file and `detail` as its detail.
[[noreturn]] void RaiseExplained(ErrorNumber number, std::string detail);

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
