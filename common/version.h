// What --version prints: the program's own line, then the lines every
// program of the project shares.
#pragma once

#include <string>
#include <string_view>

namespace bbs {

// `program_line` ("tov 3.2", no line end) and then the project's name and
// version, the copyright and the licence, each line with its line end:
//   tov 3.2
//   bbs-utilities 1.0.0
//   Copyright (c) 2026 The bbs-utilities developers
//   License MIT: see /usr/share/doc/bbs-utilities/copyright
std::string VersionText(std::string_view program_line);

}  // namespace bbs
