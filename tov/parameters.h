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
#include <vector>

namespace bbs {
class Failure;
class Files;
}  // namespace bbs

namespace bbs::tov {

// The two security levels that sort the user records: below the minimum a
// record is a low-security one, at the SYSOP level a SYSOP record.
struct SecurityLevels {
  float minimum = 0;
  float sysop = 0;
};

inline constexpr std::string_view kDefaultParameterLines[] = {"USERS", "BULLET7",
                                                              "BBS User's Directory", "5", "10"};

struct Parameters {
  std::string user_file;
  std::string bulletin_file;
  std::string title;
  SecurityLevels levels;
  // The slips the reading went through, each a line for standard error: a
  // level whose text is not a plain number, a SYSOP level below the minimum.
  std::vector<std::string> warnings;
};

// Opens tov.prm for input, line feeds alone ending lines; raises 53 when it
// is missing.
void OpenParameterFile(Files& files);

// Reads the five entries from the open parameter file, then closes all
// files; the title is made code page 437 (common/hand_written_file.h). Raises
// 62 when the file ends before the fifth entry, naming the line and the
// entry: "tov.prm, line 5: no SYSOP level". A level read from text that is no
// plain number (IsPlainNumber, common/numbers.h) is taken as the rule reads
// it, and warned of:
//   "tov.prm, line 4: minimum level 'five' is not a number; taken as 0"
// and so is a SYSOP level below the minimum, whose records then count as
// low-security:
//   "tov.prm: SYSOP level 5 is below the minimum level 10; SYSOP records count as low-security"
Parameters ReadParameterEntries(Files& files);

// An empty file name in tov.prm fails only where the name is used, as 52
// with no file to name: `failure`, when it is that failure, then names the
// line ("tov.prm, line 1: no user file name"). Returns `failure`.
Failure& PlaceEmptyName(Failure& failure, const Parameters& parameters);

// Writes the default parameter file, then closes all files.
void WriteDefaultParameterFile(Files& files);

}  // namespace bbs::tov
