// The two requests the command line may make instead of a run. Every other
// argument is ignored.
#pragma once

#include <optional>
#include <string>

namespace bbs::morvane {

inline constexpr std::string_view kVersionLine = "morvane 1.3\n";

// The usage text for "--help", "-h" or "/?", the version line for
// "--version", when that is the one argument; nothing for a run.
std::optional<std::string> InformationRequested(int argc, const char* const* argv);

std::string UsageText();

}  // namespace bbs::morvane
