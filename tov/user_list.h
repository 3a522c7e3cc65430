// The name and city lists the bulletin is written from: the listed entries of
// the sorted work file, in its order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/file_system.h"
#include "tov/work_file.h"

namespace bbs::tov {

// List positions are 16-bit: at most this many entries.
inline constexpr std::size_t kMaxListedEntries = 32767;

// The kept entries in sorted order; the listed count is size(). Entry k
// (0-based) is a listed name and its city.
//
// The texts are not copied where they can be seen in place: the list keeps
// the bytes of the sorted work file and notes where each entry lies in them,
// so that loading takes next to no memory (a first touch of fresh memory is
// what a large copy would cost most). Texts that are not in those bytes as
// they read are copied, into one block of the list's own. In both places an
// entry lies as a work line holds it (tov/work_file.h), its city at CityPlace
// of its name; an entry so takes 8 bytes.
class UserList {
 public:
  // The most bytes a list keeps: its places, in the kept bytes and then in
  // the copies (at most 32,767 entries of two texts of 32,767 bytes), are
  // counted in 32 bits.
  static constexpr std::uint64_t kMostKeptBytes = std::uint64_t{1} << 31;

  UserList() = default;
  // The entries given as pairs of a name and a city, copied.
  UserList(std::initializer_list<std::pair<std::string_view, std::string_view>> entries);
  // A list that keeps `bytes` (at most kMostKeptBytes), for the entries
  // seen in place in them.
  explicit UserList(std::unique_ptr<FileBytes> bytes)
      : kept_(std::move(bytes)), kept_bytes_(kept_->bytes()) {}

  // The bytes the list keeps (none for a list without them).
  std::string_view bytes() const { return kept_bytes_; }

  // Room for `entries` entries, so that loading does not grow the list.
  void Reserve(std::size_t entries) { entries_.reserve(entries); }
  // Adds an entry with copies of its texts. A text holds at most 32,767
  // bytes.
  void Add(std::string_view name, std::string_view city);
  // Adds an entry of the sorted work file: one seen in place must lie in
  // bytes(), any other is copied.
  void Add(const WorkFileReader::Entry& entry);

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::string_view name(std::size_t index) const {
    const Entry& entry = entries_[index];
    return Place(entry.name, entry.name_length);
  }
  std::string_view city(std::size_t index) const {
    const Entry& entry = entries_[index];
    return Place(CityPlace(entry.name, entry.name_length), entry.city_length);
  }

 private:
  // Where an entry lies: its name's place (through the kept bytes, then the
  // copies) and the lengths of its texts.
  struct Entry {
    std::uint32_t name;
    std::uint16_t name_length;
    std::uint16_t city_length;
  };

  static std::uint16_t Length(std::string_view text) {
    return static_cast<std::uint16_t>(text.size());
  }
  std::string_view Place(std::size_t at, std::size_t length) const {
    if (at < kept_bytes_.size()) return kept_bytes_.substr(at, length);
    return std::string_view(copies_).substr(at - kept_bytes_.size(), length);
  }

  std::unique_ptr<FileBytes> kept_;
  std::string_view kept_bytes_;  // kept_->bytes(), asked for once
  std::string copies_;
  std::vector<Entry> entries_;
};

}  // namespace bbs::tov
