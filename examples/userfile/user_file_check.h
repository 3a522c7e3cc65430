// What `userfile check` tells an operator about a user file: the records
// that tov and morvane treat otherwise than one might expect.
//
// - A length that is not a multiple of 128: the last record is short; tov
//   reads its missing bytes as zero bytes and morvane never reads it.
// - A name that morvane can never match. morvane upper-cases each name of
//   morvane.dat, pads it to 31 bytes and compares it with the whole name
//   field, and the field-reading rule it reads them by drops zero bytes and
//   stops at byte 26; so a name holding a-z, a zero byte or byte 26 never
//   matches. Nor does one that no field of morvane.dat can spell: a double
//   quote can only stand in an unquoted field, which cannot hold a comma or
//   a line end, nor begin with a blank, a tab or a double quote.
// - A name that the bulletin leaves out whatever the security levels of
//   tov.prm: one that does not begin with a byte of code 65 ("A") or above,
//   and one whose listed text (after the name reorder, as the work file
//   brings it back) does not either: a one-word name (", WORD"), or one whose
//   second word begins with a blank, a digit or punctuation.
// - A name or city holding a byte that the programs replace: tov lists a
//   double quote as an apostrophe and a carriage return, line feed or byte 26
//   as a blank; morvane logs byte 26 as a blank.
// - A name or city whose bytes look like UTF-8 (common/code_page_437.h):
//   stored without conversion, by a morvane before it converted morvane.dat
//   or by another program; the programs show such bytes as code page 437
//   ("Z├╝RICH" for the UTF-8 of "ZüRICH").
// - A name held by more than one of the records morvane reads: morvane only
//   ever updates the first of them.
//
// Names of blanks and zero bytes only are unused records, left alone. Which
// records are SYSOP or low-security records depends on tov.prm, which the
// check does not read; they are not reported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bbs::userfile {

struct Finding {
  std::uint64_t record = 0;  // from 1
  std::string text;          // what it is, beginning "record N: "
};

// Checks a user file one record at a time, in order; it keeps the names met
// (once each), for the names that two records hold.
class UserFileChecker {
 public:
  // The findings of record `number` (from 1), whose bytes in the file are
  // `record`: 128, or fewer for a short last record; in the order above.
  std::vector<Finding> CheckRecord(std::uint64_t number, std::string_view record);

 private:
  std::unordered_map<std::string, std::uint64_t> first_with_name_;
};

// The findings of a whole user file in record order.
std::vector<Finding> CheckUserFile(std::string_view user_file);

// Why morvane never matches the 31-byte name field, one reason each; none
// when a line of morvane.dat can match it.
std::vector<std::string> ReasonsMorvaneNeverMatches(std::string_view name_field);

// Why the bulletin leaves the name field out whatever the security levels;
// empty when it lists the name of an active user.
std::string ReasonLeftOutOfBulletin(std::string_view name_field);

}  // namespace bbs::userfile
