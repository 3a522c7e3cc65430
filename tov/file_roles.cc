#include "tov/file_roles.h"

#include <string_view>

#include "common/error.h"
#include "common/file_system.h"
#include "tov/parameters.h"
#include "tov/sort_and_load.h"
#include "tov/tov_log.h"
#include "tov/user_scan.h"

namespace bbs::tov {

void CheckBulletinIsNoOtherFile(FileSystem& file_system, const std::string& user_file,
                                const std::string& bulletin_file) {
  const std::string other_files[] = {user_file, std::string(kParameterFileName),
                                     std::string(kLogFileName), std::string(kWorkFileName),
                                     std::string(kSortedWorkFileName)};
  for (const std::string& other : other_files) {
    if (NameTheSameFile(file_system, bulletin_file, other)) {
      Raise(ErrorNumber::kFileAlreadyOpen, Operation::kOpenOutput, bulletin_file);
    }
  }
}

}  // namespace bbs::tov
