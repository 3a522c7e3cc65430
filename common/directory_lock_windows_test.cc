#include "common/system/directory_lock_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace bbs {
namespace {

// Wine, run as root, opens a read-only file for writing: the end-to-end test
// can make only the folder, so the attributes are tried here.
TEST(UnopenableLockFileTest, AFolderOrAReadOnlyFileIsNoOtherRun) {
  EXPECT_EQ("bbs.lock is a folder", UnopenableLockFile(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ("bbs.lock is a folder",
            UnopenableLockFile(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ("bbs.lock is read-only",
            UnopenableLockFile(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ("", UnopenableLockFile(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ("", UnopenableLockFile(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ("", UnopenableLockFile(INVALID_FILE_ATTRIBUTES));
}

}  // namespace
}  // namespace bbs
