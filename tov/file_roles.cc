/*
 * Finds clashes between the names of a run's files, and ends each with error 55 and a text that
 * names both roles. The two log checks wrap the failure in FailureInTrap, since the general error
 * path would write to the log; the others raise it plainly. Work files are compared in two ways:
 * by path in CheckIsNoWorkFile, and through NameTheSameFile in CheckEachFileHasOneRole.
 */
#include "tov/file_roles.h"

#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "common/error.h"
#include "common/file_system.h"
#include "common/run_trapped.h"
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
void CheckIsNoneOf(LookedUpNames& names, const RoleFile& file,
                   std::initializer_list<RoleFile> others) {
  // The first match raises, so the order of the list decides which clash is told when a file
  // matches several.
  for (const RoleFile& other : others) {
    if (names.NameTheSameFile(file.name, other.name)) {
      RaiseExplained(ErrorNumber::kFileAlreadyOpen, file.Told() + " is " + other.Told());
    }
  }
}

// A work file's own path: its name is never followed, since the run removes
// whatever stands there and creates the file anew.
std::string WorkFilePath(LookedUpNames& names, std::string_view work_file) {
  // Only the directory is resolved, and the work file's name is joined to it as it stands: in a
  // directory /board the result is /board/tmpuser, even where tmpuser is a link to another place.
  return (std::filesystem::path(names.LeadsTo(".")) / work_file).lexically_normal().string();
}

void CheckIsNoWorkFile(LookedUpNames& names, std::string_view role, const std::string& file) {
  // Links are followed for the given file but not for the work file: a USERS that links to tmpuser
  // is refused, while a tmpuser that links to USERS passes here.
  const std::string path = names.LeadsTo(file);
  for (const auto& [work_file, work_role] : {std::pair{kWorkFileName, "work file"},
                                             std::pair{kSortedWorkFileName, "sorted work file"}}) {
    if (path == WorkFilePath(names, work_file)) {
      RaiseExplained(ErrorNumber::kFileAlreadyOpen, "the " + std::string(role) + " " +
                                                        ShownName(file) + " is the " + work_role +
                                                        " " + std::string(work_file));
    }
  }
}

// The failure names the file as the screen's report shows it, and the clash.
[[noreturn]] void EndWithFatalReport(const std::string& file, const std::string& detail) {
  throw FailureInTrap{Failure(ErrorNumber::kFileAlreadyOpen, file).Explain(detail)};
}

}  // namespace

void CheckLogIsNotTheParameterFile(FileSystem& file_system) {
  const std::string log(kLogFileName);
  if (NameTheSameFile(file_system, log, std::string(kParameterFileName))) {
    EndWithFatalReport(
        log, "the log " + log + " is the parameter file " + std::string(kParameterFileName));
  }
}

void CheckLogIsNotTheUserFile(FileSystem& file_system, const std::string& user_file) {
  if (NameTheSameFile(file_system, user_file, std::string(kLogFileName))) {
    EndWithFatalReport(user_file, "the user file " + ShownName(user_file) + " is the log " +
                                      std::string(kLogFileName));
  }
}

void CheckNoneIsAWorkFile(FileSystem& file_system, const std::string& user_file,
                          const std::string& bulletin_file) {
  LookedUpNames names(file_system);
  CheckIsNoWorkFile(names, "user file", user_file);
  CheckIsNoWorkFile(names, "bulletin", bulletin_file);
}

void CheckEachFileHasOneRole(FileSystem& file_system, const std::string& user_file,
                             const std::string& bulletin_file) {
  const RoleFile user{"user file", user_file};
  const RoleFile log{"log", std::string(kLogFileName)};
  const RoleFile work{"work file", std::string(kWorkFileName)};
  const RoleFile sorted{"sorted work file", std::string(kSortedWorkFileName)};
  LookedUpNames names(file_system);
  CheckIsNoneOf(names, user, {log, work, sorted});
  // The bulletin is compared with the user file here, so the check above leaves that pair out. The
  // user file leads the list and is therefore the role told if several match.
  CheckIsNoneOf(names, {"bulletin", bulletin_file},
                {user, {"parameter file", std::string(kParameterFileName)}, log, work, sorted});
}

}  // namespace bbs::tov
