// A file name as a line of standard error shows it: as it stands when every
// byte is printable ASCII and it neither begins nor ends with a blank, else
// in single quotes with each byte outside printable ASCII as \xNN, so that
// the operator sees where the name begins and ends. A name is never trimmed.
//   ShownName("USERS") == "USERS"
//   ShownName("USERS ") == "'USERS '"
//   ShownName("\xEF\xBB\xBFUSERS") == "'\\xEF\\xBB\\xBFUSERS'"
#pragma once

#include <string>
#include <string_view>

namespace bbs {

std::string ShownName(std::string_view name);

}  // namespace bbs
