#include "common/file_system.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace bbs {
namespace {

TEST(ErrorFromSystem, MapsSystemCodesByOperation) {
  struct Case {
    int system_code;
    Operation where;
    bool directory_missing;
    ErrorNumber expected;
  };
  const Case cases[] = {
      {ENOENT, Operation::kOpenInput, false, ErrorNumber::kFileNotFound},
      {ENOENT, Operation::kOpenInput, true, ErrorNumber::kPathNotFound},
      {ENOTDIR, Operation::kOpenRandom, true, ErrorNumber::kPathNotFound},
      {ENOENT, Operation::kRemove, false, ErrorNumber::kFileNotFound},
      {EACCES, Operation::kOpenInput, false, ErrorNumber::kPathFileAccessError},
      {EISDIR, Operation::kOpenOutput, false, ErrorNumber::kPathFileAccessError},
      {ENAMETOOLONG, Operation::kOpenInput, false, ErrorNumber::kBadFileName},
      {EROFS, Operation::kOpenOutput, false, ErrorNumber::kPermissionDenied},
      {ENOSPC, Operation::kWrite, false, ErrorNumber::kDiskFull},
      {EDQUOT, Operation::kWrite, false, ErrorNumber::kDiskFull},
      {EMFILE, Operation::kOpenOutput, false, ErrorNumber::kTooManyFiles},
      {ENFILE, Operation::kOpenRandom, false, ErrorNumber::kTooManyFiles},
      {EIO, Operation::kRead, false, ErrorNumber::kDeviceIoError},
      // Opening for input: every other failure is a file not found.
      {EMFILE, Operation::kOpenInput, false, ErrorNumber::kFileNotFound},
      {EIO, Operation::kOpenInput, false, ErrorNumber::kFileNotFound},
      // Failures without a number of their own, by opening kind.
      {EINVAL, Operation::kOpenOutput, false, ErrorNumber::kTooManyFiles},
      {EINVAL, Operation::kOpenAppend, false, ErrorNumber::kPathFileAccessError},
      {EINVAL, Operation::kOpenRandom, false, ErrorNumber::kPathFileAccessError},
      {EBADF, Operation::kWrite, false, ErrorNumber::kDeviceIoError},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsInt(c.expected), AsInt(ErrorFromSystem(c.system_code, c.where, c.directory_missing)))
        << "system code " << c.system_code << ", operation " << static_cast<int>(c.where);
  }
}

}  // namespace
}  // namespace bbs
