// tov.prm as the end-to-end tests put it on a board: the defaults, the five
// lines tov writes itself when the file is missing, or the same naming
// another user file or bulletin.
#pragma once

#include <string>
#include <string_view>

namespace bbs::e2e {

inline std::string TovParameters(std::string_view user_file = "USERS",
                                 std::string_view bulletin = "BULLET7") {
  return std::string(user_file).append("\r\n").append(bulletin).append(
      "\r\nBBS User's Directory\r\n5\r\n10\r\n");
}

inline const std::string kDefaultTovParameters = TovParameters();

}  // namespace bbs::e2e
