/*
 * Cuts a user file into 128-byte records and words a finding for what stands out in them: a short
 * record, names that the bulletin omits or morvane cannot match, repeated names, replaced bytes
 * and text that looks like UTF-8. CheckUserFile passes the records in file order to one
 * UserFileChecker, which sets up a RecordChecker per record. The findings belong to the record,
 * but the map of names lasts across records, so repeated names are found only when the same
 * checker sees them in ascending order. The two functions that give reasons depend on the name
 * field alone.
 */
#include "examples/userfile/user_file_check.h"

#include <algorithm>
#include <unordered_map>

#include "common/code_page_437.h"
#include "common/reading_rules.h"
#include "common/shown_name.h"
#include "common/text.h"
#include "common/user_record.h"
#include "examples/userfile/shown_text.h"
#include "tov/sort_and_load.h"
#include "tov/work_file.h"

namespace bbs::userfile {
namespace {

using user_record::kCity;
using user_record::kLength;
using user_record::kName;

bool Holds(std::string_view text, char byte) { return text.find(byte) != std::string_view::npos; }

// Plain loops rather than find_first_not_of and the like, which search the
// set of bytes once for every byte: check reads every record of the file.
bool IsBlankOrZero(char byte) { return byte == ' ' || byte == '\0'; }

// An empty field counts as unused too.
bool IsUnused(std::string_view name_field) {
  return std::all_of(name_field.begin(), name_field.end(), IsBlankOrZero);
}

// The field without its trailing blanks and zero bytes.
std::string_view TrimmedOfBlanksAndZeros(std::string_view field) {
  while (!field.empty() && IsBlankOrZero(field.back())) field.remove_suffix(1);
  return field;
}

// Bytes that the case fold changes: morvane searches for upper-cased names.
bool HoldsLowerCase(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return UpperCaseByte(c) != c; });
}

// An unquoted field of morvane.dat loses its leading blanks and tabs and ends
// at a comma or a line end; one that begins with a double quote is a quoted
// field, which ends at the next double quote on its line.
bool CanBeUnquoted(std::string_view name) {
  // The empty test comes first because front() needs a byte to read. A double quote further in
  // does no harm: A"B can stand unquoted, while "A" B and A"B,C cannot.
  return !name.empty() && name.front() != ' ' && name.front() != '\t' && name.front() != '"' &&
         name.find_first_of(",\r\n") == std::string_view::npos;
}

std::string ByteDescription(char byte) {
  switch (byte) {
    case ' ':
      return "a blank";
    case ',':
      return "a comma";
    case '\'':
      return "an apostrophe";
    case '"':
      return "a double quote";
    case '\0':
      return "a zero byte";
    default:
      break;
  }
  if (byte >= '0' && byte <= '9') return "a digit";
  // Compared as unsigned: where char is signed, byte 0x80 is negative and would otherwise pass for
  // a control byte.
  if (static_cast<unsigned char>(byte) < 32) {
    return "byte " + std::to_string(static_cast<unsigned char>(byte));
  }
  return std::string("'").append(ShownText(std::string_view(&byte, 1))).append("'");
}

// The listed name as the load of the sorted work file reads it back: the
// field-reading rule drops its zero bytes.
std::string ListedAsLoaded(std::string_view name_field) {
  // Takes the name through the work file's steps in memory: reordered, made safe, quoted as the
  // first of two fields, then read back as a field.
  std::string listed;
  tov::ReorderName(name_field, listed);
  tov::MakeWorkFileSafe(listed);
  const std::string line = QuotedLine({listed, ""});
  TextSource work_file(line);
  return ReadField(work_file);
}

std::string Quoted(std::string_view field) {
  return std::string("\"").append(ShownField(field)).append("\"");
}

struct ReplacedByte {
  char byte;
  std::string_view holds;
  std::string_view becomes;
};

// Findings come out in the order of this table, one per kind of byte however often the field holds
// it. The two texts are joined with a colon, as in: holds a double quote: tov lists it as an
// apostrophe.
constexpr ReplacedByte kReplacedBytes[] = {
    {'"', "a double quote", "tov lists it as an apostrophe"},
    {'\r', "a carriage return", "tov lists it as a blank"},
    {'\n', "a line feed", "tov lists it as a blank"},
    {kEndOfFileMark, "byte 26", "tov lists it as a blank and morvane logs it as a blank"},
};

// Words the findings of one record. It owns neither the list nor the map, so both must outlive it.
class RecordChecker {
 public:
  RecordChecker(std::vector<Finding>& findings,
                std::unordered_map<std::string, std::uint64_t>& first_with_name)
      : findings_(findings), first_with_name_(first_with_name) {}

  void CheckShort(std::uint64_t number, std::size_t present, std::uint64_t file_length) {
    Add(number, "short: only " + std::to_string(present) + " of its 128 bytes are in the file (" +
                    std::to_string(file_length) +
                    " bytes are not a multiple of 128); tov reads the missing bytes as zero "
                    "bytes, and morvane never reads the record");
  }

  // `read_by_morvane`: a whole record; morvane never reads the short one.
  void CheckName(std::uint64_t number, std::string_view name_field, bool read_by_morvane) {
    // A field of padding alone is no name; without this, unused records would be reported as left
    // out and as repeats of one another.
    if (IsUnused(name_field)) return;
    const std::string name = Quoted(name_field);
    const std::string left_out = ReasonLeftOutOfBulletin(name_field);
    if (!left_out.empty()) Add(number, "the bulletin leaves out name " + name + ": " + left_out);
    // The bulletin check above applies to a short record as well, but what follows concerns
    // morvane, so a short record never enters the map of names.
    if (!read_by_morvane) return;
    const std::vector<std::string> reasons = ReasonsMorvaneNeverMatches(name_field);
    if (!reasons.empty()) {
      std::string text = "morvane never matches name " + name + ": ";
      for (std::size_t i = 0; i < reasons.size(); ++i) text += (i ? "; " : "") + reasons[i];
      Add(number, text);
      // A name that cannot be matched is not reported as a repeat as well, since no record of that
      // name gets updated.
      return;
    }
    // The key is the whole field, padding included. try_emplace keeps the number already stored:
    // if records 2, 5 and 9 share a name, 5 and 9 both point to record 2.
    const auto [first, added] = first_with_name_.try_emplace(std::string(name_field), number);
    if (!added) {
      Add(number, "name " + name + " is also the name of record " + std::to_string(first->second) +
                      ", the only one that morvane updates");
    }
  }

  void CheckUtf8Look(std::uint64_t number, std::string_view what, std::string_view field) {
    const std::string_view text = TrimmedOfBlanksAndZeros(field);
    if (!LooksLikeUtf8(text)) return;
    // Shows the field twice: first with its bytes read as code page 437, then with the same bytes
    // passed on unchanged, so that a UTF-8 terminal shows what was probably meant.
    Add(number, std::string(what) + " " + Quoted(field) +
                    " looks like UTF-8 stored without conversion (it reads \"" + std::string(text) +
                    "\" in UTF-8); names and cities are code page 437");
  }

  void CheckReplacedBytes(std::uint64_t number, std::string_view what, std::string_view field) {
    for (const ReplacedByte& replaced : kReplacedBytes) {
      if (!Holds(field, replaced.byte)) continue;
      Add(number, std::string(what) + " " + Quoted(field) + " holds " +
                      std::string(replaced.holds) + ": " + std::string(replaced.becomes));
    }
  }

 private:
  void Add(std::uint64_t number, std::string text) {
    findings_.push_back({number, "record " + std::to_string(number) + ": " + std::move(text)});
  }

  std::vector<Finding>& findings_;
  std::unordered_map<std::string, std::uint64_t>& first_with_name_;
};

}  // namespace

std::vector<std::string> ReasonsMorvaneNeverMatches(std::string_view name_field) {
  // Only blanks are trimmed, so a name padded with zero bytes still holds them and gets the zero
  // byte reason.
  const std::string_view name = RightTrim(name_field);
  std::vector<std::string> reasons;
  if (HoldsLowerCase(name)) reasons.push_back("it holds lower-case letters");
  if (Holds(name, '\0')) reasons.push_back("it holds a zero byte");
  if (Holds(name, kEndOfFileMark)) reasons.push_back("it holds byte 26");
  if (name.find_first_of("\r\n") != std::string_view::npos) {
    reasons.push_back("it holds a line end, which no field of morvane.dat can hold");
  }
  // A double quote rules out the quoted form, so such a name needs the unquoted one. A comma alone
  // gives no reason, because a quoted field can hold it.
  if (Holds(name, '"') && !CanBeUnquoted(name)) {
    reasons.push_back(
        "no field of morvane.dat can hold it (a double quote together with a comma, a line end, "
        "or a blank, tab or double quote in front)");
  }
  return reasons;
}

std::string ReasonLeftOutOfBulletin(std::string_view name_field) {
  // The scan's test for an active user and the load's test for a listed name
  // are one: the first byte has code 65 or above.
  if (name_field.empty()) return "it is empty";
  // The raw first byte is tested before the reordering, which may put a different byte in front.
  if (!tov::IsListed(name_field)) return "it begins with " + ByteDescription(name_field.front());
  const std::string listed = ListedAsLoaded(name_field);
  if (tov::IsListed(listed)) return {};
  // Tested before the general wording, which would otherwise blame the comma that reordering puts
  // in front of a one-word name.
  if (listed.starts_with(", ")) return "it is one word";
  return "it is listed as \"" + ShownText(listed) + "\", which begins with " +
         ByteDescription(listed.front());
}

// Numbers start at 1, and record_bytes is at most 128 bytes long; fewer mean the short record at
// the end of the file.
std::vector<Finding> UserFileChecker::CheckRecord(std::uint64_t number,
                                                  std::string_view record_bytes) {
  std::vector<Finding> findings;
  RecordChecker checker(findings, first_with_name_);
  const std::size_t present = record_bytes.size();
  std::string_view record = record_bytes;
  std::string padded;
  if (present < kLength) {
    // The file length follows from the position: record 3 with 44 bytes present gives 2 x 128 + 44
    // = 300.
    checker.CheckShort(number, present, (number - 1) * kLength + present);
    padded = record_bytes;
    padded.resize(kLength, '\0');
    // The view now points into padded, which therefore has to live as long as the field views
    // taken below.
    record = padded;
  }
  const std::string_view name_field = record.substr(kName.offset, kName.width);
  // Judged by the length before padding, since the padded record always looks whole.
  checker.CheckName(number, name_field, present == kLength);
  const std::string_view city_field = record.substr(kCity.offset, kCity.width);
  checker.CheckReplacedBytes(number, "name", name_field);
  checker.CheckReplacedBytes(number, "city", city_field);
  checker.CheckUtf8Look(number, "name", name_field);
  checker.CheckUtf8Look(number, "city", city_field);
  return findings;
}

std::vector<Finding> CheckUserFile(std::string_view user_file) {
  UserFileChecker checker;
  std::vector<Finding> findings;
  // substr cuts the last piece at the end of the file: 300 bytes give pieces of 128, 128 and 44.
  // An empty file gives no records and no findings.
  for (std::size_t offset = 0, number = 1; offset < user_file.size(); offset += kLength, ++number) {
    for (Finding& finding : checker.CheckRecord(number, user_file.substr(offset, kLength))) {
      findings.push_back(std::move(finding));
    }
  }
  return findings;
}

}  // namespace bbs::userfile
