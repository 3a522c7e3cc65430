/*
 * Words the entries of the run log and two standard-error notices, and writes a finished text to
 * the log as one line. The change and not-found entries grow a buffer the caller owns; the other
 * texts come back as new strings. For a failed run, ChooseErrorEntry first picks an entry from the
 * error number and stage, and ErrorEntryText then words it. No state is kept between calls.
 */
#include "morvane/run_log.h"

#include <algorithm>
#include <cstdint>

#include "common/files.h"
#include "common/numbers.h"
#include "common/reading_rules.h"
#include "common/shown_name.h"
#include "common/text.h"

namespace bbs::morvane {
namespace {

// Appends the user file's bytes as the log may hold them: an end-of-file mark
// becomes a blank. The marks are looked for first (one quick search), as
// the bytes seldom hold one and every change entry passes two texts here.
void AppendWithoutEndOfFileMark(std::string& line, std::string_view text) {
  // Marks where the new text begins, so the replacement below leaves alone what the line already
  // held.
  const std::size_t start = line.size();
  line.append(text);
  if (text.find(kEndOfFileMark) == std::string_view::npos) return;
  std::replace(line.begin() + static_cast<std::ptrdiff_t>(start), line.end(), kEndOfFileMark, ' ');
}

std::string OnDateAtTime(const CivilTime& now) { return DateText(now) + " at " + TimeText(now); }

}  // namespace

// The line is not cleared here: a caller reusing its buffer must empty it first, or the entry
// lands behind the previous one.
void AppendChangeEntry(std::string& line, std::string_view name_field, std::string_view old_city,
                       std::string_view new_city) {
  line.append("     ");
  AppendWithoutEndOfFileMark(line, RightTrim(name_field));
  line.append("'s city changed from ");
  AppendWithoutEndOfFileMark(line, RightTrim(old_city));
  line.append(" to ").append(RightTrim(new_city));
}

void AppendNotFoundEntry(std::string& line, std::string_view name) {
  line.append("     No name match found for ").append(RightTrim(name));
}

std::string SummaryEntry(float changed_count, float not_found_count, const CivilTime& now) {
  // The literals have no blanks where they meet the numbers, as NumberText brings them: counts 3
  // and 1 give " 3 city entries changed and 1 were not located on ".
  return NumberText(changed_count) + "city entries changed and" + NumberText(not_found_count) +
         "were not located on " + OnDateAtTime(now);
}

ErrorEntry ChooseErrorEntry(ErrorNumber number, RunStage stage) {
  if (number != ErrorNumber::kFileNotFound) return ErrorEntry::kGeneral;
  switch (stage) {
    case RunStage::kParameter:
      return ErrorEntry::kParameterFile;
    case RunStage::kUserFile:
      return ErrorEntry::kUserFile;
    case RunStage::kSessionOpen:
      return ErrorEntry::kSessionDataFile;
    // Listed instead of a default label, so a compiler that checks switches can report a stage
    // added later.
    case RunStage::kUnset:
    case RunStage::kProcessing:
      break;
  }
  return ErrorEntry::kGeneral;
}

std::string ErrorEntryText(ErrorEntry entry, ErrorNumber number, const CivilTime& now) {
  switch (entry) {
    case ErrorEntry::kParameterFile:
      return "Parameter file (MORVANE.PRM) not found on " + OnDateAtTime(now);
    case ErrorEntry::kUserFile:
      return "Specified User file not found on " + OnDateAtTime(now);
    case ErrorEntry::kSessionDataFile:
      return "Session data file (MORVANE.DAT) not found on " + OnDateAtTime(now);
    case ErrorEntry::kGeneral:
      break;
  }
  return "Untrapped error number" + NumberText(static_cast<std::int16_t>(AsInt(number))) +
         "encountered on " + OnDateAtTime(now);
}

namespace {

std::string RecordNotice(std::int32_t record, std::string_view what,
                         std::string_view change_entry) {
  // An entry of blanks only makes the search return npos; the minimum turns that into the size, so
  // substr gives an empty text instead of throwing. A change entry's five leading blanks give 5.
  const std::size_t start = std::min(change_entry.find_first_not_of(' '), change_entry.size());
  return "record " + std::to_string(record) + " " + std::string(what) + ": " +
         ShownText(change_entry.substr(start));
}

}  // namespace

std::string UnloggedChangeNotice(std::int32_t record, std::string_view change_entry) {
  return RecordNotice(record, "was changed but not logged", change_entry);
}

std::string HalfWrittenRecordNotice(std::int32_t record, std::string_view change_entry) {
  return RecordNotice(record, "may be half-written, its old city not written back", change_entry);
}

// If WriteText throws, EndLine is not reached and the exception passes to the caller.
void WriteLogLine(Files& files, int number, std::string_view text) {
  files.WriteText(number, text);
  files.EndLine(number);
}

}  // namespace bbs::morvane
