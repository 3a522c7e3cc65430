#include "morvane/name_index.h"

#include <cstring>

#include "common/files.h"

namespace bbs::morvane {
namespace {

// A name field's 31 bytes as four 8-byte words, the last overlapping the
// third by a byte: the hash and the comparison read the field this way.
constexpr std::size_t kWordsOfAName[] = {0, 8, 16, 23};

// Eight bytes from `at`, the first byte lowest on every host, so that a name
// hashes alike everywhere (compilers make this one load where the host is
// low byte first).
std::uint64_t WordAt(const char* name, std::size_t at) {
  const auto byte = [bytes = name + at](int n) -> std::uint64_t {
    return static_cast<unsigned char>(bytes[n]);
  };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24 | byte(4) << 32 | byte(5) << 40 |
         byte(6) << 48 | byte(7) << 56;
}

// A name field's hash, made for the fixed 31 bytes, since every record's
// field is hashed: each word folded in by a multiply, whose high half is folded back. A last
// multiply and fold spread the last word's high bytes too, so that the low
// bits, which choose the slot, depend on every byte: names that differ only
// in their last bytes do not crowd together.
std::uint64_t HashOf(const char* name) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
  std::uint64_t hash = 0;
  for (std::size_t at : kWordsOfAName) {
    hash = (hash ^ WordAt(name, at)) * kMultiplier;
    hash ^= hash >> 32;
  }
  hash *= kMultiplier;
  return hash ^ hash >> 32;
}

// Whether two name fields are the same, word by word: cheaper than a call to
// compare so few bytes.
bool SameName(const char* a, const char* b) {
  for (std::size_t at : kWordsOfAName) {
    if (WordAt(a, at) != WordAt(b, at)) return false;
  }
  return true;
}

}  // namespace

NameIndex::NameIndex(Files& files, int number, std::int32_t whole_records, Batch batch)
    : files_(files),
      number_(number),
      whole_records_(whole_records > 0 ? whole_records : 0),
      batch_(batch) {}

std::int32_t NameIndex::FirstRecordWith(std::string_view name) {
  if (name.size() != kNameWidth) return 0;
  if (batch_ == Batch::kOneEntry) return SearchDirectly(name);
  if (slots_.empty()) Prepare();
  const std::uint32_t slot = SlotOf(name);
  return slot != 0 ? entries_[slot - 1].record : ReadOnUntil(name);
}

std::int32_t NameIndex::SearchDirectly(std::string_view name) {
  for (std::int32_t record = 1; record <= whole_records_; ++record) {
    if (SameName(files_.RecordRead(number_, record).data(), name.data())) return record;
  }
  return 0;
}

void NameIndex::Prepare() {
  const auto records = static_cast<std::size_t>(whole_records_);
  // Room for every record's name, so that the entries never move; only the
  // part that the entries fill is ever touched.
  entries_.reserve(records);
  std::size_t slot_count = 16;
  while (slot_count < 2 * records) slot_count *= 2;
  slots_.assign(slot_count, 0);
}

std::int32_t NameIndex::ReadOnUntil(std::string_view name) {
  while (records_read_ < whole_records_) {
    const std::int32_t record = ++records_read_;
    const std::string_view field = files_.RecordRead(number_, record).substr(0, kNameWidth);
    // A name already held keeps its lower record number.
    std::uint32_t& slot = SlotOf(field);
    if (slot != 0) continue;
    Entry& entry = entries_.emplace_back();
    entry.record = record;
    std::memcpy(entry.name.data(), field.data(), kNameWidth);
    slot = static_cast<std::uint32_t>(entries_.size());
    if (SameName(field.data(), name.data())) return record;
  }
  return 0;
}

std::uint32_t& NameIndex::SlotOf(std::string_view name) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t index = HashOf(name.data()) & mask;; index = (index + 1) & mask) {
    std::uint32_t& slot = slots_[index];
    if (slot == 0) return slot;
    const Entry& entry = entries_[slot - 1];
    if (SameName(entry.name.data(), name.data())) return slot;
  }
}

}  // namespace bbs::morvane
