#include "morvane/overlay_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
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
  Sink sink;  // a streamed file's
  // The bytes from handed_begin to handed_end went to the sink; their pieces
  // are gone.
  std::uint64_t handed_begin = 0;
  std::uint64_t handed_end = 0;

  void Empty() {
    below_hidden = true;
    pieces.clear();
    written_end = 0;
  }

  void Write(std::uint64_t offset, std::span<const char> bytes);
  // Copies the written bytes that fall within [offset, offset + into.size()).
  void CopyWritten(std::uint64_t offset, std::span<char> into) const;

  bool HandedOnAny() const { return handed_end > handed_begin; }
  bool HandedOn(std::uint64_t offset, std::uint64_t length) const {
    return HandedOnAny() && offset < handed_end && offset + length > handed_begin;
  }
  // A streamed file's written bytes that lie more than kStreamKept before
  // the end of what was written go to the sink, as far as they follow one
  // another (a hole stops them), once there are kStreamKept of them.
  void HandOn();
};

void OverlayFileSystem::Layer::HandOn() {
  if (!sink || !first_written) return;
  const std::uint64_t from = HandedOnAny() ? handed_end : *first_written;
  if (written_end < from + 2 * kStreamKept) return;
  const std::uint64_t to = written_end - kStreamKept;
  std::string bytes;
  std::uint64_t at = from;
  for (auto piece = pieces.begin(); piece != pieces.end() && piece->first == at && at < to;) {
    const std::size_t take = std::min<std::uint64_t>(piece->second.size(), to - at);
    bytes.append(piece->second, 0, take);
    std::string rest = piece->second.substr(take);
    piece = pieces.erase(piece);
    at += take;
    if (!rest.empty()) piece = pieces.emplace(at, std::move(rest)).first;
  }
  if (at == from) return;
  if (!HandedOnAny()) handed_begin = from;
  handed_end = at;
  sink(bytes);
}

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

constexpr std::uint64_t kWhole = ~std::uint64_t{0};  // a length: all of a file

// What was handed on is gone: the overlay can neither show nor change it.
void RefuseIfHandedOn(const OverlayFileSystem::Layer& layer, std::uint64_t offset,
                      std::uint64_t length, const std::string& name) {
  if (layer.HandedOn(offset, length)) Raise(ErrorNumber::kDeviceIoError, name);
}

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
    RefuseIfHandedOn(*layer_, offset, bytes.size(), name_);
    layer_->Write(offset, bytes);
    // Over a pipe or device nothing is handed on early: its written part
    // cannot be read back at the end (FinishStream fails as WrittenPart
    // does), so none of it may have gone out before.
    if (!BelowSeen() || below_->IsRegular()) layer_->HandOn();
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
    RefuseIfHandedOn(*layer_, 0, kWhole, name_);
    std::string kept(length, '\0');
    CopyOut(0, kept);
    layer_->Empty();
    layer_->Write(0, kept);
  }

  void Sync() override {}

 private:
  bool BelowSeen() const { return below_ && !layer_->below_hidden; }

  // The bytes below, zero bytes after its end up to the end of what was
  // written, and the written bytes over them.
  std::size_t CopyOut(std::uint64_t offset, std::span<char> into) {
    RefuseIfHandedOn(*layer_, offset, into.size(), name_);
    if (!BelowSeen() || !below_->IsRegular()) return CopyOutBySize(offset, into);
    // A file of the disk tells its end by the read itself: one call fewer
    // than asking for its size, on the dry run's path for every record.
    const std::size_t below = below_->ReadAt(offset, into);
    std::size_t count = below;
    if (offset < layer_->written_end) {
      count = std::max<std::size_t>(
          count, std::min<std::uint64_t>(into.size(), layer_->written_end - offset));
    }
    std::fill(into.begin() + static_cast<std::ptrdiff_t>(below),
              into.begin() + static_cast<std::ptrdiff_t>(count), '\0');
    layer_->CopyWritten(offset, into.first(count));
    return count;
  }

  std::size_t CopyOutBySize(std::uint64_t offset, std::span<char> into) {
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
      RefuseIfHandedOn(*layer, 0, kWhole, name);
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
  if (creation == Creation::kCreateEmpty) {
    RefuseIfHandedOn(*layer, 0, kWhole, name);
    layer->Empty();
  }
  return std::make_unique<OverlayFile>(std::move(below), layer, access, name);
}

void OverlayFileSystem::Remove(const std::string& name) {
  if (!Identify(name)) RaiseMissing(name, Operation::kRemove);
  std::shared_ptr<Layer> layer = LayerOf(name);
  RefuseIfHandedOn(*layer, 0, kWhole, name);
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

void OverlayFileSystem::Stream(const std::string& name, Sink sink) {
  LayerOf(name)->sink = std::move(sink);
}

void OverlayFileSystem::FinishStream(const std::string& name) {
  const std::shared_ptr<Layer> layer = FindLayer(name);
  if (!layer || !layer->sink || !layer->exists || !layer->first_written) return;
  std::unique_ptr<SystemFile> file =
      Open(name, Access::kRead, Creation::kMustExist, Operation::kOpenInput);
  const std::uint64_t size = file->Size();
  std::uint64_t from =
      std::min(layer->HandedOnAny() ? layer->handed_end : *layer->first_written, size);
  std::string bytes;
  while (from < size) {
    bytes.resize(std::min(size - from, kStreamKept));
    bytes.resize(file->ReadAt(from, bytes));
    if (bytes.empty()) break;
    from += bytes.size();
    layer->sink(bytes);
  }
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
