#include "tov/user_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/file_system.h"

namespace bbs::tov {
namespace {

class HeldText : public FileBytes {
 public:
  explicit HeldText(std::string text) : text_(std::move(text)) {}
  std::string_view bytes() const override { return text_; }

 private:
  std::string text_;
};

// Entries seen in the kept bytes and entries copied keep their order and
// their texts, also once the list has been moved and the texts given to Add
// are gone.
TEST(UserListTest, KeepsEntriesInPlaceAndCopiedInOrder) {
  UserList list(
      std::make_unique<HeldText>("\"ADAMS, CAROL\",\"ALDERGROVE\"\r\n\"DIAZ, ROSA\",\"\"\r\n"));
  const std::string_view kept = list.bytes();
  list.Add({kept.substr(1, 12), kept.substr(16, 10), true});
  {
    std::string name = "BAKER, TOM";
    std::string city(3, 'C');
    list.Add(name, city);
    name.assign(40, 'x');
    city.clear();
  }
  list.Add({kept.substr(30, 10), kept.substr(43, 0), true});
  const UserList moved = std::move(list);
  ASSERT_EQ(3u, moved.size());
  EXPECT_EQ("ADAMS, CAROL", moved.name(0));
  EXPECT_EQ("ALDERGROVE", moved.city(0));
  EXPECT_EQ("BAKER, TOM", moved.name(1));
  EXPECT_EQ("CCC", moved.city(1));
  EXPECT_EQ("DIAZ, ROSA", moved.name(2));
  EXPECT_EQ("", moved.city(2));
  EXPECT_EQ(kept.data() + 1, moved.name(0).data());  // not copied

  const UserList given{{"E, F", "G"}, {"H, I", ""}};
  ASSERT_EQ(2u, given.size());
  EXPECT_EQ("H, I", given.name(1));
  EXPECT_EQ("G", given.city(0));
}

}  // namespace
}  // namespace bbs::tov
