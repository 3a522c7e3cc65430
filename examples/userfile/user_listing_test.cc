/*
 * Compares whole listings character by character, so the column widths are tested along with the
 * contents.
 */
#include "examples/userfile/user_listing.h"

#include <gtest/gtest.h>

#include <string>

#include "common/user_record.h"

namespace bbs::userfile {
namespace {

// Record 2 has the lowest security level, which still fits its column, and control bytes inside
// and at the end of its city. Record 3 is cut after 50 bytes: its level 7 survives, but its city
// is all zero bytes and shows as empty.
TEST(UserListingTest, ShowsEachRecordInUtf8WithAShortLastRecordMarked) {
  const std::string user_file = BuildUserRecord("CAROL ADAMS", 20, "ALDERGROVE, KS") +
                                BuildUserRecord("Zo\x89 M\x81ller", -32768, "\x8Fre\tX\x7F") +
                                BuildUserRecord("ANN", 7, "TOWN").substr(0, 50);
  EXPECT_EQ(
      "RECORD  NAME                            SECURITY  CITY\n"
      "     1  CAROL ADAMS                           20  ALDERGROVE, KS\n"
      "     2  Zoë Müller                        -32768  Åre\\x09X\\x7F\n"
      "     3  ANN                                    7    (short record: 50 bytes)\n",
      ListUserFile(user_file));
}

TEST(UserListingTest, AnEmptyFileHasTheHeadingOnly) {
  EXPECT_EQ("RECORD  NAME                            SECURITY  CITY\n", ListUserFile(""));
}

}  // namespace
}  // namespace bbs::userfile
