// The name and city lists the bulletin is written from: the listed entries of
// the sorted work file, in its order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bbs::tov {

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

}  // namespace bbs::tov
