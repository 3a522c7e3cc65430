// A file system laid over another that changes nothing below it: reads pass
// through to the files below, while every write, creation, emptying and
// removal is kept in memory, where later openings through the overlay see it.
// A dry run works on it.
//
// An opening asks the file system below for the same access to an existing
// file, so it is refused, or fails, as the real opening would; a missing file
// that the opening would create is created in memory only (whether the real
// creation would have been allowed is not known). A removal succeeds for any
// file that exists.
//
// A file only appended to, such as a log, may be streamed: its written part
// is handed on as it grows instead of being kept, so the memory it takes
// stays small however much is written. Only its last kStreamKept bytes stay
// in memory; reading, writing, cutting or removing what was handed on raises
// 57 (those bytes are gone). The appending rule reads only the last 128
// bytes of a file, so appending openings never come to that.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "common/file_system.h"

namespace bbs::morvane {

class OverlayFileSystem : public FileSystem {
 public:
  explicit OverlayFileSystem(FileSystem& below) : below_(below) {}

  std::unique_ptr<SystemFile> Open(const std::string& name, Access access, Creation creation,
                                   Operation where) override;
  // morvane reads back no file it made: the file below, as it is.
  std::unique_ptr<SystemFile> OpenMadeFile(const std::string& name) override {
    return below_.OpenMadeFile(name);
  }
  void Remove(const std::string& name) override;
  std::optional<FileIdentity> Identify(const std::string& name) override;
  std::string LeadsTo(const std::string& name) override { return below_.LeadsTo(name); }

  // The file as the overlay now shows it, from the first byte written to it
  // through the overlay up to its end: for a file only appended to, what it
  // gained. Empty when nothing was written to it or it no longer exists.
  std::string WrittenPart(const std::string& name);

  // Takes the bytes handed on by a streamed file, in order.
  using Sink = std::function<void(std::string_view)>;
  static constexpr std::uint64_t kStreamKept = 64 * 1024;

  // From now on the written part of `name` goes to `sink` once it lies more
  // than kStreamKept bytes before the end of what was written; FinishStream
  // hands on the rest. All handed on, in order, is WrittenPart(name).
  void Stream(const std::string& name, Sink sink);
  // Hands on what is left of the written part: all of it when nothing was
  // handed on yet, none when the file no longer exists.
  void FinishStream(const std::string& name);

  // What the overlay holds for one name; overlay_file_system.cc.
  struct Layer;

 private:
  std::shared_ptr<Layer> LayerOf(const std::string& name);
  std::shared_ptr<Layer> FindLayer(const std::string& name) const;

  FileSystem& below_;
  std::map<std::string, std::shared_ptr<Layer>> layers_;  // by plainly spelled name
};

}  // namespace bbs::morvane
