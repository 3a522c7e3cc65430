#pragma once

#include "common/error.h"
#include "common/platform.h"

namespace bbs::morvane {

// One whole run of the city updater in the working directory; the error trap
// is inside. Ends with kTrapped also when every entry was applied but
// morvane.dat could not be removed.
ExitStatus Run(Platform& platform);

}  // namespace bbs::morvane
