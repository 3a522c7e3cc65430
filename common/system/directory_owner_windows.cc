// Who owns the working directory, for a run by root (WorkingDirectoryOwnerNotRoot
// in process_platform.h): Windows has no root whose files others cannot write.
#include <string>

#include "common/system/process_platform.h"

namespace bbs {

std::string WorkingDirectoryOwnerNotRoot() { return {}; }

}  // namespace bbs
