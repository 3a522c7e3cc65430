#include "tov/user_list.h"

namespace bbs::tov {

UserList::UserList(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
  for (const auto& [name, city] : entries) Add(name, city);
}

void UserList::Add(std::string_view name, std::string_view city) {
  const std::string& name_copy = copies_.emplace_back(name);
  const std::string& city_copy = copies_.emplace_back(city);
  entries_.push_back({name_copy, city_copy});
}

}  // namespace bbs::tov
