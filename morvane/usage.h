// The command line: morvane takes no operands, only the options below.
#pragma once

#include <string>
#include <string_view>

namespace bbs::morvane {

inline constexpr std::string_view kVersionLine = "morvane 1.3";

enum class Action { kRun, kDryRun, kPrintHelp, kPrintVersion, kRefuse };

struct Request {
  Action action = Action::kRun;
  // kPrintHelp and kPrintVersion: the text for standard output; kRefuse: the
  // usage error line for standard error (without the program's name before
  // it and its line end).
  std::string text;
};

// "--help", "-h" or "/?" anywhere asks for the usage text, else "--version"
// for the version line; "--dry-run" or "-n" asks for a dry run. Any other
// argument is refused, naming it:
//   "unexpected argument 'foo'; see 'morvane --help'"
//   "unknown option '--quiet'; see 'morvane --help'"
Request ReadCommandLine(int argc, const char* const* argv);

std::string UsageText();
// The version line and the project's lines (common/version.h).
std::string VersionText();

}  // namespace bbs::morvane
