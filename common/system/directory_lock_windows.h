// The lock file of a Windows run (directory_lock_windows.cc).
#pragma once

#include <string>

namespace bbs {

// Why no run can open bbs.lock, from the attributes of what stands at its
// name (INVALID_FILE_ATTRIBUTES: nothing) once an open was denied: "bbs.lock
// is a folder", "bbs.lock is read-only"; empty for a file that another run
// holds or has just closed, its deletion still pending.
std::string UnopenableLockFile(unsigned long attributes);

}  // namespace bbs
