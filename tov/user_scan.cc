/*
 * Walks the user file once, puts each record into a class by its security level and first name
 * byte, and writes a work file line for each active user. ScanRecords does the reading, asks
 * Classify for the class and keeps the counts. ScanUsers wraps it so that the observer hears of
 * the end on success and on failure alike. Both files must be open under their numbers before the
 * scan starts.
 */
#include "tov/user_scan.h"

#include "common/files.h"
#include "common/numbers.h"
#include "common/text.h"
#include "common/user_record.h"
#include "tov/file_plan.h"
#include "tov/work_file.h"

namespace bbs::tov {
namespace {

using user_record::kCity;
using user_record::kName;
using user_record::kSecurity;

// Goes through unsigned char so that a byte such as 0x8E compares as 142, above 'A', and not as a
// negative number where char is signed. An empty text gives 0, which no name rule accepts.
int FirstByte(std::string_view text) {
  return text.empty() ? 0 : static_cast<unsigned char>(text.front());
}

ScanCounts ScanRecords(Files& files, ScanObserver& observer, const SecurityLevels& levels,
                       float record_count) {
  ScanCounts counts;
  WorkLineWriter work_lines;  // reused for every active user
  // The record number counts in a single, as the record count does, and as a
  // whole number below 2^24 it converts to the record's number exactly.
  for (float record_number = 1;; record_number += 1) {
    const std::string_view record =
        files.RecordRead(kUserFileNumber, static_cast<std::int32_t>(record_number));
    const NameField name_field = NameField(record.data() + kName.offset, kName.width);
    const std::string_view name(name_field.data(), name_field.size());
    const float security = TwoByteInteger(record.substr(kSecurity.offset, kSecurity.width));
    switch (Classify(security, name, levels)) {
      case RecordClass::kLowSecurity:
        if (CountsAsLowSecurity(record_number, record_count, name, security)) {
          counts.low_security_records += 1;
        }
        break;
      case RecordClass::kSysop:
        counts.sysop_records += 1;
        observer.SysopRecordSeen(counts.sysop_records);
        break;
      case RecordClass::kActiveUser:
        // Written before it is counted: a write that throws leaves this user out of the count and
        // untold to the observer.
        files.WriteText(
            kWorkFileNumber,
            work_lines.Line(name_field, CityField(record.data() + kCity.offset, kCity.width)));
        counts.active_users += 1;
        observer.ActiveUserCounted(counts.active_users);
        break;
      case RecordClass::kNone:
        break;
    }
    // For 300 bytes in 128-byte records the count is 2.34375, so record 2 goes on and the short
    // record 3 ends the loop.
    if (record_number >= record_count || files.AtEnd(kUserFileNumber)) break;
  }
  return counts;
}

}  // namespace

RecordClass Classify(float security, std::string_view name_field, const SecurityLevels& levels) {
  if (security < levels.minimum) return RecordClass::kLowSecurity;
  if (security == levels.sysop) return RecordClass::kSysop;
  if (FirstByte(name_field) >= 'A') return RecordClass::kActiveUser;
  return RecordClass::kNone;
}

bool CountsAsLowSecurity(float record_number, float record_count, std::string_view name_field,
                         float security) {
  return record_number <= record_count && FirstByte(name_field) > 64 && security > -32000;
}

ScanCounts ScanUsers(Files& files, ScanObserver& observer, const SecurityLevels& levels,
                     float record_count) {
  try {
    ScanCounts counts = ScanRecords(files, observer, levels, record_count);
    observer.ScanEnded();
    return counts;
  } catch (...) {
    observer.ScanEnded();  // what the scan got to is shown before the failure goes on
    throw;
  }
}

}  // namespace bbs::tov
