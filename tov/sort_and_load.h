// The sort of the work file through the command interpreter, and the load of
// the sorted work file tmpuser2 into the name and city lists.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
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

// The kept entries in sorted order; the listed count is size(). Entry k
// (0-based) is a listed name and its city; all the texts are held back to
// back in one block, so the lists cost no allocation per entry.
class UserList {
 public:
  UserList() = default;
  // The entries given as pairs of a name and a city.
  UserList(std::initializer_list<std::pair<std::string_view, std::string_view>> entries);

  // Room for texts of `bytes` bytes in all, so that loading does not copy.
  void Reserve(std::size_t bytes) { texts_.reserve(bytes); }
  void Add(std::string_view name, std::string_view city);

  std::size_t size() const { return ends_.size() / 2; }
  bool empty() const { return ends_.empty(); }
  std::string_view name(std::size_t index) const { return Text(2 * index); }
  std::string_view city(std::size_t index) const { return Text(2 * index + 1); }

 private:
  std::string_view Text(std::size_t slot) const;

  std::string texts_;
  // Where each name and each city ends in texts_, in entry order. At most
  // 32,767 entries of two texts of at most 32,767 bytes fit in 32 bits.
  std::vector<std::uint32_t> ends_;
};

// Preparing the lists: the record count must round to a 16-bit whole number
// (raises 6 from 32,767.5 on). The lists start empty and grow as loaded.
void CheckListCapacity(float record_count);

// Runs "sort <tmpuser >tmpuser2"; what the command does is not examined.
void SortWorkFile(CommandInterpreter& interpreter);

// Whether a listed name reaches the bulletin: not empty and its first byte
// has code 65 ("A") or above. One-word names (", WORD") are dropped.
bool IsListed(std::string_view name);

// What the scan found before the sort.
enum class ActiveUsers { kFound, kNoneFound };

// Reads the sorted work file, name and city field by field, keeping the
// listed entries; closes all files. Raises 53 when it is missing, 6 for an
// entry beyond position 32,767, and 62 when it is empty while the scan found
// active users (a sort that failed). When it found none, the empty file is
// the expected one and gives an empty list.
UserList LoadSortedWorkFile(Files& files, ActiveUsers scan_found);

}  // namespace bbs::tov
