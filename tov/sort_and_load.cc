#include "tov/sort_and_load.h"

#include "common/command_run.h"
#include "common/error.h"
#include "common/files.h"
#include "common/numbers.h"

namespace bbs::tov {

void CheckListCapacity(float record_count) { RoundToInteger(record_count); }

void SortWorkFile(CommandInterpreter& interpreter) { RunCommand(interpreter, kSortCommand); }

bool IsListed(std::string_view name) {
  return !name.empty() && static_cast<unsigned char>(name.front()) >= 'A';
}

UserList LoadSortedWorkFile(Files& files) {
  UserList list;
  files.OpenInput(kSortedWorkFileName, kSortedWorkFileNumber);
  do {
    std::string name = files.ReadField(kSortedWorkFileNumber);
    std::string city = files.ReadField(kSortedWorkFileNumber);
    if (IsListed(name)) {
      if (list.names.size() >= kMaxListedEntries) Raise(ErrorNumber::kOverflow, Operation::kNumber);
      list.names.push_back(std::move(name));
      list.cities.push_back(std::move(city));
    }
  } while (!files.AtEnd(kSortedWorkFileNumber));
  files.CloseAll();
  return list;
}

}  // namespace bbs::tov
