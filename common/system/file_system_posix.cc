// The real file system of the process (RealFileSystem in file_system.h):
// POSIX calls, paths as given.
#include "common/system/file_system_posix.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/file_system.h"
#include "common/interrupts.h"

namespace bbs {
namespace posix {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The path the links at the end of `name` lead to, as an opening follows
// them; the name itself when it is no link.
std::string FinalTarget(const std::string& name) {
  constexpr int kMostLinks = 40;
  std::string path = name;
  for (int links = 0; links < kMostLinks; ++links) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length <= 0) break;
    const std::string next(target, static_cast<std::size_t>(length));
    path = next.starts_with('/') ? next : ParentOf(path) + "/" + next;
  }
  return path;
}

// Whether the directory of a missing `name` is missing too; for a link, the
// directory of the file it leads to, so that a link into a missing directory
// is told as that directory is.
PathDirectory DirectoryOf(int code, const std::string& name) {
  const bool directory_missing =
      (code == ENOENT || code == ENOTDIR) && !IsDirectory(ParentOf(FinalTarget(name)));
  return directory_missing ? PathDirectory::kMissing : PathDirectory::kExists;
}

}  // namespace

std::string ParentOf(const std::string& name) {
  std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

void RaiseFromErrno(Operation where, const std::string& name) {
  const int code = errno;
  RaiseFromSystem(code, where, name, DirectoryOf(code, name));
}

}  // namespace posix

namespace {

using posix::DirectoryOf;
using posix::RaiseFromErrno;

// A removal cut short by a signal, or refused for the moment, is tried again.
int Unlink(const std::string& name) {
  int result;
  do {
    result = ::unlink(name.c_str());
  } while (result != 0 && (errno == EINTR || errno == EAGAIN));
  return result;
}

// Whether a failed question about a name (stat, readlink) says only that it
// leads to no file, or to none the run may reach (an opening then fails with
// its own error); any other failure is an error of the file (57), never
// taken for an answer.
bool SaysNoFile(int code) {
  return code == ENOENT || code == ENOTDIR || code == ELOOP || code == EACCES ||
         code == ENAMETOOLONG;
}

[[noreturn]] void RaiseUnanswered(int code, const std::string& name) {
  throw Failure(ErrorNumber::kDeviceIoError, name, std::strerror(code));
}

// What stands at a name whose opening failed, when it is neither a file of
// the disk nor a directory (whose refusals say so themselves); empty for
// those and for nothing at all.
std::string WhatIsThereInstead(const std::string& name) {
  struct stat status;
  if (::stat(name.c_str(), &status) != 0) return {};
  if (S_ISSOCK(status.st_mode)) return "a socket";
  if (S_ISFIFO(status.st_mode)) return "a named pipe";
  if (S_ISCHR(status.st_mode)) return "a character device";
  if (S_ISBLK(status.st_mode)) return "a block device";
  return {};
}

// The failure of an opening: a socket opens as no file ("No such device or
// address"), so the failure says what stands there instead.
[[noreturn]] void RaiseOpeningFailure(Operation where, const std::string& name) {
  const int code = errno;
  const std::string instead = WhatIsThereInstead(name);
  if (instead.empty()) RaiseFromSystem(code, where, name, DirectoryOf(code, name));
  throw Failure(ErrorFromSystem(code, where, DirectoryOf(code, name)), name, std::strerror(code))
      .Explain("it is " + instead);
}

// The links a path leads through, followed one at a time as an opening
// follows them: more than the system's limit is a loop.
constexpr int kMostLinksFollowed = 40;

// The working directory as the system tells it: a path with no link on it;
// empty when the system cannot tell.
std::string WorkingDirectory() {
  std::error_code failed;
  std::string path = std::filesystem::current_path(failed).string();
  return failed ? std::string() : path;
}

// The name from the root, spelled plainly; empty for a relative name when the
// working directory is unknown.
std::string Absolute(const std::string& name, const std::string& working) {
  const std::filesystem::path path(name);
  if (path.is_absolute()) return path.lexically_normal().string();
  if (working.empty()) return {};
  return (std::filesystem::path(working) / path).lexically_normal().string();
}

// The directory part with its links resolved, where it exists.
std::string ResolvedDirectory(const std::string& directory) {
  char* resolved = ::realpath(directory.c_str(), nullptr);
  if (!resolved) return directory;
  std::string path(resolved);
  std::free(resolved);
  return path;
}

// How a file that is not regular (a pipe, a FIFO, a character device) turns
// down a sync.
bool RefusesSync(int code) { return code == EINVAL || code == ENOTSUP || code == EROFS; }

int OpenFlags(Access access, Creation creation) {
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
      flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
  }
  return flags;
}

class PosixFile : public SystemFile {
 public:
  PosixFile(int descriptor, std::string name, bool regular)
      : descriptor_(descriptor), name_(std::move(name)), regular_(regular) {}
  ~PosixFile() override { ::close(descriptor_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::size_t ReadAt(std::uint64_t offset, std::span<char> into) override {
    std::size_t done = 0;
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
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) RaiseFromErrno(Operation::kWrite, name_);
      if (put == 0) Raise(ErrorNumber::kDiskFull, name_);
      done += static_cast<std::size_t>(put);
    }
  }

  // One read: a pipe gives what it holds so far.
  std::size_t Read(std::span<char> into) override {
    for (;;) {
      ssize_t got = ::read(descriptor_, into.data(), into.size());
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

  // A pipe or a device that keeps nothing to make durable refuses the sync;
  // that is no failure.
  void Sync() override {
    while (::fsync(descriptor_) != 0) {
      if (errno == EINTR) continue;
      if (!regular_ && RefusesSync(errno)) return;
      RaiseFromErrno(Operation::kWrite, name_);
    }
  }

  // A new file in its place where that keeps what the operator set; else in
  // place, with the old content at hand to be written back.
  void ReplaceWhole(std::string_view text) override {
    if (regular_ && posix::ReplaceByNewFile(descriptor_, name_, text)) return;
    const std::optional<std::string> old_text =
        regular_ ? posix::ReadContent(descriptor_) : std::nullopt;
    std::optional<std::string_view> old_view;
    if (old_text) old_view = *old_text;
    ReplaceContent(*this, text, old_view);
  }

 private:
  int descriptor_;
  std::string name_;
  bool regular_;
};

FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem() = default;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;
  ~PosixFileSystem() override {
    for (const auto& [name, made] : made_) ::close(made.descriptor);
  }

  std::unique_ptr<SystemFile> Open(const std::string& name, Access access, Creation creation,
                                   Operation where) override {
    int descriptor;
    do {
      descriptor = ::open(name.c_str(), OpenFlags(access, creation), 0666);
      // A named pipe waits for its other end; an interrupt ends the wait.
      if (descriptor < 0 && errno == EINTR) StopWhenInterrupted();
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) RaiseOpeningFailure(where, name);
    if (creation == Creation::kCreateNew) NoteMade(name, descriptor);
    return Opened(descriptor, name, where);
  }

  // O_NONBLOCK: a named pipe planted at the name opens at once, and is
  // refused by what it is.
  std::unique_ptr<SystemFile> OpenMadeFile(const std::string& name) override {
    int descriptor;
    do {
      descriptor = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0 && errno == ELOOP) RaiseNotTheMadeFile(name, "a symbolic link");
    if (descriptor < 0) RaiseFromErrno(Operation::kOpenInput, name);
    auto file = std::make_unique<PosixFile>(descriptor, name, true);
    struct stat status;
    if (::fstat(descriptor, &status) != 0) RaiseUnanswered(errno, name);
    CheckMade(name, status);
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return file;
  }

 private:
  // A file this file system created: its identity, and a descriptor held
  // open so that the inode is not freed and given to another file while
  // the run may read it back.
  struct MadeFile {
    FileIdentity identity;
    int descriptor;
  };

  void NoteMade(const std::string& name, int descriptor) {
    struct stat status;
    if (::fstat(descriptor, &status) != 0) return;  // Opened raises for it
    ForgetMade(name);
    made_[name] = {IdentityOf(status), ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0)};
  }

  void ForgetMade(const std::string& name) {
    const auto made = made_.find(name);
    if (made == made_.end()) return;
    if (made->second.descriptor >= 0) ::close(made->second.descriptor);
    made_.erase(made);
  }

  void CheckMade(const std::string& name, const struct stat& status) const {
    if (!S_ISREG(status.st_mode)) RaiseNotTheMadeFile(name, "not a regular file");
    const auto made = made_.find(name);
    if (made != made_.end()) {
      if (IdentityOf(status) != made->second.identity) {
        RaiseNotTheMadeFile(name, "not the file this run made");
      }
      return;
    }
    if (status.st_nlink != 1) RaiseNotTheMadeFile(name, "a file with more than one link");
    if (status.st_uid != ::geteuid() && status.st_uid != 0) {
      RaiseNotTheMadeFile(name, "a file of another account");
    }
  }

  // The file of a descriptor just opened; a directory is refused.
  static std::unique_ptr<SystemFile> Opened(int descriptor, const std::string& name,
                                            Operation where) {
    struct stat status;
    const bool known = ::fstat(descriptor, &status) == 0;
    const int code = errno;
    auto file = std::make_unique<PosixFile>(descriptor, name, known && S_ISREG(status.st_mode));
    // A file whose kind the system cannot tell is not taken for a pipe.
    if (!known) throw Failure(ErrorNumber::kDeviceIoError, name, std::strerror(code));
    // A directory opens for reading; it is still no file.
    if (S_ISDIR(status.st_mode)) RaiseFromSystem(EISDIR, where, name);
    return file;
  }

  // O_EXCL with O_NOFOLLOW: anything at the name, a link included, is EEXIST.
  CreatedFile CreateNew(const std::string& name, Access access, Operation where) override {
    const int descriptor = ::open(name.c_str(), OpenFlags(access, Creation::kCreateNew), 0666);
    if (descriptor < 0 && errno == EEXIST) return {NameFound::kExists, nullptr};
    if (descriptor < 0) RaiseFromErrno(where, name);
    return {NameFound::kMissing, Opened(descriptor, name, where)};
  }

  // A name that is gone no longer leads to the file made there.
  void Remove(const std::string& name) override {
    const bool removed = Unlink(name) == 0;
    const int code = errno;
    if (removed || code == ENOENT) ForgetMade(name);
    errno = code;
    if (!removed) RaiseFromErrno(Operation::kRemove, name);
  }

  std::optional<FileIdentity> Identify(const std::string& name) override {
    struct stat status;
    if (::stat(name.c_str(), &status) != 0) {
      if (SaysNoFile(errno)) return std::nullopt;
      RaiseUnanswered(errno, name);
    }
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
  }

  // Absolute, so that two spellings of one path compare equal; a loop gives
  // the path as far as it was followed, and the opening then fails on it.
  // The working directory needs no resolving.
  std::string LeadsTo(const std::string& name) override {
    const std::string working = WorkingDirectory();
    std::string path = Absolute(name, working);
    for (int links = 0; links < kMostLinksFollowed; ++links) {
      const std::filesystem::path whole(path);
      const std::string directory = whole.parent_path().string();
      const bool resolved = !working.empty() && directory == working;
      path = (std::filesystem::path(resolved ? directory : ResolvedDirectory(directory)) /
              whole.filename())
                 .lexically_normal()
                 .string();
      char target[PATH_MAX];
      const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
      if (length < 0 && (errno == EINVAL || SaysNoFile(errno))) return path;  // no link
      if (length < 0) RaiseUnanswered(errno, name);
      const std::filesystem::path next(std::string(target, static_cast<std::size_t>(length)));
      path = (next.is_absolute() ? next : std::filesystem::path(path).parent_path() / next)
                 .lexically_normal()
                 .string();
    }
    return path;
  }

 private:
  std::map<std::string, MadeFile> made_;
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem file_system;
  return file_system;
}

}  // namespace bbs
