#include "tov/file_roles.h"

#include <initializer_list>
#include <string_view>

#include "common/error.h"
#include "common/file_system.h"
#include "common/shown_name.h"
#include "tov/file_plan.h"

namespace bbs::tov {
namespace {

// A file of the run and the role it has: "the user file USERS".
struct RoleFile {
  std::string_view role;
  std::string name;

  std::string Told() const { return "the " + std::string(role) + " " + ShownName(name); }
};

// Raises 55 for `file` when it is one of `others`, naming both roles.
void CheckIsNoneOf(FileSystem& file_system, const RoleFile& file,
                   std::initializer_list<RoleFile> others) {
  for (const RoleFile& other : others) {
    if (NameTheSameFile(file_system, file.name, other.name)) {
      RaiseExplained(ErrorNumber::kFileAlreadyOpen, file.Told() + " is " + other.Told());
    }
  }
}

}  // namespace

void CheckEachFileHasOneRole(FileSystem& file_system, const std::string& user_file,
                             const std::string& bulletin_file) {
  const RoleFile user{"user file", user_file};
  const RoleFile log{"log", std::string(kLogFileName)};
  const RoleFile work{"work file", std::string(kWorkFileName)};
  const RoleFile sorted{"sorted work file", std::string(kSortedWorkFileName)};
  CheckIsNoneOf(file_system, user, {log, work, sorted});
  CheckIsNoneOf(file_system, {"bulletin", bulletin_file},
                {user, {"parameter file", std::string(kParameterFileName)}, log, work, sorted});
}

}  // namespace bbs::tov
