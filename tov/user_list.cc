#include "tov/user_list.h"

namespace bbs::tov {

UserList::UserList(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
  for (const auto& [name, city] : entries) Add(name, city);
}

void UserList::Add(std::string_view name, std::string_view city) {
  const auto name_at = static_cast<std::uint32_t>(copies_.size());
  copies_.append(name);
  const auto city_at = static_cast<std::uint32_t>(copies_.size());
  copies_.append(city);
  entries_.push_back({name_at, city_at, Length(name), Length(city), true});
}

}  // namespace bbs::tov
