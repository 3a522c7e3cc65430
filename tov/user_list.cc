/*
 * Records each entry as one offset and two lengths, the offsets running through the kept bytes
 * first and the copied texts after them.
 */
#include "tov/user_list.h"

namespace bbs::tov {

UserList::UserList(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
  for (const auto& [name, city] : entries) Add(name, city);
}

void UserList::Add(std::string_view name, std::string_view city) {
  // Taken before the append: with 100 kept bytes and 20 copied ones, the new name starts at 120.
  const auto name_at = static_cast<std::uint32_t>(kept_bytes_.size() + copies_.size());
  copies_.append(name).append(kBetweenTexts).append(city);
  entries_.push_back({name_at, Length(name), Length(city)});
}

void UserList::Add(const WorkFileReader::Entry& entry) {
  if (!entry.in_place) {
    Add(entry.name, entry.city);
    return;
  }
  const auto name_at = static_cast<std::uint32_t>(entry.name.data() - kept_bytes_.data());
  entries_.push_back({name_at, Length(entry.name), Length(entry.city)});
}

}  // namespace bbs::tov
