#include "common/shown_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/terminal.h"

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

// A record's text on standard error and in userfile's listings shows a byte
// from 32 up as the screen does: from the one code page 437 table.
TEST(ShownTextTest, ShowsEveryPrintableByteAsTheScreenDoes) {
  for (int code = 32; code <= 255; ++code) {
    if (code == 127) continue;
    const std::string byte(1, static_cast<char>(code));
    EXPECT_EQ(std::string(Utf8OfCp437(static_cast<std::uint8_t>(code))), ShownText(byte)) << code;
  }
  EXPECT_EQ("Z\xC3\x9CRICH", ShownText("Z\x9ARICH"));
}

// Control bytes, which the screen shows as symbols, are shown as escapes.
TEST(ShownTextTest, ShowsControlBytesAsEscapes) {
  EXPECT_EQ("A\\x00\\x1F\\x7F", ShownText(std::string("A\0\x1F\x7F", 4)));
}

// What the operator typed is shown as read: UTF-8 as it is, other bytes as
// code page 437.
TEST(ShownTextTest, ShowsTypedTextAsItWasRead) {
  EXPECT_EQ("five", ShownTypedText("five"));
  EXPECT_EQ("f\xC3\xBCnf", ShownTypedText("f\xC3\xBCnf"));  // UTF-8
  EXPECT_EQ("f\xC3\xBCnf", ShownTypedText("f\x81nf"));      // code page 437
  EXPECT_EQ("5\\x09\\x1A", ShownTypedText("5\t\x1A"));
}

}  // namespace
}  // namespace bbs
