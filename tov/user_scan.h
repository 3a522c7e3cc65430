// The user scan: every record of the user file, in order, is classified as a
// low-security record, a SYSOP record, an active user or none of these. Each
// active user becomes one line of the work file tmpuser (tov/work_file.h):
// the listed name (surname first) and the city field.
// The scan shows nothing itself: it tells an observer what to show.
//
// It takes the name, security and city fields of the user record
// (common/user_record.h); a short last record brings zero bytes for the rest.
#pragma once

#include <string_view>

#include "tov/parameters.h"

namespace bbs {
class Files;
}  // namespace bbs

namespace bbs::tov {

// What the user scan counted, for the screen and the run log.
struct ScanCounts {
  float active_users = 0;
  float sysop_records = 0;
  float low_security_records = 0;
};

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

// Scans records 1, 2, ... of the user file (open as kUserFileNumber, with
// records of user_record::kLength bytes) and
// writes the work file (open as kWorkFileNumber), telling `observer` each
// count as it grows and the end. Ends after the record whose number reaches
// the record count, or after a record read that was not whole.
ScanCounts ScanUsers(Files& files, ScanObserver& observer, const SecurityLevels& levels,
                     float record_count);

}  // namespace bbs::tov
