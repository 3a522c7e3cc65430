#include "common/standard_error.h"

#include <cstdio>

#include "common/shown_name.h"
#include "common/user_record.h"

namespace bbs {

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

std::string EmptyUserFileWarning(std::string_view user_file, std::string_view outcome) {
  return "user file " + ShownName(user_file) + " is empty; " + std::string(outcome);
}

std::string ShortRecordWarning(std::string_view user_file, std::int64_t length,
                               std::string_view fate) {
  const auto record_length = static_cast<std::int64_t>(user_record::kLength);
  return "user file " + ShownName(user_file) + " is " + std::to_string(length) +
         " bytes, not a whole number of " + std::to_string(record_length) +
         "-byte records; its last " + std::to_string(length % record_length) + " bytes " +
         std::string(fate);
}

}  // namespace bbs
