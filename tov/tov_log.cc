/*
 * Formats one log entry from the facts and the date and time texts it is given, while
 * WriteLogEntry does the clock and file work around it, opening, writing and closing the log in a
 * single call.
 */
#include "tov/tov_log.h"

#include "common/clock.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/reading_rules.h"
#include "tov/file_plan.h"

namespace bbs::tov {

std::string LogEntryText(LogKind kind, const LogFacts& facts, std::string_view date_text,
                         std::string_view time_text) {
  std::string when = " on " + std::string(date_text) + " at " + std::string(time_text) + kLineEnd;
  switch (kind) {
    case LogKind::kWeekdayRefused:
      return "... DoW parameter did not match" + when;
    case LogKind::kEmptyUserFile:
      return ".. Input file " + std::string(facts.user_file) + " not found" + when;
    case LogKind::kBulletinCreated:
      // NumberText brings its own blank on each side, so the literals around it have none: 42
      // gives "with 42 active".
      return std::string(facts.bulletin_file) + " created with" +
             NumberText(facts.counts.active_users) + "active users" + when + "          " +
             NumberText(facts.counts.sysop_records) + "SYSOP user(s) and" +
             NumberText(facts.counts.low_security_records) + "low security user(s) ignored\r\n";
    case LogKind::kOtherError:
      return "!! .. OTHER ERROR," + NumberText(static_cast<std::int16_t>(AsInt(facts.error))) +
             "- occurred" + when;
  }
  return {};
}

void WriteLogEntry(Files& files, Clock& clock, LogKind kind, const LogFacts& facts) {
  // One reading serves both texts, so an entry written around midnight cannot pair one day's date
  // with the next day's time.
  const CivilTime now = clock.Now();
  files.OpenAppend(kLogFileName, kLogFileNumber);
  files.WriteText(kLogFileNumber, LogEntryText(kind, facts, DateText(now), TimeText(now)));
  files.Close(kLogFileNumber);
}

}  // namespace bbs::tov
