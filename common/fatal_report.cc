#include "common/fatal_report.h"

#include <string>

#include "common/console.h"
#include "common/files.h"
#include "common/standard_error.h"

namespace bbs {

std::string FatalLocationText(const Failure& failure, std::string_view program) {
  std::string location = " in " + std::string(program);
  if (!failure.file().empty()) location += " (" + failure.file() + ")";
  return location;
}

void FatalErrorReport(Console& console, const Failure& failure, std::string_view program) {
  const std::string message(Message(failure.number()));
  const std::string location = FatalLocationText(failure, program);
  // Nothing here may raise again: a console that cannot take the text is
  // passed over and the report still reaches standard error.
  try {
    console.EndLine();
    console.Print(message);
    console.Print(location);
    console.EndLine();
    console.Finish();
  } catch (const Failure&) {
  }
  TellOnStandardError(console, Audience::kWhenScreenUnseen, message + location);
}

ExitStatus FatalEnd(Console& console, Files& files, const Failure& failure,
                    std::string_view program) {
  FatalErrorReport(console, failure, program);
  try {
    files.CloseAll();
  } catch (const Failure&) {
  }
  return ExitStatus::kFatal;
}

}  // namespace bbs
