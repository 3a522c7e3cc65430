// The run log tov.log: one entry per run, appended (the appending rule), each
// line ended by CR LF. Numbers are written by the number-rendering rule.
//
//   kind 1  ... DoW parameter did not match on 12-18-1989 at 02:00:05
//   kind 2  .. Input file USERS not found on 12-19-1989 at 02:00:04
//   kind 3  BULLET7 created with 42 active users on 12-20-1989 at 02:01:37
//                      1 SYSOP user(s) and 3 low security user(s) ignored
//   kind 4  !! .. OTHER ERROR, 62 - occurred on 12-21-1989 at 02:01:12
#pragma once

#include <string>
#include <string_view>

#include "common/error.h"
#include "tov/user_scan.h"

namespace bbs {
class Clock;
class Files;
}  // namespace bbs

namespace bbs::tov {

enum class LogKind {
  kWeekdayRefused = 1,
  kEmptyUserFile = 2,
  kBulletinCreated = 3,
  kOtherError = 4,
};

// What the entries tell besides the date and time.
struct LogFacts {
  std::string_view user_file;
  std::string_view bulletin_file;
  ScanCounts counts;
  ErrorNumber error = ErrorNumber::kIllegalFunctionCall;
};

// The bytes of one entry, line ends included.
std::string LogEntryText(LogKind kind, const LogFacts& facts, std::string_view date_text,
                         std::string_view time_text);

// Appends the entry, with the date and time read now, and closes the log.
// Raises what opening, writing or closing tov.log raises.
void WriteLogEntry(Files& files, Clock& clock, LogKind kind, const LogFacts& facts);

}  // namespace bbs::tov
