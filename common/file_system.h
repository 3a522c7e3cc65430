// The file system seam. Files opened by number (files.h), the built-in
// command interpreter and the programs reach the disk only through this.
//
// Failures are raised as Failure with the error number already chosen, by the
// one function that turns a system error code into an error number
// (ErrorFromSystem below).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/error.h"

namespace bbs {

enum class Access { kRead, kWrite, kReadWrite };
enum class Creation {
  kMustExist,    // fail when missing
  kCreate,       // create when missing, keep content
  kCreateEmpty,  // create when missing, discard content
  kCreateNew,    // create; fail when the name exists (a symbolic link included,
                 // which is never followed)
};

// The operation of the file system that failed: the same system error code
// gives another error number by operation (ErrorFromSystem), and the fake
// file system of the tests is armed to fail by it.
enum class Operation {
  kOpenInput,
  kOpenOutput,
  kOpenAppend,
  kOpenRandom,
  kRead,
  kWrite,
  kFileLength,
  kRemove,
  kRunProgram,  // the start of the external command interpreter
};

// Which file a name leads to: two names with the same identity are one file
// (a hard link, a symbolic link, or another spelling of the path).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The bytes of a whole file, held for reading (SystemFile::ReadWhole).
class FileBytes {
 public:
  virtual ~FileBytes() = default;
  virtual std::string_view bytes() const = 0;
};

// An open file of the system. Offsets count bytes from the start of the file.
// A file that is not regular (a pipe, a terminal, a device) may refuse to be
// positioned (57); it is read and written in order, with Read and Write.
class SystemFile {
 public:
  virtual ~SystemFile() = default;
  // Reads up to into.size() bytes at offset; fewer only at the end of the file.
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<char> into) = 0;
  // Writes all bytes at offset; raises 61 when the system takes fewer.
  virtual void WriteAt(std::uint64_t offset, std::span<const char> bytes) = 0;
  // Reads the bytes after those read so far: up to into.size(), and none
  // only at the end of the file.
  virtual std::size_t Read(std::span<char> into) = 0;
  // Writes all bytes after those written so far; raises 61 when the system
  // takes fewer.
  virtual void Write(std::span<const char> bytes) = 0;
  // True for a file of the disk, false for a pipe, a terminal or a device.
  virtual bool IsRegular() = 0;
  virtual std::uint64_t Size() = 0;
  // Cuts the file to `length` bytes, or extends it with zero bytes.
  virtual void Resize(std::uint64_t length) = 0;
  // Makes everything written so far durable on the disk.
  virtual void Sync() = 0;
  // The file's Size() bytes from offset 0, read into memory by ReadAt; a
  // pipe gives none.
  std::string ReadCopy();
  // The same bytes, held for reading: a copy, so that another process that
  // cuts the file short meanwhile changes nothing that is held.
  virtual std::unique_ptr<FileBytes> ReadWhole();
  // Replaces the whole content of the file with `text`, or raises and leaves
  // the content as it was. By default in place (ReplaceContent); the real
  // file system instead puts a new file with the same owner, group, mode and
  // extended attributes in its place wherever that keeps what the operator
  // set (file_replacement_posix.cc).
  virtual void ReplaceWhole(std::string_view text);
};

// Replaces the whole content of `file` with `text` in place, or raises and
// leaves the content as it was. A regular file stays the same file (its
// links, owner and mode stay): the part of the text beyond the old length is
// written first, which takes the room the new text needs; when that fails,
// the file is cut back to its old length and not one old byte has changed.
// Only then are the old bytes overwritten from offset 0 and, for a shorter
// text, the rest cut off; when that fails, `old_text` (the content before,
// when the caller could read it) is written back. Only a failure of that
// writing back, or a kill during the overwrite, leaves a mixed file. Any
// other file takes the text in order.
void ReplaceContent(SystemFile& file, std::string_view text,
                    std::optional<std::string_view> old_text = std::nullopt);

// What a creation of a new file found at its name: nothing (the file was
// created) or something, a symbolic link included, which is left as it is.
enum class NameFound { kMissing, kExists };

struct CreatedFile {
  NameFound found;
  std::unique_ptr<SystemFile> file;  // the new file; none when the name exists
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Raises the error number of the failure; `where` names the opening kind.
  virtual std::unique_ptr<SystemFile> Open(const std::string& name, Access access,
                                           Creation creation, Operation where) = 0;
  // Creates a new file at `name`, never following a link there, or tells
  // that the name exists; every other failure raises. By default the name is
  // identified first, then created by Open (kCreateNew).
  virtual CreatedFile CreateNew(const std::string& name, Access access, Operation where);
  // Opens for reading a file the run made and reads back (a work file):
  // never through a link, never waiting (a named pipe), and only a regular
  // file. Where this file system created a file new at the name
  // (Creation::kCreateNew) and has not removed it since, it must be that
  // very file: its identity, which the file system keeps from the creation,
  // never looked up again by name. Any other (one that a program the run
  // started made) must have one link and belong to the running account or
  // to the system's own. Raises 55 for a file that fails a check, before a
  // byte of it is read; a missing one as an input opening does (53).
  virtual std::unique_ptr<SystemFile> OpenMadeFile(const std::string& name) = 0;
  // Raises when the file cannot be removed (a missing one included: kFileNotFound).
  virtual void Remove(const std::string& name) = 0;
  // The same, but a missing file (kFileNotFound) is no failure: false.
  bool RemoveIfPresent(const std::string& name);
  // The identity of the file the name leads to (links followed); nothing when
  // there is no such file (or none the run may reach). Raises 57 when the
  // system cannot tell (an I/O error): that is no answer.
  virtual std::optional<FileIdentity> Identify(const std::string& name) = 0;
  // The path an opening of `name` reaches, spelled plainly: every symbolic
  // link on the way is followed as the system follows it (a relative target
  // from the link's directory), also to a file that does not exist yet. By
  // default the name spelled plainly (no links). A loop of links gives the
  // path as far as it was followed, where the opening then fails; raises 57
  // when the system cannot tell whether a name is a link.
  virtual std::string LeadsTo(const std::string& name);
};

// The name spelled plainly: "./USERS" is "USERS", "a/../b" is "b".
std::string PlainlySpelled(std::string_view name);

// True when both names lead to one existing file, or when they lead to the
// same path once links are followed and the path is spelled plainly
// ("./USERS" is "USERS"; LeadsTo), whether or not the file exists.
bool NameTheSameFile(FileSystem& file_system, const std::string& a, const std::string& b);
// Only the second test: the same path once links are followed.
bool NameTheSamePath(FileSystem& file_system, const std::string& a, const std::string& b);

// The same tests over many pairs of names at one moment: each name is
// identified, and the path it leads to found, at most once, when first
// needed (a check of every role against every other so looks each name up
// once, not once per pair).
class LookedUpNames {
 public:
  explicit LookedUpNames(FileSystem& file_system) : file_system_(file_system) {}
  bool NameTheSameFile(const std::string& a, const std::string& b);
  bool NameTheSamePath(const std::string& a, const std::string& b);
  // FileSystem::Identify and FileSystem::LeadsTo of the name, asked once.
  const std::optional<FileIdentity>& Identify(const std::string& name);
  const std::string& LeadsTo(const std::string& name);

 private:
  struct Found {
    std::optional<std::optional<FileIdentity>> identity;
    std::optional<std::string> path;
  };
  FileSystem& file_system_;
  std::map<std::string, Found> found_;
};

// The real file system of the process (POSIX calls, paths as given).
FileSystem& RealFileSystem();

// Raises 55 for a file OpenMadeFile refuses, saying why:
//   "error 55: File already open (tmpuser2: a symbolic link)"
[[noreturn]] void RaiseNotTheMadeFile(const std::string& name, std::string_view why);

// Whether the directory a name lies in exists: a missing one is told apart
// from a missing file.
enum class PathDirectory { kExists, kMissing };

// The only mapping of a system error code (errno value) to an error number.
ErrorNumber ErrorFromSystem(int system_code, Operation where,
                            PathDirectory directory = PathDirectory::kExists);

// A Windows error code (GetLastError), told apart from an errno value.
struct WindowsCode {
  std::uint32_t value;
};

// The same mapping for a Windows error code: the same conditions give the
// same numbers.
ErrorNumber ErrorFromSystem(WindowsCode system_code, Operation where,
                            PathDirectory directory = PathDirectory::kExists);

// Raises the error number of `system_code` (ErrorFromSystem) for `file`,
// with the system's text for the code as the failure's reason.
[[noreturn]] void RaiseFromSystem(int system_code, Operation where, std::string_view file,
                                  PathDirectory directory = PathDirectory::kExists);

}  // namespace bbs
