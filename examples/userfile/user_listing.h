// What `userfile list` shows of a user file: a heading, then one line per
// record with its number, name, security level and city, the texts in UTF-8
// as shown_text.h shows a field. A short last record is shown with its
// missing bytes as zero bytes, and marked.
//
//   RECORD  NAME                            SECURITY  CITY
//        1  CAROL ADAMS                           20  ALDERGROVE, KS
#pragma once

#include <string>
#include <string_view>

namespace bbs::userfile {

std::string ListUserFile(std::string_view user_file);

}  // namespace bbs::userfile
