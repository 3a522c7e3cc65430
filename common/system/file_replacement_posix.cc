// The bulletin's replacement by a new file (ReplaceByNewFile in
// file_system_posix.h).
//
// The new file is made unnamed in the directory of the file the name leads
// to (O_TMPFILE), so that a run killed while writing it leaves nothing; it
// gets a name (NAME.tov-new) only for the rename that puts it in place.
// Where the system makes no unnamed files it is written under that name from
// the start. Either way the run holds a lock on it (flock) until it is in
// place, and a later run removes a file of that name only when it can take
// that lock: no run is then writing it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/system/file_system_posix.h"

namespace bbs::posix {
namespace {

// The new file while it is being made.
class NewFile {
 public:
  NewFile(int descriptor, std::string name, bool named)
      : descriptor_(descriptor), name_(std::move(name)), named_(named) {}
  // A file not yet in place is dropped.
  ~NewFile() {
    if (named_) ::unlink(name_.c_str());
    ::close(descriptor_);
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  int descriptor() const { return descriptor_; }
  bool named() const { return named_; }
  // From here on the destructor removes the name.
  void Named() { named_ = true; }
  // The file is in place: nothing is removed.
  void Placed() { named_ = false; }

 private:
  int descriptor_;
  std::string name_;
  bool named_;
};

bool Same(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes a file of the new file's name that no run holds; true when the
// name is free.
bool RemoveStale(const std::string& name) {
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT) return true;
    return errno == ELOOP && ::unlink(name.c_str()) == 0;  // a symbolic link planted there
  }
  bool freed = false;
  struct stat held;
  struct stat named;
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &held) == 0 &&
      ::lstat(name.c_str(), &named) == 0 && Same(held, named)) {
    freed = ::unlink(name.c_str()) == 0;
  }
  ::close(descriptor);
  return freed;
}

int OpenNamed(const std::string& name) {
  return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The new file in `directory`, held locked; nothing when the directory takes
// none (one the run cannot write, for instance).
std::unique_ptr<NewFile> MakeNewFile(const std::string& directory, const std::string& name) {
  int descriptor;
  do {
    descriptor = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  } while (descriptor < 0 && errno == EINTR);
  bool named = false;
  if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    descriptor = OpenNamed(name);
    if (descriptor < 0 && errno == EEXIST && RemoveStale(name)) descriptor = OpenNamed(name);
    named = true;
  }
  if (descriptor < 0) return nullptr;
  auto file = std::make_unique<NewFile>(descriptor, name, named);
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) return nullptr;
  return file;
}

// The names of a file's extended attributes; nothing when they cannot be
// listed. A file system without them has none.
std::optional<std::vector<std::string>> AttributeNames(int descriptor) {
  std::string list;
  for (;;) {
    const ssize_t size = ::flistxattr(descriptor, nullptr, 0);
    if (size < 0) {
      if (errno == ENOTSUP) return std::vector<std::string>{};
      return std::nullopt;
    }
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::flistxattr(descriptor, list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return std::nullopt;  // the list grew meanwhile: again
  }
  std::vector<std::string> names;
  for (std::size_t start = 0; start < list.size();) {
    const std::size_t end = list.find('\0', start);
    names.push_back(list.substr(start, end - start));
    start = end == std::string::npos ? list.size() : end + 1;
  }
  return names;
}

std::optional<std::string> AttributeValue(int descriptor, const std::string& name) {
  for (;;) {
    const ssize_t size = ::fgetxattr(descriptor, name.c_str(), nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::fgetxattr(descriptor, name.c_str(), value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    if (errno != ERANGE) return std::nullopt;
  }
}

// The new file gets exactly the old file's extended attributes: those it
// took from its directory (a default access list) and the old one lacks are
// removed, and only a value that differs is set.
bool TakeAttributes(int from, int to) {
  const std::optional<std::vector<std::string>> old_names = AttributeNames(from);
  const std::optional<std::vector<std::string>> new_names = AttributeNames(to);
  if (!old_names || !new_names) return false;
  for (const std::string& name : *new_names) {
    if (std::find(old_names->begin(), old_names->end(), name) != old_names->end()) continue;
    if (::fremovexattr(to, name.c_str()) != 0) return false;
  }
  for (const std::string& name : *old_names) {
    const std::optional<std::string> value = AttributeValue(from, name);
    if (!value) return false;
    if (AttributeValue(to, name) == value) continue;
    if (::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0) return false;
  }
  return true;
}

// Owner and group first: changing them clears the set-user and set-group
// bits, which the mode then gives back.
bool TakeOwnerAndMode(int from, const struct stat& old, int to) {
  struct stat now;
  if (::fstat(to, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      ::fchown(to, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  if (!TakeAttributes(from, to)) return false;
  return ::fchmod(to, old.st_mode & 07777) == 0;
}

// Writes and syncs the text; raises as a write of `name` fails.
void WriteText(int descriptor, std::string_view text, const std::string& name) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put =
        ::pwrite(descriptor, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) RaiseFromErrno(Operation::kWrite, name);
    if (put == 0) Raise(ErrorNumber::kDiskFull, name);
    done += static_cast<std::size_t>(put);
  }
  while (::fsync(descriptor) != 0) {
    if (errno != EINTR) RaiseFromErrno(Operation::kWrite, name);
  }
}

int LinkUnnamed(int descriptor, const std::string& name) {
  const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
  int result = ::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
  if (result != 0 && errno == ENOENT) {  // no /proc
    result = ::linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
  }
  return result;
}

// Gives the unnamed file its name; false when it cannot have it.
bool Name(NewFile& file, const std::string& name) {
  for (int tries = 0; tries < 3; ++tries) {
    if (LinkUnnamed(file.descriptor(), name) == 0) {
      file.Named();
      return true;
    }
    if (errno == EEXIST && !RemoveStale(name)) return false;
    if (errno != EEXIST && errno != EINTR) return false;
  }
  return false;
}

// The path the name leads to, links followed; nothing when that is no
// longer the file open as `descriptor`.
std::optional<std::string> PathOfOpenFile(const std::string& name, const struct stat& old) {
  char* resolved = ::realpath(name.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  std::string path(resolved);
  std::free(resolved);
  struct stat now;
  if (::stat(path.c_str(), &now) != 0 || !Same(now, old)) return std::nullopt;
  return path;
}

}  // namespace

bool ReplaceByNewFile(int descriptor, const std::string& name, std::string_view text) {
  struct stat old;
  if (::fstat(descriptor, &old) != 0) {
    throw Failure(ErrorNumber::kDeviceIoError, name, std::strerror(errno));
  }
  if (!S_ISREG(old.st_mode) || old.st_nlink != 1) return false;
  const std::optional<std::string> path = PathOfOpenFile(name, old);
  if (!path) return false;
  const std::string new_name = *path + std::string(kNewFileSuffix);
  std::unique_ptr<NewFile> file = MakeNewFile(ParentOf(*path), new_name);
  if (!file || !TakeOwnerAndMode(descriptor, old, file->descriptor())) return false;
  WriteText(file->descriptor(), text, name);
  if (!file->named() && !Name(*file, new_name)) return false;
  int renamed;
  do {
    renamed = ::rename(new_name.c_str(), path->c_str());
  } while (renamed != 0 && errno == EINTR);
  if (renamed != 0) return false;
  file->Placed();
  return true;
}

std::optional<std::string> ReadContent(int descriptor) {
  const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
  const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (reader < 0) return std::nullopt;
  std::string content;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ::close(reader);
      if (got < 0) return std::nullopt;
      return content;
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace bbs::posix
