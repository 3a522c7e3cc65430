// What `userfile list` shows of a user file: a heading, then one line per
// record with its number, name, security level and city, the texts in UTF-8
// as shown_text.h shows a field. A short last record is shown with its
// missing bytes as zero bytes, and marked.
//
//   RECORD  NAME                            SECURITY  CITY
//        1  CAROL ADAMS                           20  ALDERGROVE, KS
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bbs::userfile {

std::string ListingHeading();
// The line of record `number` (from 1), whose bytes in the file are `record`:
// 128, or fewer for a short last record.
std::string ListingLine(std::uint64_t number, std::string_view record);
// The heading and every record's line of a whole user file.
std::string ListUserFile(std::string_view user_file);

}  // namespace bbs::userfile
