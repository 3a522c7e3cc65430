// The sort of the work file through the command interpreter, and the load of
// the sorted work file tmpuser2 into the name and city lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bbs {
class CommandInterpreter;
class Files;
}  // namespace bbs

namespace bbs::tov {

inline constexpr std::string_view kSortedWorkFileName = "tmpuser2";
inline constexpr std::string_view kSortCommand = "sort <tmpuser >tmpuser2";
inline constexpr int kSortedWorkFileNumber = 1;
// List positions are 16-bit: at most this many entries.
inline constexpr std::size_t kMaxListedEntries = 32767;

// The kept entries in sorted order; the listed count is names.size().
struct UserList {
  std::vector<std::string> names;
  std::vector<std::string> cities;
};

// Preparing the lists: the record count must round to a 16-bit whole number
// (raises 6 from 32,767.5 on). The lists start empty and grow as loaded.
void CheckListCapacity(float record_count);

// Runs "sort <tmpuser >tmpuser2"; what the command does is not examined.
void SortWorkFile(CommandInterpreter& interpreter);

// Whether a listed name reaches the bulletin: not empty and its first byte
// has code 65 ("A") or above. One-word names (", WORD") are dropped.
bool IsListed(std::string_view name);

// Reads the sorted work file, name and city field by field, keeping the
// listed entries; closes all files. Raises 53 when it is missing, 62 when it
// is empty, 6 for an entry beyond position 32,767.
UserList LoadSortedWorkFile(Files& files);

}  // namespace bbs::tov
