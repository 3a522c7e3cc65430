#include "tov/user_scan.h"

#include <algorithm>

#include "common/files.h"
#include "common/numbers.h"
#include "common/reading_rules.h"
#include "common/text.h"
#include "common/user_record.h"
#include "tov/file_plan.h"

namespace bbs::tov {
namespace {

using user_record::kCity;
using user_record::kName;
using user_record::kSecurity;

int FirstByte(std::string_view text) {
  return text.empty() ? 0 : static_cast<unsigned char>(text.front());
}

ScanCounts ScanRecords(Files& files, ScanObserver& observer, const SecurityLevels& levels,
                       float record_count) {
  ScanCounts counts;
  std::string listed_name;  // reused for every record: no allocation per record
  std::string city;
  // The record number counts in a single, as the record count does, and as a
  // whole number below 2^24 it converts to the record's number exactly.
  for (float record_number = 1;; record_number += 1) {
    files.RecordRead(kUserFileNumber, static_cast<std::int32_t>(record_number));
    const std::string_view record = files.Record(kUserFileNumber);
    const std::string_view name_field = record.substr(kName.offset, kName.width);
    const float security = TwoByteInteger(record.substr(kSecurity.offset, kSecurity.width));
    switch (Classify(security, name_field, levels)) {
      case RecordClass::kLowSecurity:
        if (CountsAsLowSecurity(record_number, record_count, name_field, security)) {
          counts.low_security_records += 1;
        }
        break;
      case RecordClass::kSysop:
        counts.sysop_records += 1;
        observer.SysopRecordSeen(counts.sysop_records);
        break;
      case RecordClass::kActiveUser:
        ReorderName(name_field, listed_name);
        MakeWorkFileSafe(listed_name);
        city.assign(record.substr(kCity.offset, kCity.width));
        MakeWorkFileSafe(city);
        files.WriteQuoted(kWorkFileNumber, {listed_name, city});
        counts.active_users += 1;
        observer.ActiveUserCounted(counts.active_users);
        break;
      case RecordClass::kNone:
        break;
    }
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

void ReorderName(std::string_view name_field, std::string& listed) {
  const std::size_t blank = name_field.find(' ');
  if (blank == std::string_view::npos) {
    listed.assign(name_field);
    return;
  }
  std::string_view rest = name_field.substr(blank + 1);
  rest = RightTrim(rest);
  const std::string_view first = name_field.substr(0, blank);
  // Its length is known at once, so the bytes are put in place directly.
  listed.resize(rest.size() + 2 + first.size());
  char* out = std::copy(rest.begin(), rest.end(), listed.data());
  *out++ = ',';
  *out++ = ' ';
  std::copy(first.begin(), first.end(), out);
}

std::string ListedName(std::string_view name_field) {
  std::string listed;
  ReorderName(name_field, listed);
  return listed;
}

// Every byte is stored back, chosen without a branch, so that the compiler
// can treat many bytes at a time.
void MakeWorkFileSafe(std::string& text) {
  for (char& byte : text) {
    const char c = byte;
    const bool breaks_line = c == '\r' || c == '\n' || c == kEndOfFileMark;
    byte = c == '"' ? '\'' : breaks_line ? ' ' : c;
  }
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
