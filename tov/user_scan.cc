#include "tov/user_scan.h"

#include <algorithm>

#include "common/files.h"
#include "common/numbers.h"
#include "common/reading_rules.h"
#include "common/record_file.h"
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
  WorkLineRoom line_room;  // reused for every active user: no allocation per record
  RecordFile& user_file = files.Records(kUserFileNumber);
  // The record number counts in a single, as the record count does, and as a
  // whole number below 2^24 it converts to the record's number exactly.
  for (float record_number = 1;; record_number += 1) {
    user_file.Read(static_cast<std::int32_t>(record_number));
    const std::string_view record = user_file.buffer();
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
        files.WriteText(
            kWorkFileNumber,
            PutWorkLine(name_field, record.substr(kCity.offset, kCity.width), line_room));
        counts.active_users += 1;
        observer.ActiveUserCounted(counts.active_users);
        break;
      case RecordClass::kNone:
        break;
    }
    if (record_number >= record_count || user_file.at_end()) break;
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
  listed.resize(name_field.size() + 2);  // the most the reorder adds is ", "
  listed.resize(static_cast<std::size_t>(PutListedName(name_field, listed.data()) - listed.data()));
}

std::string ListedName(std::string_view name_field) {
  std::string listed;
  ReorderName(name_field, listed);
  return listed;
}

namespace {

// Every byte is stored, chosen without a branch, so that the compiler can
// treat many bytes at a time; `out` may be where `text` is.
char* PutSafe(std::string_view text, char* out) {
  for (const char c : text) {
    const bool breaks_line = c == '\r' || c == '\n' || c == kEndOfFileMark;
    *out++ = c == '"' ? '\'' : breaks_line ? ' ' : c;
  }
  return out;
}

char* PutAsIs(std::string_view text, char* out) { return std::copy(text.begin(), text.end(), out); }

// The name reorder, with each of its texts put by `put`.
char* PutReordered(std::string_view name_field, char* out, char* (*put)(std::string_view, char*)) {
  const std::size_t blank = name_field.find(' ');
  if (blank == std::string_view::npos) return put(name_field, out);
  out = put(RightTrim(name_field.substr(blank + 1)), out);
  *out++ = ',';
  *out++ = ' ';
  return put(name_field.substr(0, blank), out);
}

}  // namespace

char* PutListedName(std::string_view name_field, char* out) {
  return PutReordered(name_field, out, PutAsIs);
}

void MakeWorkFileSafe(std::string& text) {
  MakeWorkFileSafe(text.data(), text.data() + text.size());
}

void MakeWorkFileSafe(char* begin, char* end) {
  PutSafe(std::string_view(begin, static_cast<std::size_t>(end - begin)), begin);
}

// Each text is made safe as it is put into the line, straight from the
// record: so it is read once and written once (a copy made safe afterwards
// would be read back at once, which the processor can stall on).
std::string_view PutWorkLine(std::string_view name_field, std::string_view city_field,
                             WorkLineRoom& room) {
  char* const line = room.data();
  char* out = line;
  *out++ = '"';
  out = PutReordered(name_field, out, PutSafe);  // ", " is safe as it is
  out = std::copy_n("\",\"", 3, out);
  out = PutSafe(city_field, out);
  out = std::copy_n("\"\r\n", 3, out);
  return std::string_view(line, static_cast<std::size_t>(out - line));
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
