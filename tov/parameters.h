// The parameter file tov.prm: three lines read by the line-reading rule and
// two numbers read by the numeric-field rule.
//
//   USERS                  user file name
//   BULLET7                bulletin file name
//   BBS User's Directory   bulletin title
//   5                      minimum security level
//   10                     SYSOP level
//
// When it is missing the error trap writes exactly these 45 bytes (each line
// ended by CR LF) and the opening is tried again. The operator edits it by
// hand, so a line feed alone ends a line too (LineEnds::kCrLfOrLf).
#pragma once

#include <string>
#include <string_view>

#include "tov/security_levels.h"

namespace bbs {
class Files;
}  // namespace bbs

namespace bbs::tov {

inline constexpr std::string_view kDefaultParameterLines[] = {"USERS", "BULLET7",
                                                              "BBS User's Directory", "5", "10"};

struct Parameters {
  std::string user_file;
  std::string bulletin_file;
  std::string title;
  SecurityLevels levels;
};

// Opens tov.prm for input, line feeds alone ending lines; raises 53 when it
// is missing.
void OpenParameterFile(Files& files);

// Reads the five entries from the open parameter file, then closes all
// files. Raises 62 when the file ends before the fifth entry.
Parameters ReadParameterEntries(Files& files);

// Writes the default parameter file, then closes all files.
void WriteDefaultParameterFile(Files& files);

}  // namespace bbs::tov
