#include "tov/sort_and_load.h"

#include <cstdint>
#include <memory>
#include <string>

#include "common/command_run.h"
#include "common/error.h"
#include "common/file_system.h"
#include "common/numbers.h"
#include "common/reading_rules.h"
#include "tov/file_plan.h"
#include "tov/work_file.h"

namespace bbs::tov {
namespace {

// The entries read, listed or not.
std::size_t LoadEntries(WorkFileReader& in, UserList& list) {
  std::size_t entries = 0;
  while (!in.AtEnd()) {
    const WorkFileReader::Entry entry = in.Next();
    ++entries;
    if (!IsListed(entry.name)) continue;
    if (list.size() >= kMaxListedEntries) Raise(ErrorNumber::kOverflow, kSortedWorkFileName);
    list.Add(entry);
  }
  return entries;
}

// A sorted file that is not what the scan wrote ends the run.
void CheckComplete(bool complete) {
  if (!complete) Raise(ErrorNumber::kInputPastEndOfFile, kSortedWorkFileName);
}

bool EndsTheRun(const Failure& sort_failure) {
  const ErrorNumber number = sort_failure.number();
  return number == ErrorNumber::kDiskFull || number == ErrorNumber::kFileAlreadyOpen;
}

// The last line of held bytes ends with its line end (an end-of-file mark
// may follow).
bool LastLineWhole(std::string_view bytes) {
  const std::size_t mark = bytes.find(kEndOfFileMark);
  if (mark != std::string_view::npos) bytes = bytes.substr(0, mark);
  return bytes.empty() || bytes.back() == '\n';
}

}  // namespace

void CheckListCapacity(float record_count, std::string_view user_file) {
  try {
    RoundToInteger(record_count);
  } catch (Failure& failure) {
    failure = Failure(failure.number(), std::string(user_file));
    failure.Explain("more records than the lists hold (32,767)");
    throw;
  }
}

void SortWorkFile(CommandInterpreter& interpreter) {
  RunCommand(interpreter, kSortCommand);
  const std::optional<Failure> failure = interpreter.LastFailure();
  if (failure && EndsTheRun(*failure)) throw *failure;
}

bool IsListed(std::string_view name) {
  return !name.empty() && static_cast<unsigned char>(name.front()) >= 'A';
}

UserList LoadSortedWorkFile(FileSystem& file_system, std::size_t scan_lines) {
  const std::string name(kSortedWorkFileName);
  std::unique_ptr<SystemFile> file = file_system.OpenMadeFile(name);
  // The scan's lines are far fewer bytes than a list keeps.
  CheckComplete(file->Size() <= UserList::kMostKeptBytes);
  UserList list(file->ReadWhole());
  // Room for the most entries a list takes, so that it never grows; only
  // the part used is ever touched.
  list.Reserve(kMaxListedEntries);
  WorkFileReader in(list.bytes(), name);
  const bool whole = LastLineWhole(list.bytes());
  CheckComplete(LoadEntries(in, list) == scan_lines && whole);
  return list;
}

}  // namespace bbs::tov
