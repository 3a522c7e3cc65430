/*
 * Turns user records into lines of text, a heading first: ListUserFile does so for a whole file,
 * and a caller that reads in pieces can call ListingHeading once and ListingLine for each record.
 */
#include "examples/userfile/user_listing.h"

#include <cstdio>

#include "common/text.h"
#include "common/user_record.h"
#include "examples/userfile/shown_text.h"

namespace bbs::userfile {
namespace {

using user_record::kCity;
using user_record::kLength;
using user_record::kName;
using user_record::kSecurity;

// The text followed by blanks up to `width` columns.
std::string PaddedTo(std::string text, std::size_t width) {
  // Counts columns, not bytes: "Ü" takes two bytes in UTF-8 but one column. A text as wide or
  // wider is left uncut.
  const std::size_t used = ShownWidth(text);
  if (used < width) text.append(width - used, ' ');
  return text;
}

}  // namespace

std::string ListingHeading() {
  char heading[80];
  std::snprintf(heading, sizeof heading, "%6s  %-31s %8s  %s\n", "RECORD", "NAME", "SECURITY",
                "CITY");
  return heading;
}

std::string ListingLine(std::uint64_t number, std::string_view record_bytes) {
  std::string record(record_bytes);
  const std::size_t present = record.size();
  // Must come before the fields are taken: substr throws when a field starts past the end. The
  // true length is kept in `present` for the mark.
  record.resize(kLength, '\0');
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "%6llu  ", static_cast<unsigned long long>(number));
  std::string line = numbers;
  line += PaddedTo(ShownField(record.substr(kName.offset, kName.width)), kName.width);
  std::snprintf(numbers, sizeof numbers, " %8d  ",
                TwoByteInteger(record.substr(kSecurity.offset, kSecurity.width)));
  line += numbers;
  line += ShownField(record.substr(kCity.offset, kCity.width));
  if (present < kLength) line += "  (short record: " + std::to_string(present) + " bytes)";
  return line + "\n";
}

std::string ListUserFile(std::string_view user_file) {
  std::string listing = ListingHeading();
  for (std::size_t offset = 0, number = 1; offset < user_file.size(); offset += kLength, ++number) {
    listing += ListingLine(number, user_file.substr(offset, kLength));
  }
  return listing;
}

}  // namespace bbs::userfile
