// Who tells on standard error how a city update ended.
#pragma once

namespace bbs::morvane {

// Whether a run tells on standard error how it ended, when its console is not
// a terminal (a run), or leaves that to its caller (a dry run, which prints
// the log lines instead).
enum class Notices { kOnStandardError, kNone };

}  // namespace bbs::morvane
