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
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "common/file_system.h"

namespace bbs::morvane {

class OverlayFileSystem : public FileSystem {
 public:
  explicit OverlayFileSystem(FileSystem& below) : below_(below) {}

  std::unique_ptr<SystemFile> Open(const std::string& name, Access access, Creation creation,
                                   Operation where) override;
  void Remove(const std::string& name) override;
  std::optional<FileIdentity> Identify(const std::string& name) override;
  std::string LeadsTo(const std::string& name) override { return below_.LeadsTo(name); }

  // The file as the overlay now shows it, from the first byte written to it
  // through the overlay up to its end: for a file only appended to, what it
  // gained. Empty when nothing was written to it or it no longer exists.
  std::string WrittenPart(const std::string& name);

  // What the overlay holds for one name; overlay_file_system.cc.
  struct Layer;

 private:
  std::shared_ptr<Layer> LayerOf(const std::string& name);
  std::shared_ptr<Layer> FindLayer(const std::string& name) const;

  FileSystem& below_;
  std::map<std::string, std::shared_ptr<Layer>> layers_;  // by plainly spelled name
};

}  // namespace bbs::morvane
