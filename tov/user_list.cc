#include "tov/user_list.h"

namespace bbs::tov {

UserList::UserList(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
  for (const auto& [name, city] : entries) Add(name, city);
}

void UserList::Add(std::string_view name, std::string_view city) {
  const auto name_at = static_cast<std::uint32_t>(kept_bytes_.size() + copies_.size());
  copies_.append(name).append(kBetween).append(city);
  entries_.push_back({name_at, Length(name), Length(city)});
}

}  // namespace bbs::tov
