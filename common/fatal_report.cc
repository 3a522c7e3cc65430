#include "common/fatal_report.h"

#include <string>

#include "common/console.h"
#include "common/files.h"
#include "common/shown_name.h"

namespace bbs {

std::string FatalLocationText(const Failure& failure, const ProgramName& program) {
  std::string location = " in " + std::string(program.on_screen);
  if (!failure.file().empty()) location += " (" + failure.file() + ")";
  return location;
}

std::string FatalReportLine(const Failure& failure, const ProgramName& program) {
  const std::string message(Message(failure.number()));
  const std::string location = message + " in " + std::string(program.on_screen);
  if (!failure.reason().empty()) return location + SystemPart(failure);
  if (!failure.detail().empty()) return location + " (" + failure.detail() + ")";
  if (failure.file().empty()) return location;
  return location + " (" + ShownName(failure.file()) + ")";
}

void FatalErrorReport(Console& console, const Failure& failure, const ProgramName& program) {
  // Nothing here may raise again: a console that cannot take the text is
  // passed over and the report still reaches standard error.
  try {
    console.EndLine();
    console.Print(Message(failure.number()));
    console.Print(FatalLocationText(failure, program));
    console.EndLine();
    console.Finish();
  } catch (const Failure&) {
  }
  // Below the finished picture on a terminal.
  TellOnStandardError(program, console, Audience::kAlways, FatalReportLine(failure, program));
}

ExitStatus FatalEnd(Console& console, Files& files, const Failure& failure,
                    const ProgramName& program) {
  FatalErrorReport(console, failure, program);
  try {
    files.CloseAll();
  } catch (const Failure&) {
  }
  return ExitStatus::kFatal;
}

}  // namespace bbs
