#include "common/standard_error.h"

#include <cstdio>

#include "common/console.h"
#include "common/shown_name.h"

namespace bbs {

void TellOnStandardError(const ProgramName& program, const Console& console, Audience audience,
                         std::string_view line) {
  if (audience == Audience::kWhenScreenUnseen && console.ShowsOnTerminal()) return;
  TellOnStandardError(program, line);
}

// The line and its end in one call: standard error is unbuffered, and one
// write keeps the line whole beside another process's output.
void TellOnStandardError(const ProgramName& program, std::string_view line) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.command.size()),
               program.command.data(), static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

std::string CreatedEmptyNotice(std::string_view user_file) {
  return "user file " + ShownName(user_file) + " was not found and was created empty";
}

}  // namespace bbs
