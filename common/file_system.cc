#include "common/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace bbs {
namespace {

// A system condition that keeps its own error number, whatever the operation.
struct SystemRow {
  int system_code;
  ErrorNumber number;
  // Opening for input raises 53 for every failure but a refused access, a bad
  // name or a missing directory; rows without this flag become 53 there.
  bool kept_by_input_opening;
};

constexpr SystemRow kSystemRows[] = {
    // A missing file (a link to one too) that an opening must not create.
    {ENOENT, ErrorNumber::kFileNotFound, true},
    {EACCES, ErrorNumber::kPathFileAccessError, true},
    {EPERM, ErrorNumber::kPathFileAccessError, true},
    {EISDIR, ErrorNumber::kPathFileAccessError, true},
    {ENAMETOOLONG, ErrorNumber::kBadFileName, true},
    {EROFS, ErrorNumber::kPermissionDenied, false},
    {ETXTBSY, ErrorNumber::kPermissionDenied, false},
    {ENOSPC, ErrorNumber::kDiskFull, false},
#ifdef EDQUOT  // not every system has it
    {EDQUOT, ErrorNumber::kDiskFull, false},
#endif
    {EFBIG, ErrorNumber::kDiskFull, false},
    {EMFILE, ErrorNumber::kTooManyFiles, false},
    {ENFILE, ErrorNumber::kTooManyFiles, false},
    {ENODEV, ErrorNumber::kDeviceUnavailable, false},
    {ENXIO, ErrorNumber::kDeviceUnavailable, false},
#ifdef ENOMEDIUM  // not every system has it
    {ENOMEDIUM, ErrorNumber::kDiskNotReady, false},
#endif
#ifdef EMEDIUMTYPE  // not every system has it
    {EMEDIUMTYPE, ErrorNumber::kDiskMediaError, false},
#endif
    {EIO, ErrorNumber::kDeviceIoError, false},
    // Only a creation that must make a new file fails so: the name is taken.
    {EEXIST, ErrorNumber::kFileAlreadyOpen, false},
};

// The Windows codes of the same conditions (winerror.h).
constexpr struct WindowsRow {
  std::uint32_t system_code;
  ErrorNumber number;
  bool kept_by_input_opening;
} kWindowsRows[] = {
    {2, ErrorNumber::kFileNotFound, true},          // ERROR_FILE_NOT_FOUND
    {5, ErrorNumber::kPathFileAccessError, true},   // ERROR_ACCESS_DENIED
    {32, ErrorNumber::kPathFileAccessError, true},  // ERROR_SHARING_VIOLATION
    {33, ErrorNumber::kPathFileAccessError, true},  // ERROR_LOCK_VIOLATION
    {123, ErrorNumber::kBadFileName, true},         // ERROR_INVALID_NAME
    {161, ErrorNumber::kBadFileName, true},         // ERROR_BAD_PATHNAME
    {206, ErrorNumber::kBadFileName, true},         // ERROR_FILENAME_EXCED_RANGE
    {3, ErrorNumber::kPathNotFound, true},          // ERROR_PATH_NOT_FOUND
    {19, ErrorNumber::kPermissionDenied, false},    // ERROR_WRITE_PROTECT
    {39, ErrorNumber::kDiskFull, false},            // ERROR_HANDLE_DISK_FULL
    {112, ErrorNumber::kDiskFull, false},           // ERROR_DISK_FULL
    {1295, ErrorNumber::kDiskFull, false},          // ERROR_DISK_QUOTA_EXCEEDED
    {4, ErrorNumber::kTooManyFiles, false},         // ERROR_TOO_MANY_OPEN_FILES
    {15, ErrorNumber::kDeviceUnavailable, false},   // ERROR_INVALID_DRIVE
    {20, ErrorNumber::kDeviceUnavailable, false},   // ERROR_BAD_UNIT
    {55, ErrorNumber::kDeviceUnavailable, false},   // ERROR_DEV_NOT_EXIST
    {21, ErrorNumber::kDiskNotReady, false},        // ERROR_NOT_READY
    {1112, ErrorNumber::kDiskNotReady, false},      // ERROR_NO_MEDIA_IN_DRIVE
    {1785, ErrorNumber::kDiskMediaError, false},    // ERROR_UNRECOGNIZED_MEDIA
    {23, ErrorNumber::kDiskMediaError, false},      // ERROR_CRC
    {27, ErrorNumber::kDiskMediaError, false},      // ERROR_SECTOR_NOT_FOUND
    {29, ErrorNumber::kDeviceIoError, false},       // ERROR_WRITE_FAULT
    {30, ErrorNumber::kDeviceIoError, false},       // ERROR_READ_FAULT
    {31, ErrorNumber::kDeviceIoError, false},       // ERROR_GEN_FAILURE
    {1117, ErrorNumber::kDeviceIoError, false},     // ERROR_IO_DEVICE
    {80, ErrorNumber::kFileAlreadyOpen, false},     // ERROR_FILE_EXISTS
    {183, ErrorNumber::kFileAlreadyOpen, false},    // ERROR_ALREADY_EXISTS
};

// The number of any other failure (a missing file included), by operation.
struct OperationRow {
  Operation where;
  ErrorNumber number;
};

constexpr OperationRow kOtherFailureRows[] = {
    {Operation::kOpenInput, ErrorNumber::kFileNotFound},
    {Operation::kOpenOutput, ErrorNumber::kTooManyFiles},
    {Operation::kOpenAppend, ErrorNumber::kPathFileAccessError},
    {Operation::kOpenRandom, ErrorNumber::kPathFileAccessError},
    {Operation::kRemove, ErrorNumber::kFileNotFound},
    {Operation::kRunProgram, ErrorNumber::kIllegalFunctionCall},
};

// A program that could not be started: only a lack of room has its own
// number; every other failure is the "other failure" of the start.
constexpr SystemRow kRunProgramRows[] = {
    {ENOMEM, ErrorNumber::kOutOfMemory, false},
    {EAGAIN, ErrorNumber::kOutOfMemory, false},
};

ErrorNumber OtherFailure(Operation where) {
  for (const OperationRow& row : kOtherFailureRows) {
    if (row.where == where) return row.number;
  }
  return ErrorNumber::kDeviceIoError;
}

class HeldBytes : public FileBytes {
 public:
  explicit HeldBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string_view bytes() const override { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace

std::string SystemFile::ReadCopy() {
  std::string bytes(Size(), '\0');
  bytes.resize(ReadAt(0, bytes));
  return bytes;
}

std::unique_ptr<FileBytes> SystemFile::ReadWhole() {
  return std::make_unique<HeldBytes>(ReadCopy());
}

void SystemFile::ReplaceWhole(std::string_view text) { ReplaceContent(*this, text); }

namespace {

// After a failed overwrite: the old text back, as far as the file takes it.
void PutBack(SystemFile& file, std::optional<std::string_view> old_text) {
  if (!old_text) return;
  try {
    file.WriteAt(0, *old_text);
    file.Resize(old_text->size());
  } catch (const Failure&) {
    // The failure that led here is the one to report.
  }
}

}  // namespace

void ReplaceContent(SystemFile& file, std::string_view text,
                    std::optional<std::string_view> old_text) {
  if (!file.IsRegular()) {
    file.Write(text);
    return;
  }
  const std::uint64_t old_length = file.Size();
  const std::size_t kept =
      static_cast<std::size_t>(std::min<std::uint64_t>(old_length, text.size()));
  if (text.size() > kept) {
    try {
      file.WriteAt(kept, text.substr(kept));
    } catch (const Failure&) {
      try {
        file.Resize(old_length);
      } catch (const Failure&) {
        // The failed write is the one to report.
      }
      throw;
    }
  }
  try {
    file.WriteAt(0, text.substr(0, kept));
    if (old_length > text.size()) file.Resize(text.size());
  } catch (const Failure&) {
    PutBack(file, old_text);
    throw;
  }
}

CreatedFile FileSystem::CreateNew(const std::string& name, Access access, Operation where) {
  if (Identify(name)) return {NameFound::kExists, nullptr};
  return {NameFound::kMissing, Open(name, access, Creation::kCreateNew, where)};
}

bool FileSystem::RemoveIfPresent(const std::string& name) {
  try {
    Remove(name);
    return true;
  } catch (const Failure& failure) {
    if (failure.number() != ErrorNumber::kFileNotFound) throw;
    return false;
  }
}

std::string FileSystem::LeadsTo(const std::string& name) { return PlainlySpelled(name); }

std::string PlainlySpelled(std::string_view name) {
  return std::filesystem::path(name).lexically_normal().string();
}

bool NameTheSamePath(FileSystem& file_system, const std::string& a, const std::string& b) {
  return LookedUpNames(file_system).NameTheSamePath(a, b);
}

bool NameTheSameFile(FileSystem& file_system, const std::string& a, const std::string& b) {
  return LookedUpNames(file_system).NameTheSameFile(a, b);
}

bool LookedUpNames::NameTheSamePath(const std::string& a, const std::string& b) {
  return LeadsTo(a) == LeadsTo(b);
}

bool LookedUpNames::NameTheSameFile(const std::string& a, const std::string& b) {
  const std::optional<FileIdentity>& first = Identify(a);
  const std::optional<FileIdentity>& second = Identify(b);
  if (first && second && *first == *second) return true;
  return NameTheSamePath(a, b);
}

const std::optional<FileIdentity>& LookedUpNames::Identify(const std::string& name) {
  Found& found = found_[name];
  if (!found.identity) found.identity = file_system_.Identify(name);
  return *found.identity;
}

const std::string& LookedUpNames::LeadsTo(const std::string& name) {
  Found& found = found_[name];
  if (!found.path) found.path = file_system_.LeadsTo(name);
  return *found.path;
}

ErrorNumber ErrorFromSystem(int system_code, Operation where, PathDirectory directory) {
  if (directory == PathDirectory::kMissing) return ErrorNumber::kPathNotFound;
  if (where == Operation::kRunProgram) {
    for (const SystemRow& row : kRunProgramRows) {
      if (row.system_code == system_code) return row.number;
    }
    return OtherFailure(where);
  }
  for (const SystemRow& row : kSystemRows) {
    if (row.system_code != system_code) continue;
    if (where == Operation::kOpenInput && !row.kept_by_input_opening) break;
    return row.number;
  }
  return OtherFailure(where);
}

ErrorNumber ErrorFromSystem(WindowsCode system_code, Operation where, PathDirectory directory) {
  if (directory == PathDirectory::kMissing) return ErrorNumber::kPathNotFound;
  for (const WindowsRow& row : kWindowsRows) {
    if (row.system_code != system_code.value) continue;
    if (where == Operation::kOpenInput && !row.kept_by_input_opening) break;
    return row.number;
  }
  return OtherFailure(where);
}

void RaiseNotTheMadeFile(const std::string& name, std::string_view why) {
  throw Failure(ErrorNumber::kFileAlreadyOpen, name).Explain(std::string(why));
}

void RaiseFromSystem(int system_code, Operation where, std::string_view file,
                     PathDirectory directory) {
  throw Failure(ErrorFromSystem(system_code, where, directory), std::string(file),
                std::strerror(system_code));
}

}  // namespace bbs
