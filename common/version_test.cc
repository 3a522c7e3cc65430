/*
 * Checks the text that VersionText builds around one program line: a fixed head, an ending that
 * depends on the platform, and the number of lines.
 */
#include "common/version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace bbs {
namespace {

TEST(VersionTextTest, TheProgramsLineComesFirstThenTheProjectsCopyrightAndLicence) {
  const std::string text = VersionText("tov 3.2");
  // Stops before the licence path, so the comparison holds wherever the build installs it.
  const std::string head =
      "tov 3.2\n"
      "bbs-utilities 1.0.0\n"
      "Copyright (c) 2026 The bbs-utilities developers\n"
      "License MIT: see ";
  EXPECT_EQ(head, text.substr(0, head.size()));
#if defined(_WIN32)
  // The .zip holds the licence beside the programs.
  EXPECT_TRUE(text.ends_with("see LICENCE.txt beside this program\n")) << text;
#else
  EXPECT_TRUE(text.ends_with("/share/doc/bbs-utilities/copyright\n")) << text;
#endif
  EXPECT_EQ(4, std::count(text.begin(), text.end(), '\n')) << text;
}

}  // namespace
}  // namespace bbs
