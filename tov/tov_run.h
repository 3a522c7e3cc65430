#pragma once

#include <string_view>

#include "common/error.h"
#include "common/platform.h"

namespace bbs::tov {

// One whole run of the bulletin generator in the working directory, from the
// banner to its end; the error trap is inside. `command_line` is the
// command-line text.
ExitStatus Run(Platform& platform, std::string_view command_line);

}  // namespace bbs::tov
