#pragma once

#include <string>
#include <string_view>

#include "common/error.h"
#include "common/platform.h"

namespace bbs::tov {

// A run that writes its files, or a dry run, whose file system keeps every
// write in memory (tov/dry_run.h): what it tells of a file it creates then
// says what the run does.
enum class RunKind { kWritten, kDry };

// How a run ended: its status, and the bulletin file it wrote, named as
// tov.prm names it (empty when it wrote none).
struct RunEnd {
  ExitStatus status;
  std::string bulletin;
};

// One whole run of the bulletin generator in the working directory, from the
// banner to its end; the error trap is inside. `command_line` is the
// command-line text.
RunEnd Run(Platform& platform, std::string_view command_line, RunKind kind = RunKind::kWritten);

}  // namespace bbs::tov
