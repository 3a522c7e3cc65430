// The name and city lists the bulletin is written from: the listed entries of
// the sorted work file, in its order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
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
// (0-based) is a listed name and its city.
//
// The texts are not copied where they can be seen in place: the list keeps
// the bytes of the sorted work file and notes where each text lies in them,
// so that loading takes next to no memory (a first touch of fresh memory is
// what a large copy would cost most). Texts that are not in those bytes as
// they read are copied, into one block of the list's own.
class UserList {
 public:
  // The most bytes a list keeps: its entries note places in 32 bits.
  static constexpr std::uint64_t kMostKeptBytes = std::numeric_limits<std::uint32_t>::max();

  UserList() = default;
  // The entries given as pairs of a name and a city, copied.
  UserList(std::initializer_list<std::pair<std::string_view, std::string_view>> entries);
  // A list that keeps `bytes` (at most kMostKeptBytes), for AddInPlace.
  explicit UserList(std::unique_ptr<FileBytes> bytes)
      : kept_(std::move(bytes)), kept_bytes_(kept_->bytes()) {}

  // The bytes the list keeps (none for a list without them).
  std::string_view bytes() const { return kept_bytes_; }

  // Room for `entries` entries, so that loading does not grow the list.
  void Reserve(std::size_t entries) { entries_.reserve(entries); }
  // Adds an entry whose texts lie in bytes(). A text holds at most 32,767 bytes.
  void AddInPlace(std::string_view name, std::string_view city) {
    entries_.push_back(
        {OffsetIn(bytes(), name), OffsetIn(bytes(), city), Length(name), Length(city), false});
  }
  // Adds an entry with copies of its texts.
  void Add(std::string_view name, std::string_view city);

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::string_view name(std::size_t index) const {
    const Entry& entry = entries_[index];
    return Store(entry).substr(entry.name, entry.name_length);
  }
  std::string_view city(std::size_t index) const {
    const Entry& entry = entries_[index];
    return Store(entry).substr(entry.city, entry.city_length);
  }

 private:
  // Where an entry's texts lie: in bytes() or, copied, in copies_.
  struct Entry {
    std::uint32_t name;
    std::uint32_t city;
    std::uint16_t name_length;
    std::uint16_t city_length;
    bool copied;
  };

  static std::uint32_t OffsetIn(std::string_view store, std::string_view text) {
    return static_cast<std::uint32_t>(text.data() - store.data());
  }
  static std::uint16_t Length(std::string_view text) {
    return static_cast<std::uint16_t>(text.size());
  }
  std::string_view Store(const Entry& entry) const {
    return entry.copied ? std::string_view(copies_) : bytes();
  }

  std::unique_ptr<FileBytes> kept_;
  std::string_view kept_bytes_;  // kept_->bytes(), asked for once
  std::string copies_;  // at most 32,767 entries of two texts of 32,767 bytes: within 32 bits
  std::vector<Entry> entries_;
};

}  // namespace bbs::tov
