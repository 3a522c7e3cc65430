/*
 * Checks the column arithmetic alone, without a console, up to names too long to fit, whose column
 * falls below 1.
 */
#include "tov/progress_messages.h"

#include <gtest/gtest.h>

namespace bbs::tov {
namespace {

TEST(CreatingColumnTest, CentresTheMessageWithHalvesToEven) {
  EXPECT_EQ(32, CreatingColumn(6));
  EXPECT_EQ(31, CreatingColumn(7));
  EXPECT_EQ(30, CreatingColumn(8));
  EXPECT_EQ(1, CreatingColumn(67));
  EXPECT_EQ(0, CreatingColumn(68));
  EXPECT_GT(0, CreatingColumn(200));
}

}  // namespace
}  // namespace bbs::tov
