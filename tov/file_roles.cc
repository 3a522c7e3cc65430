#include "tov/file_roles.h"

#include <initializer_list>
#include <string_view>

#include "common/error.h"
#include "common/file_system.h"
#include "tov/file_plan.h"

namespace bbs::tov {
namespace {

// Raises 55 for `file` when it is one of `others`.
void CheckIsNoneOf(FileSystem& file_system, const std::string& file,
                   std::initializer_list<std::string_view> others) {
  for (std::string_view other : others) {
    if (NameTheSameFile(file_system, file, std::string(other))) {
      Raise(ErrorNumber::kFileAlreadyOpen, file);
    }
  }
}

}  // namespace

void CheckEachFileHasOneRole(FileSystem& file_system, const std::string& user_file,
                             const std::string& bulletin_file) {
  CheckIsNoneOf(file_system, user_file, {kLogFileName, kWorkFileName, kSortedWorkFileName});
  CheckIsNoneOf(file_system, bulletin_file,
                {user_file, kParameterFileName, kLogFileName, kWorkFileName, kSortedWorkFileName});
}

}  // namespace bbs::tov
