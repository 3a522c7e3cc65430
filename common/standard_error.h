// Standard error: the programs' one way to it. Each notice is one line that
// begins with the program's name and a colon ("tov: error 61: Disk full"),
// told at once; whether it is told depends on who else can see the run's end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bbs {

// A program's name as its command is called, the first word of each of its
// notices ("tov"), and as its screen texts spell it ("TOV").
struct ProgramName {
  std::string_view command;
  std::string_view on_screen;
};

// Writes "PROGRAM: LINE" and a line end on standard error. `line` carries no
// prefix of its own. Never raises. (Where a console shows the run, its
// TellOnStandardError overload decides whether the line is told: console.h.)
void TellOnStandardError(const ProgramName& program, std::string_view line);

// The notice for a user file that was missing and has just been created
// empty, most often because the parameter file names it wrongly (its letter
// case included), shown by ShownName (common/shown_name.h):
//   "user file users was not found and was created empty"
//   "user file 'USERS ' was not found and was created empty"
std::string CreatedEmptyNotice(std::string_view user_file);

// The warning for a user file that was there and is empty, with what the
// program makes of that (`outcome`):
//   "user file USERS is empty; BULLET7 not changed"
std::string EmptyUserFileWarning(std::string_view user_file, std::string_view outcome);

// The warning for a user file of `length` bytes, not a whole number of
// records, with what the program does with the bytes after the last whole
// record (`fate`):
//   "user file USERS is 300 bytes, not a whole number of 128-byte records;
//    its last 44 bytes are passed over"
std::string ShortRecordWarning(std::string_view user_file, std::int64_t length,
                               std::string_view fate);

}  // namespace bbs
