// In-memory file system for unit tests: files by name, read-only files,
// pipes, optional directories, a file-size limit, and failures armed for the
// next operation on a file.
//
// A file replaced whole (SystemFile::ReplaceWhole) is replaced as the real
// file system replaces it: a file with one name gets a new entry (a new
// identity) holding the text, or keeps the old one when the write fails; a
// file with a second name (Link), or a pipe, is written in place.
//
// A name "DIR/NAME" lies in directory "DIR", which must have been added with
// AddDirectory (else opening raises 76); a bare name lies in the current
// directory, which always exists. Failures are mapped through ErrorFromSystem
// exactly as the real file system maps them.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/file_system.h"

namespace bbs {

class FakeFileSystem : public FileSystem {
 public:
  struct Entry {
    std::string bytes;
    bool read_only = false;
    bool pipe = false;
    int transfers = 0;  // ReadAt, WriteAt, Read and Write calls
    int syncs = 0;
  };

  void Put(const std::string& name, std::string bytes);
  // The bytes of the file; empty when it does not exist.
  std::string Contents(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Opening it for writing (or reading and writing) is refused (EACCES).
  void SetReadOnly(const std::string& name);
  void AddDirectory(const std::string& name);
  // A second name for an existing file: both share its bytes and identity.
  void Link(const std::string& existing, const std::string& name);
  // The file (created empty when missing) is a pipe: it is not regular and
  // cannot be positioned (ReadAt, WriteAt and Resize fail with ESPIPE); each
  // opening reads its bytes from the first in order, and writes add to them.
  void MakePipe(const std::string& name);
  // Another account puts a new file (a new identity) at the name, in the
  // place of whatever stood there, this file system's own file included.
  void Plant(const std::string& name, std::string bytes);
  // Like a file-size limit of the process: a write that would reach beyond
  // `bytes` writes the bytes up to it, then fails with EFBIG (61).
  void LimitFileSize(std::uint64_t bytes);

  // The next `operation` on `name` fails with the system code (an errno value):
  //   kOpenInput/kOpenOutput/kOpenAppend/kOpenRandom: an Open given that kind;
  //   kRead: a ReadAt or Read; kWrite: a WriteAt, Write, Resize or Sync;
  //   kFileLength: a Size;
  //   kRemove: a Remove.
  // Several failures may be armed; each one fires once. With `passed`, that
  // many such operations succeed first.
  void FailNext(const std::string& name, Operation operation, int system_code, int passed = 0);

  // System reads and writes made on the file so far, and its syncs.
  int Transfers(const std::string& name) const;
  int Syncs(const std::string& name) const;

  std::unique_ptr<SystemFile> Open(const std::string& name, Access access, Creation creation,
                                   Operation where) override;
  // A pipe is not a regular file; a file put here (Put) is another
  // program's, of the running account, and must have one name.
  std::unique_ptr<SystemFile> OpenMadeFile(const std::string& name) override;
  void Remove(const std::string& name) override;
  std::optional<FileIdentity> Identify(const std::string& name) override;

  // Raises the armed failure of (name, operation), if any; for the open files.
  void FireArmed(const std::string& name, Operation operation);
  // For the open files: how many names lead to `entry`, and a new entry for
  // `name` that takes `entry`'s place with `bytes`.
  int NameCount(const Entry* entry) const;
  void PutNewEntry(const std::string& name, const Entry& old, std::string bytes);
  std::uint64_t file_size_limit() const { return file_size_limit_; }

 private:
  struct Armed {
    std::string name;
    Operation operation;
    int system_code;
    int passed;
  };

  bool DirectoryMissing(const std::string& name) const;
  const Entry* Find(const std::string& name) const;

  std::map<std::string, std::shared_ptr<Entry>> files_;
  // The files created new (Creation::kCreateNew), by name, held so that
  // another entry never takes an identity of theirs.
  std::map<std::string, std::shared_ptr<Entry>> made_;
  std::set<std::string> directories_;
  std::vector<Armed> armed_;
  std::uint64_t file_size_limit_ = std::numeric_limits<std::uint64_t>::max();
};

}  // namespace bbs
