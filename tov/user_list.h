// The name and city lists the bulletin is written from: the listed entries of
// the sorted work file, in its order.
#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/file_system.h"

namespace bbs::tov {

// List positions are 16-bit: at most this many entries.
inline constexpr std::size_t kMaxListedEntries = 32767;

// The kept entries in sorted order; the listed count is size(). Entry k
// (0-based) is a listed name and its city. The texts are not copied where
// they can be seen in place: the list keeps the bytes of the sorted work file
// and views them, so that loading takes no memory per text (a first touch of
// fresh memory is what a large copy would cost most).
class UserList {
 public:
  UserList() = default;
  // The entries given as pairs of a name and a city, copied.
  UserList(std::initializer_list<std::pair<std::string_view, std::string_view>> entries);
  // A list that keeps `bytes`, for entries added with AddInPlace.
  explicit UserList(std::unique_ptr<FileBytes> bytes) : bytes_(std::move(bytes)) {}
  UserList(UserList&&) = default;
  UserList& operator=(UserList&&) = default;

  // The bytes the list keeps (none for a list without them).
  std::string_view bytes() const { return bytes_ ? bytes_->bytes() : std::string_view(); }

  // Room for `entries` entries, so that loading does not grow the list.
  void Reserve(std::size_t entries) { entries_.reserve(entries); }
  // Adds an entry whose texts lie in bytes(): they are viewed where they are.
  void AddInPlace(std::string_view name, std::string_view city) {
    entries_.push_back({name, city});
  }
  // Adds an entry with copies of its texts.
  void Add(std::string_view name, std::string_view city);

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::string_view name(std::size_t index) const { return entries_[index].name; }
  std::string_view city(std::size_t index) const { return entries_[index].city; }

 private:
  struct Entry {
    std::string_view name;
    std::string_view city;
  };

  std::unique_ptr<FileBytes> bytes_;
  // The copied texts. A deque keeps its elements where they are as it grows
  // (and when it is moved), so the views of them stay valid.
  std::deque<std::string> copies_;
  std::vector<Entry> entries_;
};

}  // namespace bbs::tov
