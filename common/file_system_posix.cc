// The real file system of the process (RealFileSystem in file_system.h):
// POSIX calls, paths as given.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "common/file_system.h"
#include "common/interrupts.h"

namespace bbs {
namespace {

bool IsDirectory(const std::string& path) {
  // stat follows symbolic links, so a link to a directory counts as one; a name that stat fails on
  // counts as no directory.
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The directory a name lies in: "." for a bare name.
std::string ParentOf(const std::string& name) {
  // "a/b/OUT" gives "a/b". "/OUT" has its only slash at 0 and needs the case of its own: the
  // general substr would give an empty path, and an existing root would be taken for a missing
  // directory.
  std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

// Whether the directory of a missing `name` is missing too.
PathDirectory DirectoryOf(int code, const std::string& name) {
  // The directory is looked at only for the two codes that a missing one can cause. ENOTDIR
  // belongs here because in "FILE/OUT", with FILE a regular file, the parent exists but is no
  // directory, which counts as missing.
  const bool directory_missing =
      (code == ENOENT || code == ENOTDIR) && !IsDirectory(ParentOf(name));
  return directory_missing ? PathDirectory::kMissing : PathDirectory::kExists;
}

// Raises the error of the errno left by a failed call on `name`, with the
// system's reason.
[[noreturn]] void RaiseFromErrno(Operation where, const std::string& name) {
  // Saved first, because the stat made by DirectoryOf can overwrite errno before the code is
  // mapped.
  const int code = errno;
  RaiseFromSystem(code, where, name, DirectoryOf(code, name));
}

int OpenFlags(Access access, Creation creation) {
  // Close-on-exec keeps the descriptor out of programs that this process starts.
  int flags = O_CLOEXEC;
  switch (access) {
    case Access::kRead:
      flags |= O_RDONLY;
      break;
    case Access::kWrite:
      flags |= O_WRONLY;
      break;
    case Access::kReadWrite:
      flags |= O_RDWR;
      break;
  }
  switch (creation) {
    case Creation::kMustExist:
      break;
    case Creation::kCreate:
      flags |= O_CREAT;
      break;
    case Creation::kCreateEmpty:
      flags |= O_CREAT | O_TRUNC;
      break;
    case Creation::kCreateNew:
      // With O_EXCL the system checks and creates in one step and fails with EEXIST for a taken
      // name, even for a link that leads nowhere.
      flags |= O_CREAT | O_EXCL;
      break;
  }
  return flags;
}

// A file's bytes mapped for reading; unmapped when dropped.
class MappedBytes : public FileBytes {
 public:
  // `start` must come from a successful mmap of exactly `size` bytes, since the destructor unmaps
  // that range. Copying is deleted because two owners would unmap it twice.
  MappedBytes(const void* start, std::size_t size)
      : start_(static_cast<const char*>(start)), size_(size) {}
  ~MappedBytes() override { ::munmap(const_cast<char*>(start_), size_); }
  MappedBytes(const MappedBytes&) = delete;
  MappedBytes& operator=(const MappedBytes&) = delete;

  // The view points into the mapping, so it must not be used after this object is gone.
  std::string_view bytes() const override { return std::string_view(start_, size_); }

 private:
  const char* start_;
  std::size_t size_;
};

// Owns the descriptor from construction and closes it once. ReadAt and WriteAt use pread and
// pwrite, which leave the descriptor's own position alone, so they do not disturb the order that
// Read and Write follow.
class PosixFile : public SystemFile {
 public:
  PosixFile(int descriptor, std::string name, bool regular)
      : descriptor_(descriptor), name_(std::move(name)), regular_(regular) {}
  ~PosixFile() override { ::close(descriptor_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::size_t ReadAt(std::uint64_t offset, std::span<char> into) override {
    std::size_t done = 0;
    // A call may give less than was asked. For 10 bytes at offset 100, a first result of 6 makes
    // the next call ask for 4 at 106; only a result of 0, the end of the file, stops the loop
    // early.
    while (done < into.size()) {
      ssize_t got = ::pread(descriptor_, into.data() + done, into.size() - done,
                            static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) {
        StopWhenInterrupted();
        continue;
      }
      if (got < 0) RaiseFromErrno(Operation::kRead, name_);
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  void WriteAt(std::uint64_t offset, std::span<const char> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t put = ::pwrite(descriptor_, bytes.data() + done, bytes.size() - done,
                             static_cast<off_t>(offset + done));
      // Repeated without StopWhenInterrupted, unlike the reads, so an interrupt does not end an
      // overwrite by ReplaceContent halfway.
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) RaiseFromErrno(Operation::kWrite, name_);
      // No progress and no errno: trying again could loop forever, so it is raised as a full disk.
      if (put == 0) Raise(ErrorNumber::kDiskFull, name_);
      done += static_cast<std::size_t>(put);
    }
  }

  // One read: a pipe gives what it holds so far.
  std::size_t Read(std::span<char> into) override {
    for (;;) {
      ssize_t got = ::read(descriptor_, into.data(), into.size());
      // Returns after the first successful call, however short, so a caller that wants more must
      // call again until it gets 0.
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) RaiseFromErrno(Operation::kRead, name_);
      StopWhenInterrupted();  // a named pipe with no writer yet waits here
    }
  }

  void Write(std::span<const char> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t put = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
      if (put < 0 && errno == EINTR) {
        StopWhenInterrupted();  // a full pipe that nobody reads waits here
        continue;
      }
      if (put < 0) RaiseFromErrno(Operation::kWrite, name_);
      if (put == 0) Raise(ErrorNumber::kDiskFull, name_);
      done += static_cast<std::size_t>(put);
    }
  }

  bool IsRegular() override { return regular_; }

  std::uint64_t Size() override {
    struct stat status;
    if (::fstat(descriptor_, &status) != 0) RaiseFromErrno(Operation::kFileLength, name_);
    return static_cast<std::uint64_t>(status.st_size);
  }

  void Resize(std::uint64_t length) override {
    while (::ftruncate(descriptor_, static_cast<off_t>(length)) != 0) {
      if (errno != EINTR) RaiseFromErrno(Operation::kWrite, name_);
    }
  }

  void Sync() override {
    while (::fsync(descriptor_) != 0) {
      if (errno != EINTR) RaiseFromErrno(Operation::kWrite, name_);
    }
  }

  // A regular file is mapped; anything the system will not map is read.
  std::unique_ptr<FileBytes> ReadWhole() override {
    // Zero stands for both an empty file and one that is not regular. mmap refuses a length of 0,
    // so both go to the reading path below.
    const std::uint64_t size = regular_ ? Size() : 0;
    if (size > 0) {
      // A mapping outlives the closing of its descriptor, so the returned bytes may be kept after
      // this file is destroyed.
      void* start = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor_, 0);
      if (start != MAP_FAILED) return std::make_unique<MappedBytes>(start, size);
    }
    return SystemFile::ReadWhole();
  }

 private:
  int descriptor_;
  std::string name_;
  bool regular_;
};

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<SystemFile> Open(const std::string& name, Access access, Creation creation,
                                   Operation where) override {
    // The mode matters only when the call creates the file, and the process's umask takes bits
    // away from it: 0666 under a umask of 022 gives 0644.
    int descriptor = ::open(name.c_str(), OpenFlags(access, creation), 0666);
    while (descriptor < 0 && errno == EINTR) {  // a named pipe waits for its other end
      StopWhenInterrupted();
      descriptor = ::open(name.c_str(), OpenFlags(access, creation), 0666);
    }
    if (descriptor < 0) RaiseFromErrno(where, name);
    struct stat status;
    // When fstat fails, `status` holds nothing usable, so both tests below ask `known` first and
    // the file is treated as not regular.
    const bool known = ::fstat(descriptor, &status) == 0;
    // Built before the directory check so that the descriptor has an owner: the raise below then
    // closes it on the way out.
    auto file = std::make_unique<PosixFile>(descriptor, name, known && S_ISREG(status.st_mode));
    // A directory opens for reading; it is still no file.
    if (known && S_ISDIR(status.st_mode)) RaiseFromSystem(EISDIR, where, name);
    return file;
  }

  void Remove(const std::string& name) override {
    // unlink takes away the name itself, so for a symbolic link the link goes and its target
    // stays.
    if (::unlink(name.c_str()) != 0) RaiseFromErrno(Operation::kRemove, name);
  }

  bool RemoveIfPresent(const std::string& name) override {
    if (::unlink(name.c_str()) == 0) return true;
    // Kept for the same reason as in RaiseFromErrno: DirectoryOf may change errno, and the code is
    // needed twice more.
    const int code = errno;
    const PathDirectory directory = DirectoryOf(code, name);
    if (ErrorFromSystem(code, Operation::kRemove, directory) == ErrorNumber::kFileNotFound) {
      return false;
    }
    RaiseFromSystem(code, Operation::kRemove, name, directory);
  }

  std::optional<FileIdentity> Identify(const std::string& name) override {
    struct stat status;
    if (::stat(name.c_str(), &status) != 0) return std::nullopt;
    // Both numbers are needed, since an inode number is unique only within its device.
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  // Made at the first call and shared by all callers; it has no fields, so they share no state
  // through it.
  static PosixFileSystem file_system;
  return file_system;
}

}  // namespace bbs
