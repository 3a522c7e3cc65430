// What tov prints for --help and --version (tov/arguments.h reads the
// command line that asks for them).
#pragma once

#include <string>
#include <string_view>

namespace bbs::tov {

inline constexpr std::string_view kVersionLine = "tov 3.2";

// The version line and the project's lines (common/version.h), line ends
// included.
std::string VersionText();

// The usage text, line ends included.
std::string_view UsageText();

}  // namespace bbs::tov
