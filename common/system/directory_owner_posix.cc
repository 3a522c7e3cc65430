// Who owns the working directory, for a run by root (WorkingDirectoryOwnerNotRoot
// in process_platform.h) on POSIX systems.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/system/process_platform.h"

namespace bbs {

// A directory that cannot be looked at is passed over: the run tells its own
// failure when it uses it.
std::string WorkingDirectoryOwnerNotRoot() {
  if (geteuid() != 0) return {};
  struct stat directory {};
  if (stat(".", &directory) != 0 || directory.st_uid == 0) return {};
  if (const passwd* account = getpwuid(directory.st_uid); account != nullptr) {
    return account->pw_name;
  }
  return std::to_string(directory.st_uid);
}

}  // namespace bbs
