#include "tov/file_roles.h"

#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "common/error.h"
#include "common/file_system.h"
#include "common/run_trapped.h"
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

// A work file's own path: its name is never followed, since the run removes
// whatever stands there and creates the file anew.
std::string WorkFilePath(FileSystem& file_system, std::string_view work_file) {
  return (std::filesystem::path(file_system.LeadsTo(".")) / work_file).lexically_normal().string();
}

void CheckIsNoWorkFile(FileSystem& file_system, const std::string& file) {
  const std::string path = file_system.LeadsTo(file);
  for (std::string_view work_file : {kWorkFileName, kSortedWorkFileName}) {
    if (path == WorkFilePath(file_system, work_file)) Raise(ErrorNumber::kFileAlreadyOpen, file);
  }
}

[[noreturn]] void EndWithFatalReport(const std::string& file) {
  throw FailureInTrap{Failure(ErrorNumber::kFileAlreadyOpen, file)};
}

}  // namespace

void CheckLogIsNotTheParameterFile(FileSystem& file_system) {
  const std::string log(kLogFileName);
  if (NameTheSameFile(file_system, log, std::string(kParameterFileName))) EndWithFatalReport(log);
}

void CheckLogIsNotTheUserFile(FileSystem& file_system, const std::string& user_file) {
  if (NameTheSameFile(file_system, user_file, std::string(kLogFileName))) {
    EndWithFatalReport(user_file);
  }
}

void CheckNoneIsAWorkFile(FileSystem& file_system, const std::string& user_file,
                          const std::string& bulletin_file) {
  CheckIsNoWorkFile(file_system, user_file);
  CheckIsNoWorkFile(file_system, bulletin_file);
}

void CheckEachFileHasOneRole(FileSystem& file_system, const std::string& user_file,
                             const std::string& bulletin_file) {
  CheckIsNoneOf(file_system, user_file, {kLogFileName, kWorkFileName, kSortedWorkFileName});
  CheckIsNoneOf(file_system, bulletin_file,
                {user_file, kParameterFileName, kLogFileName, kWorkFileName, kSortedWorkFileName});
}

}  // namespace bbs::tov
