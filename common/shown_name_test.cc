/*
 * Checks ShownName against a table of plain and quoted names, from an empty one to a byte-order
 * mark.
 */
#include "common/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace bbs {
namespace {

TEST(ShownNameTest, QuotesANameWhoseEndsOrBytesTheEyeCannotSee) {
  struct Case {
    std::string name;
    std::string shown;
  };
  // Unprintable bytes come from both sides of the range: 0x09 and 0x0D below the blank, 0x7F just
  // above '~'.
  const Case cases[] = {
      {"USERS", "USERS"},
      {"news/BULLET 7", "news/BULLET 7"},  // a blank inside shows
      {"", ""},
      {"USERS ", "'USERS '"},
      {" USERS", "' USERS'"},
      {"\xEF\xBB\xBFUSERS", "'\\xEF\\xBB\\xBFUSERS'"},  // a byte-order mark
      {"USERS\r", "'USERS\\x0D'"},
      {"Z\x81RICH", "'Z\\x81RICH'"},
      {"A\tB", "'A\\x09B'"},
      {"DEL\x7F", "'DEL\\x7F'"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, ShownName(c.name)) << c.name;
}

}  // namespace
}  // namespace bbs
