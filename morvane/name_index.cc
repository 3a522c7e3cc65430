#include "morvane/name_index.h"

#include <functional>

#include "common/files.h"
#include "common/user_record.h"

namespace bbs::morvane {
namespace {

constexpr std::size_t kNameWidth = user_record::kName.width;

// A name's hash: its low bits choose the first slot to look at, its high
// bits are the fingerprint kept in the slot.
std::size_t HashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

std::uint32_t FingerprintOf(std::size_t hash) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
}

}  // namespace

NameIndex::NameIndex(Files& files, int number, std::int32_t whole_records)
    : files_(files), number_(number), whole_records_(whole_records > 0 ? whole_records : 0) {}

std::int32_t NameIndex::FirstRecordWith(std::string_view name) {
  if (!built_) Build();
  if (name.size() != kNameWidth) return 0;
  return SlotOf(name, HashOf(name)).record;
}

void NameIndex::Build() {
  const auto records = static_cast<std::size_t>(whole_records_);
  names_.reserve(records * kNameWidth);
  std::size_t slot_count = 16;
  while (slot_count < 2 * records) slot_count *= 2;
  slots_.assign(slot_count, Slot{});
  for (std::int32_t record = 1; record <= whole_records_; ++record) {
    files_.RecordRead(number_, record);
    const std::string_view name = files_.Record(number_).substr(0, kNameWidth);
    names_.append(name);
    // A name already held keeps its lower record number.
    const std::size_t hash = HashOf(name);
    Slot& slot = SlotOf(name, hash);
    if (slot.record == 0) slot = {record, FingerprintOf(hash)};
  }
  built_ = true;
}

NameIndex::Slot& NameIndex::SlotOf(std::string_view name, std::size_t hash) {
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t fingerprint = FingerprintOf(hash);
  for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
    Slot& slot = slots_[index];
    if (slot.record == 0) return slot;
    if (slot.fingerprint == fingerprint && NameOf(slot.record) == name) return slot;
  }
}

std::string_view NameIndex::NameOf(std::int32_t record) const {
  return std::string_view(names_).substr(static_cast<std::size_t>(record - 1) * kNameWidth,
                                         kNameWidth);
}

}  // namespace bbs::morvane
