// The userfile command: builds a user file from a text table, lists one, and
// checks one for what an operator should know (see --help and userfile.1).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/standard_error.h"

namespace bbs {
class FileSystem;
}

namespace bbs::userfile {

// The name before the lines of standard error; there is no screen.
inline constexpr ProgramName kProgramName{"userfile", "userfile"};
inline constexpr std::string_view kVersionLine = "userfile 1.0";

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
  std::string err;  // for standard error: lines beginning "userfile: "
};

// Standard output, given a piece at a time as the command makes it (a
// listing or a check of a large file is never held whole); false when the
// piece could not be written, which ends the command with status 1.
using Output = std::function<bool(std::string_view)>;

// Runs the command line (the arguments after the program name). Nothing is
// written to a file when the command fails. list and check read the user
// file a piece of records at a time.
ToolRun RunUserfile(std::span<const std::string> arguments, FileSystem& file_system,
                    const Output& out);

std::string HelpText();
// The version line and the project's lines (common/version.h).
std::string VersionText();

}  // namespace bbs::userfile
