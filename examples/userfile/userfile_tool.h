// The userfile command: builds a user file from a text table, lists one, and
// checks one for what an operator should know (see --help and userfile.1).
#pragma once

#include <span>
#include <string>

namespace bbs {
class FileSystem;
}

namespace bbs::userfile {

inline constexpr std::string_view kVersionLine = "userfile 1.0\n";

// Exit statuses. A check that finds something ends with 1, like a failure,
// and one that cannot read the file with 2, so that a script can tell them
// apart.
enum class ToolStatus {
  kOk = 0,
  kFailed = 1,
  kFindings = 1,
  kCannotCheck = 2,
  kUsage = 64,
};

struct ToolRun {
  ToolStatus status = ToolStatus::kOk;
  std::string out;  // for standard output
  std::string err;  // for standard error: lines beginning "userfile: "
};

// Runs the command line (the arguments after the program name). Nothing is
// written to a file when the command fails.
ToolRun RunUserfile(std::span<const std::string> arguments, FileSystem& file_system);

std::string HelpText();

}  // namespace bbs::userfile
