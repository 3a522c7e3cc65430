#include "tov/user_list.h"

namespace bbs::tov {

UserList::UserList(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
  for (const auto& [name, city] : entries) Add(name, city);
}

void UserList::Add(std::string_view name, std::string_view city) {
  texts_.append(name);
  ends_.push_back(static_cast<std::uint32_t>(texts_.size()));
  texts_.append(city);
  ends_.push_back(static_cast<std::uint32_t>(texts_.size()));
}

std::string_view UserList::Text(std::size_t slot) const {
  const std::uint32_t begin = slot == 0 ? 0 : ends_[slot - 1];
  return std::string_view(texts_).substr(begin, ends_[slot] - begin);
}

}  // namespace bbs::tov
