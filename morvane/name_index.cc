#include "morvane/name_index.h"

#include <functional>

#include "common/files.h"

namespace bbs::morvane {
namespace {

constexpr std::size_t kNameWidth = 31;

}  // namespace

NameIndex::NameIndex(Files& files, int number, std::int32_t whole_records)
    : files_(files), number_(number), whole_records_(whole_records > 0 ? whole_records : 0) {}

std::int32_t NameIndex::FirstRecordWith(std::string_view name) {
  if (!built_) Build();
  if (name.size() != kNameWidth) return 0;
  return slots_[SlotOf(name)];
}

void NameIndex::Build() {
  const auto records = static_cast<std::size_t>(whole_records_);
  names_.reserve(records * kNameWidth);
  std::size_t slot_count = 16;
  while (slot_count < 2 * records) slot_count *= 2;
  slots_.assign(slot_count, 0);
  for (std::int32_t record = 1; record <= whole_records_; ++record) {
    files_.RecordRead(number_, record);
    const std::string_view name = files_.Record(number_).substr(0, kNameWidth);
    names_.append(name);
    // A name already held keeps its lower record number.
    std::int32_t& slot = slots_[SlotOf(name)];
    if (slot == 0) slot = record;
  }
  built_ = true;
}

std::size_t NameIndex::SlotOf(std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = std::hash<std::string_view>{}(name)&mask;
  while (slots_[slot] != 0 && NameOf(slots_[slot]) != name) slot = (slot + 1) & mask;
  return slot;
}

std::string_view NameIndex::NameOf(std::int32_t record) const {
  return std::string_view(names_).substr(static_cast<std::size_t>(record - 1) * kNameWidth,
                                         kNameWidth);
}

}  // namespace bbs::morvane
