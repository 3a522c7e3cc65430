// The run log morvane.log: only ever opened for appending, one line per
// entry, each ended by a line end.
//
//   change entry      "     " NAME "'s city changed from " OLD " to " NEW
//   not-found entry   "     No name match found for " NAME
//   summary entry     CHANGED "city entries changed and" NOT-FOUND
//                     "were not located on " DATE " at " TIME
//   error entries     "Parameter file (MORVANE.PRM) not found on " DATE " at " TIME
//                     "Specified User file not found on " DATE " at " TIME
//                     "Session data file (MORVANE.DAT) not found on " DATE " at " TIME
//                     "Untrapped error number" NUMBER "encountered on " DATE " at " TIME
//   blank line        " ", after every summary entry and every error entry
//
// Names and cities are right-trimmed; numbers follow the number-rendering
// rule (" 1 "), which separates them from the words around them. A byte 26
// taken from the user file is written as a blank, so the log never holds an
// end-of-file mark.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/error.h"

namespace bbs {
class Files;
}

namespace bbs::morvane {

// The run stage: which step of a city update is under way. The error trap
// reads it to choose its log entry. It moves forward only, in this order.
enum class RunStage {
  kUnset,        // before the parameter file is opened
  kParameter,    // opening, reading and closing morvane.prm
  kUserFile,     // opening the user file and mapping its record
  kSessionOpen,  // opening morvane.dat
  kProcessing,   // everything after
};

inline constexpr std::string_view kBlankLine = " ";

// The entries appended to `line`, so that a caller can reuse one buffer:
// `name_field` and `old_city` as stored in the record, `new_city` normalised.
void AppendChangeEntry(std::string& line, std::string_view name_field, std::string_view old_city,
                       std::string_view new_city);
// `name` normalised.
void AppendNotFoundEntry(std::string& line, std::string_view name);
std::string SummaryEntry(float changed_count, float not_found_count, const CivilTime& now);

enum class ErrorEntry { kParameterFile, kUserFile, kSessionDataFile, kGeneral };

// File-not-found gets the entry of the file whose opening was under way;
// everything else (file-not-found in the processing stage included) the
// general entry.
ErrorEntry ChooseErrorEntry(ErrorNumber number, RunStage stage);
// `number` is shown by the general entry only.
std::string ErrorEntryText(ErrorEntry entry, ErrorNumber number, const CivilTime& now);

// The standard-error line for a change in record `record` that is in the
// user file but whose change entry could not be logged; the entry's code
// page 437 in UTF-8 (ShownText, common/shown_name.h):
//   "record 3 was changed but not logged: ANN SMITH's city changed from ZÜRICH to BERN"
std::string UnloggedChangeNotice(std::int32_t record, std::string_view change_entry);
// The same for a change whose write failed and whose old city could not be
// written back: the record may hold part of the new city.
std::string HalfWrittenRecordNotice(std::int32_t record, std::string_view change_entry);

// Writes the text and a line end to the open log.
void WriteLogLine(Files& files, int number, std::string_view text);

}  // namespace bbs::morvane
