#include "tov/sort_and_load.h"

#include <algorithm>

#include "common/command_run.h"
#include "common/error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "tov/file_plan.h"

namespace bbs::tov {
namespace {

// A reservation for the list's texts: the sorted file's length, which holds
// them and their quotes, up to what the largest user file gives.
constexpr std::size_t kMostReservedBytes = 4 * 1024 * 1024;

}  // namespace

void CheckListCapacity(float record_count) { RoundToInteger(record_count); }

void SortWorkFile(CommandInterpreter& interpreter) { RunCommand(interpreter, kSortCommand); }

bool IsListed(std::string_view name) {
  return !name.empty() && static_cast<unsigned char>(name.front()) >= 'A';
}

UserList LoadSortedWorkFile(Files& files, ActiveUsers scan_found) {
  UserList list;
  files.OpenInput(kSortedWorkFileName, kSortedWorkFileNumber);
  if (scan_found == ActiveUsers::kNoneFound && files.AtEnd(kSortedWorkFileNumber)) {
    files.CloseAll();
    return list;
  }
  list.Reserve(std::min<std::size_t>(
      static_cast<std::size_t>(files.FileLength(kSortedWorkFileNumber)), kMostReservedBytes));
  std::string name;  // reused for every entry
  std::string city;
  do {
    files.ReadField(kSortedWorkFileNumber, name);
    files.ReadField(kSortedWorkFileNumber, city);
    if (IsListed(name)) {
      if (list.size() >= kMaxListedEntries) Raise(ErrorNumber::kOverflow);
      list.Add(name, city);
    }
  } while (!files.AtEnd(kSortedWorkFileNumber));
  files.CloseAll();
  return list;
}

}  // namespace bbs::tov
