#include "tov/sort_and_load.h"

#include <algorithm>

#include "common/command_run.h"
#include "common/error.h"
#include "common/files.h"
#include "common/numbers.h"

namespace bbs::tov {
namespace {

// A reservation for the list's texts: the sorted file's length, which holds
// them and their quotes, up to what the largest user file gives.
constexpr std::size_t kMostReservedBytes = 4 * 1024 * 1024;

}  // namespace

UserList::UserList(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
  for (const auto& [name, city] : entries) Add(name, city);
}

void UserList::Add(std::string_view name, std::string_view city) {
  texts_.append(name);
  ends_.push_back(static_cast<std::uint32_t>(texts_.size()));
  texts_.append(city);
  ends_.push_back(static_cast<std::uint32_t>(texts_.size()));
}

std::string_view UserList::Text(std::size_t slot) const {
  const std::uint32_t begin = slot == 0 ? 0 : ends_[slot - 1];
  return std::string_view(texts_).substr(begin, ends_[slot] - begin);
}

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
      if (list.size() >= kMaxListedEntries) Raise(ErrorNumber::kOverflow, Operation::kNumber);
      list.Add(name, city);
    }
  } while (!files.AtEnd(kSortedWorkFileNumber));
  files.CloseAll();
  return list;
}

}  // namespace bbs::tov
