#include "common/file_system.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace bbs {
namespace {

TEST(ErrorFromSystem, MapsSystemCodesByOperation) {
  struct Case {
    int system_code;
    Operation where;
    PathDirectory directory;
    ErrorNumber expected;
  };
  const Case cases[] = {
      {ENOENT, Operation::kOpenInput, PathDirectory::kExists, ErrorNumber::kFileNotFound},
      {ENOENT, Operation::kOpenInput, PathDirectory::kMissing, ErrorNumber::kPathNotFound},
      {ENOTDIR, Operation::kOpenRandom, PathDirectory::kMissing, ErrorNumber::kPathNotFound},
      {ENOENT, Operation::kRemove, PathDirectory::kExists, ErrorNumber::kFileNotFound},
      {EACCES, Operation::kOpenInput, PathDirectory::kExists, ErrorNumber::kPathFileAccessError},
      {EISDIR, Operation::kOpenOutput, PathDirectory::kExists, ErrorNumber::kPathFileAccessError},
      {ENAMETOOLONG, Operation::kOpenInput, PathDirectory::kExists, ErrorNumber::kBadFileName},
      {EROFS, Operation::kOpenOutput, PathDirectory::kExists, ErrorNumber::kPermissionDenied},
      {ENOSPC, Operation::kWrite, PathDirectory::kExists, ErrorNumber::kDiskFull},
      {EDQUOT, Operation::kWrite, PathDirectory::kExists, ErrorNumber::kDiskFull},
      {EMFILE, Operation::kOpenOutput, PathDirectory::kExists, ErrorNumber::kTooManyFiles},
      {ENFILE, Operation::kOpenRandom, PathDirectory::kExists, ErrorNumber::kTooManyFiles},
      {EIO, Operation::kRead, PathDirectory::kExists, ErrorNumber::kDeviceIoError},
      // Opening for input: every other failure is a file not found.
      {EMFILE, Operation::kOpenInput, PathDirectory::kExists, ErrorNumber::kFileNotFound},
      {EIO, Operation::kOpenInput, PathDirectory::kExists, ErrorNumber::kFileNotFound},
      // Failures without a number of their own, by opening kind.
      {EINVAL, Operation::kOpenOutput, PathDirectory::kExists, ErrorNumber::kTooManyFiles},
      {EINVAL, Operation::kOpenAppend, PathDirectory::kExists, ErrorNumber::kPathFileAccessError},
      {EINVAL, Operation::kOpenRandom, PathDirectory::kExists, ErrorNumber::kPathFileAccessError},
      {EBADF, Operation::kWrite, PathDirectory::kExists, ErrorNumber::kDeviceIoError},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsInt(c.expected), AsInt(ErrorFromSystem(c.system_code, c.where, c.directory)))
        << "system code " << c.system_code << ", operation " << static_cast<int>(c.where);
  }
}

}  // namespace
}  // namespace bbs
