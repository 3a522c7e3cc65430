#include "examples/userfile/shown_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/terminal.h"

namespace bbs::userfile {
namespace {

// The listing and the screen show a byte from 32 up as one character, the
// same one: both take it from the one code page 437 table.
TEST(ShownTest, ShowsEveryPrintableByteAsTheScreenDoes) {
  for (int code = 32; code <= 255; ++code) {
    if (code == 127) continue;
    const std::string byte(1, static_cast<char>(code));
    EXPECT_EQ(std::string(Utf8OfCp437(static_cast<std::uint8_t>(code))), Shown(byte)) << code;
  }
  EXPECT_EQ("\xE2\x96\x91", Shown("\xB0"));  // light shade
  EXPECT_EQ("\xC3\x87", Shown("\x80"));      // C with cedilla
}

// Control bytes, which the screen shows as symbols, are listed as escapes.
TEST(ShownTest, ListsControlBytesAsEscapes) {
  EXPECT_EQ("A\\x00\\x1F\\x7F", Shown(std::string("A\0\x1F\x7F", 4)));
}

}  // namespace
}  // namespace bbs::userfile
