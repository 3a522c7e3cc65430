#pragma once

#include "common/error.h"
#include "common/platform.h"

namespace bbs::morvane {

// Whether a run tells on standard error how it ended, when its console is not
// a terminal (a run), or leaves that to its caller (a dry run, which prints
// the log lines instead).
enum class Notices { kOnStandardError, kNone };

// One whole run of the city updater in the working directory; the error trap
// is inside. Ends with kTrapped also when every entry was applied but
// morvane.dat could not be removed.
ExitStatus Run(Platform& platform, Notices notices = Notices::kOnStandardError);

}  // namespace bbs::morvane
