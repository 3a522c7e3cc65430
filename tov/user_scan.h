// The user scan: every record of the user file, in order, is classified as a
// low-security record, a SYSOP record, an active user or none of these. Each
// active user becomes one line of the work file tmpuser, written by the
// quoted-writing rule: the listed name (surname first) and the city field.
// The scan shows nothing itself: it tells an observer what to show.
//
// It takes the name, security and city fields of the user record
// (common/user_record.h); a short last record brings zero bytes for the rest.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/user_record.h"
#include "tov/scan_counts.h"
#include "tov/security_levels.h"

namespace bbs {
class Files;
}  // namespace bbs

namespace bbs::tov {

enum class RecordClass { kLowSecurity, kSysop, kActiveUser, kNone };

// The first rule that fits: below the minimum; equal to the SYSOP level; a
// name whose first byte has code 65 ("A") or above; otherwise none.
RecordClass Classify(float security, std::string_view name_field, const SecurityLevels& levels);

// Whether a low-security record is counted: it is a whole record (its record
// number is not above the record count, so the short record at the end of a
// file is not), its name's first byte is above code 64, and its level is
// above -32000.
bool CountsAsLowSecurity(float record_number, float record_count, std::string_view name_field,
                         float security);

// The name reorder: the first word moved behind the rest, after ", ". The
// rest is right-trimmed; a field without a blank stays as it is.
//   "FIRST LAST" -> "LAST, FIRST", "ONLY" -> ", ONLY"
// Writes into `listed` (its storage is reused).
void ReorderName(std::string_view name_field, std::string& listed);
std::string ListedName(std::string_view name_field);
// The same put at `out`, which has room for the field's length and 2 more
// (kLongestListedName for a name field); returns the end of the listed name.
inline constexpr std::size_t kLongestListedName = user_record::kName.width + 2;
char* PutListedName(std::string_view name_field, char* out);

// Makes a text safe inside a quoted work-file line, in place: a double quote
// becomes an apostrophe; CR, LF and the end-of-file mark (26) become blanks.
void MakeWorkFileSafe(std::string& text);
void MakeWorkFileSafe(char* begin, char* end);

// The work-file line of an active user: the quoted-writing rule's line of
// the listed name and the city field (kCity.width bytes), both made safe, as
//   QuotedLine({safe listed name, safe city field})
// gives it; put together in `room` (no allocation), which the line views.
inline constexpr std::size_t kLongestWorkLine =
    1 + kLongestListedName + 3 + user_record::kCity.width + 3;
using WorkLineRoom = std::array<char, kLongestWorkLine>;
std::string_view PutWorkLine(std::string_view name_field, std::string_view city_field,
                             WorkLineRoom& room);

// What the scan tells while it runs, in record order.
class ScanObserver {
 public:
  virtual ~ScanObserver() = default;
  // One more active user is in the work file: the count so far (1, 2, ...).
  virtual void ActiveUserCounted(float active_users) = 0;
  // One more SYSOP record was passed over: the count so far (1, 2, ...).
  virtual void SysopRecordSeen(float sysop_records) = 0;
  // The scan ended: after its last record, or at a failure, before the
  // failure goes on.
  virtual void ScanEnded() = 0;
};

// Scans records 1, 2, ... of the user file (open as kUserFileNumber) and
// writes the work file (open as kWorkFileNumber), telling `observer` each
// count as it grows and the end. Ends after the record whose number reaches
// the record count, or after a record read that was not whole.
ScanCounts ScanUsers(Files& files, ScanObserver& observer, const SecurityLevels& levels,
                     float record_count);

}  // namespace bbs::tov
