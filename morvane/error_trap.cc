#include "morvane/error_trap.h"

#include "common/console.h"
#include "common/files.h"
#include "common/shown_name.h"
#include "common/standard_error.h"
#include "morvane/file_plan.h"

namespace bbs::morvane {
namespace {

// Fills columns 22 to 58 of row 20 in bright white on red.
void ShowWarning(Console& console) {
  console.Beep();
  console.Locate(20, 22);
  console.SetColours(Colour::kBrightWhite, Colour::kRed);
  // The text is 37 characters with its outer blanks, so from column 22 it ends at 22 + 37 - 1 =
  // 58.
  console.Print(" Error Encountered - See MORVANE.LOG ");
  console.EndLine();
  console.SetColours(Colour::kWhite, Colour::kBlack);
  console.Refresh(DrawTiming::kNow);  // before the log, which may wait
}

// Number 1 must be free on entry, so the caller closes the run's files first.
void AppendErrorEntry(Files& files, const std::string& entry_text) {
  files.OpenAppend(kLogFileName, kTrapLogFileNumber);
  WriteLogLine(files, kTrapLogFileNumber, entry_text);
  WriteLogLine(files, kTrapLogFileNumber, kBlankLine);
  files.CloseAll();
}

}  // namespace

std::string TrapNotice(ErrorEntry entry, const Failure& failure) {
  // What stands at a name "not found" instead of a file, when it is known.
  const std::string instead = failure.detail().empty() ? "" : ": " + failure.detail();
  std::string what;
  switch (entry) {
    case ErrorEntry::kParameterFile:
      what = std::string(kParameterFileName) + " not found";
      break;
    case ErrorEntry::kUserFile:
      what = failure.file().empty() ? "user file not found"
                                    : "user file " + ShownName(failure.file()) + " not found";
      break;
    case ErrorEntry::kSessionDataFile:
      what = std::string(kSessionFileName) + " not found";
      break;
    case ErrorEntry::kGeneral:
      what = "untrapped " + FailureText(failure);
      break;
  }
  if (entry != ErrorEntry::kGeneral) what += instead;
  return what + "; see " + std::string(kLogFileName);
}

ExitStatus TrapFailure(Platform& platform, Files& files, const Failure& failure, RunStage stage) {
  ShowWarning(platform.console);
  const ErrorEntry entry = ChooseErrorEntry(failure.number(), stage);
  files.CloseAll();
  AppendErrorEntry(files, ErrorEntryText(entry, failure.number(), platform.clock.Now()));
  // Below the finished picture, on a terminal too.
  platform.console.Finish();
  TellOnStandardError(kProgramName, platform.console, Audience::kAlways,
                      TrapNotice(entry, failure));
  return ExitStatus::kTrapped;
}

}  // namespace bbs::morvane
