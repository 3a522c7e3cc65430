#pragma once

#include "common/error.h"
#include "common/platform.h"

namespace bbs::morvane {

// One whole run of the city updater in the working directory; the error trap
// is inside.
ExitStatus Run(Platform& platform);

}  // namespace bbs::morvane
