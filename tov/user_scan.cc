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
  listed.resize(kLongestListedName);
  listed.resize(static_cast<std::size_t>(PutListedName(name_field, listed.data()) - listed.data()));
}

std::string ListedName(std::string_view name_field) {
  std::string listed;
  ReorderName(name_field, listed);
  return listed;
}

char* PutListedName(std::string_view name_field, char* out) {
  const std::size_t blank = name_field.find(' ');
  if (blank == std::string_view::npos) return std::copy(name_field.begin(), name_field.end(), out);
  const std::string_view rest = RightTrim(name_field.substr(blank + 1));
  const std::string_view first = name_field.substr(0, blank);
  out = std::copy(rest.begin(), rest.end(), out);
  *out++ = ',';
  *out++ = ' ';
  return std::copy(first.begin(), first.end(), out);
}

void MakeWorkFileSafe(std::string& text) {
  MakeWorkFileSafe(text.data(), text.data() + text.size());
}

// Every byte is stored back, chosen without a branch, so that the compiler
// can treat many bytes at a time.
void MakeWorkFileSafe(char* begin, char* end) {
  for (char* byte = begin; byte != end; ++byte) {
    const char c = *byte;
    const bool breaks_line = c == '\r' || c == '\n' || c == kEndOfFileMark;
    *byte = c == '"' ? '\'' : breaks_line ? ' ' : c;
  }
}

// Each text is made safe where it lands in the line, so that it is copied once.
std::string_view PutWorkLine(std::string_view name_field, std::string_view city_field,
                             WorkLineRoom& room) {
  char* const line = room.data();
  char* out = line;
  *out++ = '"';
  char* const listed = out;
  out = PutListedName(name_field, out);
  MakeWorkFileSafe(listed, out);
  out = std::copy_n("\",\"", 3, out);
  // The city field has its fixed width, which the compiler can plan for.
  char* const city = out;
  out = std::copy_n(city_field.data(), kCity.width, out);
  MakeWorkFileSafe(city, out);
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
