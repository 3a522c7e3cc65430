// The file system of a dry run: a run over it reads the files as they stand
// and changes none of them. Each write is recorded where it is made, and the
// run's later reads see it:
//
//   - bytes written into a file (a record's city, a new file's text) are kept
//     by offset over the file as it stands;
//   - a file the run creates or empties is kept in memory only (a missing
//     file opened for writing is taken to be creatable);
//   - a removal hides the file from the run's later openings;
//   - the bytes written to a streamed file (a log) go to its sink as they
//     are written, so that its gain, however long, takes no memory.
//
// An opening asks the file system below for the same access to an existing
// file, so that it is refused, or fails, as the real opening would.
//
// The writes to a streamed file follow one another: each starts where the
// one before ended, or past it, when the bytes between go to the sink first
// as the file then reads (an appending opening may start at an end-of-file
// mark before the old end). A write over bytes handed on raises 57, and so
// does a read of them, but for the last kAppendingWindow bytes and the one
// before them, which an appending opening reads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "common/file_system.h"

namespace bbs {

class DryRunFileSystem : public FileSystem {
 public:
  explicit DryRunFileSystem(FileSystem& below) : below_(below) {}

  std::unique_ptr<SystemFile> Open(const std::string& name, Access access, Creation creation,
                                   Operation where) override;
  // A file this run made is read back from memory; any other is the file
  // below, with its checks.
  std::unique_ptr<SystemFile> OpenMadeFile(const std::string& name) override;
  void Remove(const std::string& name) override;
  std::optional<FileIdentity> Identify(const std::string& name) override;
  std::string LeadsTo(const std::string& name) override { return below_.LeadsTo(name); }

  // Takes the bytes written to a streamed file, in order.
  using Sink = std::function<void(std::string_view)>;
  // From now on the bytes written to `name` go to `sink`.
  void Stream(const std::string& name, Sink sink);

  // Hands `sink` the bytes of a file the run wrote whole, as the run left
  // it (one made anew, or replaced from its first byte to its last: a
  // bulletin), from memory, in pieces; the file below is not opened, so a
  // pipe or a device is not read. Raises 53 for a file the run did not write
  // so, or removed.
  void HandOnWritten(const std::string& name, const Sink& sink) const;

  // What a dry run did to one file; dry_run_file_system.cc.
  struct Kept;

 private:
  std::shared_ptr<Kept> Find(const std::string& name) const;
  std::shared_ptr<Kept> KeptFor(const std::string& name);
  // The name's file as made anew by the run: empty, an identity of its own.
  std::shared_ptr<Kept> MakeAnew(const std::string& name);

  FileSystem& below_;
  std::map<std::string, std::shared_ptr<Kept>> kept_;  // by plainly spelled name
  std::uint64_t files_made_ = 0;
};

}  // namespace bbs
