#include "morvane/overlay_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>

namespace bbs::morvane {

// The pieces written under one name, over the file below unless that is
// hidden: emptied, removed, or missing when the file was created here.
struct OverlayFileSystem::Layer {
  bool below_hidden = false;
  bool exists = true;
  bool created_here = false;                    // the file below is another file, or none
  std::map<std::uint64_t, std::string> pieces;  // disjoint, by offset
  std::uint64_t written_end = 0;                // the end of the furthest piece
  std::optional<std::uint64_t> first_written;

  void Empty() {
    below_hidden = true;
    pieces.clear();
    written_end = 0;
  }

  void Write(std::uint64_t offset, std::span<const char> bytes);
  // Copies the written bytes that fall within [offset, offset + into.size()).
  void CopyWritten(std::uint64_t offset, std::span<char> into) const;
};

void OverlayFileSystem::Layer::Write(std::uint64_t offset, std::span<const char> bytes) {
  if (bytes.empty()) return;
  const std::uint64_t end = offset + bytes.size();
  first_written = std::min(first_written.value_or(offset), offset);
  written_end = std::max(written_end, end);
  auto next = pieces.lower_bound(offset);
  if (next != pieces.begin()) {
    auto& [start, piece] = *std::prev(next);
    if (start + piece.size() >= end) {  // within one piece: overwrite it there
      std::memcpy(piece.data() + (offset - start), bytes.data(), bytes.size());
      return;
    }
    if (start + piece.size() > offset) piece.resize(offset - start);
  }
  while (next != pieces.end() && next->first < end) {
    const std::uint64_t piece_end = next->first + next->second.size();
    if (piece_end > end) {
      std::string tail = next->second.substr(end - next->first);
      pieces.erase(next);
      pieces.emplace(end, std::move(tail));
      break;
    }
    next = pieces.erase(next);
  }
  pieces.emplace(offset, std::string(bytes.data(), bytes.size()));
}

void OverlayFileSystem::Layer::CopyWritten(std::uint64_t offset, std::span<char> into) const {
  const std::uint64_t end = offset + into.size();
  auto piece = pieces.upper_bound(offset);
  if (piece != pieces.begin()) --piece;
  for (; piece != pieces.end() && piece->first < end; ++piece) {
    const std::uint64_t from = std::max(offset, piece->first);
    const std::uint64_t to = std::min(end, piece->first + piece->second.size());
    if (from >= to) continue;
    std::memcpy(into.data() + (from - offset), piece->second.data() + (from - piece->first),
                to - from);
  }
}

namespace {

// One opening through the overlay: the file below (none when it is hidden)
// read through, the layer over it.
class OverlayFile : public SystemFile {
 public:
  OverlayFile(std::unique_ptr<SystemFile> below, std::shared_ptr<OverlayFileSystem::Layer> layer,
              Access access, std::string name)
      : below_(std::move(below)),
        layer_(std::move(layer)),
        access_(access),
        name_(std::move(name)) {}

  std::size_t ReadAt(std::uint64_t offset, std::span<char> into) override {
    RefuseUnless(access_ != Access::kWrite, Operation::kRead);
    return CopyOut(offset, into);
  }

  void WriteAt(std::uint64_t offset, std::span<const char> bytes) override {
    RefuseUnless(access_ != Access::kRead, Operation::kWrite);
    layer_->Write(offset, bytes);
  }

  // A pipe or device below is read in order, as it is; every other file by
  // a position of this opening's own.
  std::size_t Read(std::span<char> into) override {
    if (BelowSeen() && !below_->IsRegular()) return below_->Read(into);
    const std::size_t count = ReadAt(position_, into);
    position_ += count;
    return count;
  }

  void Write(std::span<const char> bytes) override {
    WriteAt(position_, bytes);
    position_ += bytes.size();
  }

  bool IsRegular() override { return !BelowSeen() || below_->IsRegular(); }

  std::uint64_t Size() override {
    if (!BelowSeen()) return layer_->written_end;
    return std::max(below_->Size(), layer_->written_end);
  }

  // The first `length` bytes as they read now (zero bytes beyond the end)
  // become the whole file.
  void Resize(std::uint64_t length) override {
    RefuseUnless(access_ != Access::kRead, Operation::kWrite);
    std::string kept(length, '\0');
    CopyOut(0, kept);
    layer_->Empty();
    layer_->Write(0, kept);
  }

  void Sync() override {}

 private:
  bool BelowSeen() const { return below_ && !layer_->below_hidden; }

  std::size_t CopyOut(std::uint64_t offset, std::span<char> into) {
    const std::uint64_t size = Size();
    if (offset >= size) return 0;
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), size - offset));
    std::span<char> part = into.first(count);
    std::fill(part.begin(), part.end(), '\0');
    if (BelowSeen()) below_->ReadAt(offset, part);
    layer_->CopyWritten(offset, part);
    return count;
  }

  std::uint64_t position_ = 0;  // of Read and Write

  // A transfer the opening did not grant fails as the system fails it.
  void RefuseUnless(bool granted, Operation where) {
    if (!granted) RaiseFromSystem(EBADF, where, name_);
  }

  std::unique_ptr<SystemFile> below_;
  std::shared_ptr<OverlayFileSystem::Layer> layer_;
  Access access_;
  std::string name_;
};

std::string PlainlySpelled(const std::string& name) {
  return std::filesystem::path(name).lexically_normal().string();
}

[[noreturn]] void RaiseMissing(const std::string& name, Operation where) {
  RaiseFromSystem(ENOENT, where, name);
}

}  // namespace

std::unique_ptr<SystemFile> OverlayFileSystem::Open(const std::string& name, Access access,
                                                    Creation creation, Operation where) {
  std::shared_ptr<Layer> layer = FindLayer(name);
  std::unique_ptr<SystemFile> below;
  if (!layer || !layer->below_hidden) {
    try {
      below = below_.Open(name, access, Creation::kMustExist, where);
    } catch (const Failure& failure) {
      // Only a missing file in an existing directory is created.
      if (creation == Creation::kMustExist || failure.number() == ErrorNumber::kPathNotFound ||
          below_.Identify(name)) {
        throw;
      }
      layer = LayerOf(name);
      layer->Empty();
      layer->exists = true;
      layer->created_here = true;
    }
  }
  if (!layer) layer = LayerOf(name);
  if (!layer->exists) {
    if (creation == Creation::kMustExist) RaiseMissing(name, where);
    layer->exists = true;
    layer->created_here = true;
  }
  if (creation == Creation::kCreateEmpty) layer->Empty();
  return std::make_unique<OverlayFile>(std::move(below), layer, access, name);
}

void OverlayFileSystem::Remove(const std::string& name) {
  if (!Identify(name)) RaiseMissing(name, Operation::kRemove);
  std::shared_ptr<Layer> layer = LayerOf(name);
  layer->Empty();
  layer->exists = false;
  layer->created_here = false;
}

// A file created here has an identity of its own, which no file below shares.
std::optional<FileIdentity> OverlayFileSystem::Identify(const std::string& name) {
  const std::shared_ptr<Layer> layer = FindLayer(name);
  if (layer && !layer->exists) return std::nullopt;
  if (layer && layer->created_here) {
    return FileIdentity{~std::uint64_t{0}, reinterpret_cast<std::uintptr_t>(layer.get())};
  }
  return below_.Identify(name);
}

std::string OverlayFileSystem::WrittenPart(const std::string& name) {
  const std::shared_ptr<Layer> layer = FindLayer(name);
  if (!layer || !layer->exists || !layer->first_written) return {};
  std::unique_ptr<SystemFile> file =
      Open(name, Access::kRead, Creation::kMustExist, Operation::kOpenInput);
  const std::uint64_t size = file->Size();
  const std::uint64_t from = std::min(*layer->first_written, size);
  std::string bytes(size - from, '\0');
  bytes.resize(file->ReadAt(from, bytes));
  return bytes;
}

std::shared_ptr<OverlayFileSystem::Layer> OverlayFileSystem::LayerOf(const std::string& name) {
  std::shared_ptr<Layer>& layer = layers_[PlainlySpelled(name)];
  if (!layer) layer = std::make_shared<Layer>();
  return layer;
}

std::shared_ptr<OverlayFileSystem::Layer> OverlayFileSystem::FindLayer(
    const std::string& name) const {
  auto found = layers_.find(PlainlySpelled(name));
  return found == layers_.end() ? nullptr : found->second;
}

}  // namespace bbs::morvane
