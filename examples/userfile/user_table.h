// The text table that `userfile build` turns into a user file: one user a
// line, three fields separated by "|":
//
//   name | security | city
//   CAROL ADAMS | 20 | ALDERGROVE, KS
//
// Blanks and tabs around a field are dropped. Empty lines and lines whose
// first other character is "#" are passed over. The table is UTF-8 (a byte
// order mark at its start is passed over); names and cities are stored in
// code page 437, at most 31 and 24 characters. The security level is a whole
// number from -32768 to 32767. Lines end with LF or CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bbs::userfile {

struct BuiltUserFile {
  std::string records;  // one 128-byte record per table line, in table order
  // One per line that is not a user: "TABLE:LINE: what is wrong", in line
  // order. The records are of no use when there is one.
  std::vector<std::string> problems;
};

BuiltUserFile BuildUserFile(std::string_view table, std::string_view table_name);

}  // namespace bbs::userfile
