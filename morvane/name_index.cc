#include "morvane/name_index.h"

#include "common/files.h"

namespace bbs::morvane {
namespace {

constexpr int kNameField = 0;

}  // namespace

NameIndex::NameIndex(Files& files, int number, std::int32_t whole_records)
    : files_(files), number_(number), whole_records_(whole_records) {}

std::int32_t NameIndex::FirstRecordWith(const std::string& name) {
  if (!built_) Build();
  const auto found = first_record_.find(name);
  return found == first_record_.end() ? 0 : found->second;
}

void NameIndex::Build() {
  first_record_.reserve(static_cast<std::size_t>(whole_records_ > 0 ? whole_records_ : 0));
  for (std::int32_t record = 1; record <= whole_records_; ++record) {
    files_.RecordRead(number_, record);
    // emplace keeps the first (lowest) record number of a name.
    first_record_.emplace(files_.Field(number_, kNameField), record);
  }
  built_ = true;
}

}  // namespace bbs::morvane
