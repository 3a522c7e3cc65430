#include "common/dry_run_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "common/reading_rules.h"

namespace bbs {
namespace {

// Bytes held for reading in place: a part of a string that stays as it is
// while held.
class SharedBytes : public FileBytes {
 public:
  SharedBytes(std::shared_ptr<const std::string> whole, std::string_view part)
      : whole_(std::move(whole)), part_(part) {}
  std::string_view bytes() const override { return part_; }

 private:
  std::shared_ptr<const std::string> whole_;
  std::string_view part_;
};

// Bytes written over a file, by offset: disjoint runs whose bytes lie in one
// string, so that a run costs one map entry beside its bytes. Each byte
// written goes into the run that holds its offset, or into a new run; a
// write that goes on where the last bytes kept end extends their run, so a
// file written in order is one run.
class WrittenBytes {
 public:
  void Write(std::uint64_t offset, std::span<const char> bytes) {
    while (!bytes.empty()) {
      auto next = runs_.upper_bound(offset);
      std::size_t count = bytes.size();
      if (next != runs_.begin() && EndOf(*std::prev(next)) > offset) {
        auto& [start, run] = *std::prev(next);
        count = std::min<std::uint64_t>(count, start + run.length - offset);
        std::memcpy(&Own()[run.at + (offset - start)], bytes.data(), count);
      } else {
        if (next != runs_.end()) count = std::min<std::uint64_t>(count, next->first - offset);
        if (next != runs_.begin() && EndOf(*std::prev(next)) == offset &&
            std::prev(next)->second.at + std::prev(next)->second.length == bytes_->size()) {
          std::prev(next)->second.length += count;
        } else {
          runs_.emplace_hint(next, offset, Run{bytes_->size(), count});
        }
        Own().append(bytes.data(), count);
      }
      offset += count;
      bytes = bytes.subspan(count);
    }
  }

  // Copies the written bytes that fall within [offset, offset + into.size()).
  void CopyInto(std::uint64_t offset, std::span<char> into) const {
    const std::uint64_t end = offset + into.size();
    auto run = runs_.upper_bound(offset);
    if (run != runs_.begin()) --run;
    for (; run != runs_.end() && run->first < end; ++run) {
      const std::uint64_t from = std::max(offset, run->first);
      const std::uint64_t to = std::min(end, EndOf(*run));
      if (from >= to) continue;
      std::memcpy(into.data() + (from - offset), &(*bytes_)[run->second.at + (from - run->first)],
                  to - from);
    }
  }

  std::uint64_t end() const { return runs_.empty() ? 0 : EndOf(*runs_.rbegin()); }

  // Drops the bytes written from `length` on.
  void CutAt(std::uint64_t length) {
    runs_.erase(runs_.lower_bound(length), runs_.end());
    if (runs_.empty()) return;
    auto& [start, last] = *runs_.rbegin();
    last.length = std::min<std::uint64_t>(last.length, length - start);
  }

  // Hands the written bytes to `sink` in order, when they are one stretch
  // from offset 0 on; false, handing on nothing, when they are not.
  bool HandOnFromStart(const DryRunFileSystem::Sink& sink) const {
    std::uint64_t end = 0;
    for (const auto& [start, run] : runs_) {
      if (start != end) return false;
      end += run.length;
    }
    for (const auto& [start, run] : runs_)
      sink(std::string_view(*bytes_).substr(run.at, run.length));
    return true;
  }

  // The written bytes held for reading, not copied, when they are one run
  // from offset 0 (a file written in order); nothing otherwise.
  std::unique_ptr<FileBytes> HeldWhole() const {
    if (runs_.size() != 1 || runs_.begin()->first != 0) return nullptr;
    const Run& run = runs_.begin()->second;
    return std::make_unique<SharedBytes>(bytes_,
                                         std::string_view(*bytes_).substr(run.at, run.length));
  }

  void Clear() {
    runs_.clear();
    bytes_ = std::make_shared<std::string>();
  }

 private:
  struct Run {
    std::size_t at;  // in bytes_
    std::size_t length;
  };

  static std::uint64_t EndOf(const std::pair<const std::uint64_t, Run>& run) {
    return run.first + run.second.length;
  }

  // The bytes to change: copied first while bytes held for reading share them.
  std::string& Own() {
    if (bytes_.use_count() > 1) bytes_ = std::make_shared<std::string>(*bytes_);
    return *bytes_;
  }

  std::map<std::uint64_t, Run> runs_;
  std::shared_ptr<std::string> bytes_ = std::make_shared<std::string>();
};

}  // namespace

// What an appending opening reads of a streamed file's end: the appending
// rule's window and the byte before it, which tells a torn last line.
constexpr std::size_t kStreamTailKept = kAppendingWindow + 1;

struct DryRunFileSystem::Kept {
  bool exists = true;
  // How many first bytes of the file below show: none once the file was
  // made or emptied here, as many as it was cut to.
  std::uint64_t below_shown = std::numeric_limits<std::uint64_t>::max();
  std::optional<std::uint64_t> made_as;  // a file made here: its identity
  WrittenBytes written;
  // A streamed file's sink, and what went to it: the bytes from stream_start
  // to stream_end, the last of them still in stream_tail.
  Sink sink;
  std::optional<std::uint64_t> stream_start;
  std::uint64_t stream_end = 0;
  std::string stream_tail;

  std::uint64_t End() const { return std::max(written.end(), stream_end); }

  void Empty() {
    below_shown = 0;
    written.Clear();
  }

  void HandOn(std::string_view bytes) {
    sink(bytes);
    stream_end += bytes.size();
    stream_tail.append(bytes.substr(bytes.size() - std::min(bytes.size(), kStreamTailKept)));
    if (stream_tail.size() > kStreamTailKept) {
      stream_tail.erase(0, stream_tail.size() - kStreamTailKept);
    }
  }
};

namespace {

// One opening through a dry run: the file below (none when the run made it)
// and what the run did to the file.
class DryRunFile : public SystemFile {
 public:
  DryRunFile(std::unique_ptr<SystemFile> below, std::shared_ptr<DryRunFileSystem::Kept> kept,
             Access access, std::string name)
      : below_(std::move(below)), kept_(std::move(kept)), access_(access), name_(std::move(name)) {}

  std::size_t ReadAt(std::uint64_t offset, std::span<char> into) override {
    RefuseUnless(access_ != Access::kWrite, Operation::kRead);
    return CopyOut(offset, into);
  }

  void WriteAt(std::uint64_t offset, std::span<const char> bytes) override {
    RefuseUnless(access_ != Access::kRead, Operation::kWrite);
    Store(offset, bytes);
  }

  // A pipe or device below is read in order, as it is, and takes the bytes
  // written in order after all written to it; every other file goes by a
  // position of this opening's own.
  std::size_t Read(std::span<char> into) override {
    if (InOrder()) return below_->Read(into);
    const std::size_t count = ReadAt(position_, into);
    position_ += count;
    return count;
  }

  void Write(std::span<const char> bytes) override {
    WriteAt(InOrder() ? kept_->End() : position_, bytes);
    position_ += bytes.size();
  }

  bool IsRegular() override { return !InOrder(); }

  // A file kept whole in memory in one piece (made here and written in
  // order: a work file) is held where it lies.
  std::unique_ptr<FileBytes> ReadWhole() override {
    RefuseUnless(access_ != Access::kWrite, Operation::kRead);
    if (!BelowShown() && !kept_->sink) {
      if (std::unique_ptr<FileBytes> held = kept_->written.HeldWhole()) return held;
    }
    return SystemFile::ReadWhole();
  }

  std::uint64_t Size() override {
    const std::uint64_t below = BelowShown() ? std::min(below_->Size(), kept_->below_shown) : 0;
    return std::max(below, kept_->End());
  }

  // The first `length` bytes as they read now (zero bytes beyond the end)
  // become the whole file; nothing is read to cut it, so that an opening
  // for writing only cuts as the system would.
  void Resize(std::uint64_t length) override {
    RefuseUnless(access_ != Access::kRead, Operation::kWrite);
    if (kept_->sink && length < kept_->stream_end) Raise(ErrorNumber::kDeviceIoError, name_);
    const std::uint64_t size = Size();
    kept_->written.CutAt(length);
    kept_->below_shown = std::min(kept_->below_shown, length);
    if (length > size) Store(size, std::string(length - size, '\0'));
  }

  void Sync() override {}

 private:
  bool InOrder() const { return below_ && !below_->IsRegular(); }
  bool BelowShown() const { return below_ && kept_->below_shown > 0; }

  // The bytes below (a file of the disk tells its end by the read itself),
  // zero bytes after them up to the end of what was written, and the
  // written bytes over them.
  std::size_t CopyOut(std::uint64_t offset, std::span<char> into) {
    const std::size_t from_below =
        BelowShown() && offset < kept_->below_shown
            ? below_->ReadAt(offset, into.first(static_cast<std::size_t>(std::min<std::uint64_t>(
                                         into.size(), kept_->below_shown - offset))))
            : 0;
    std::size_t count = from_below;
    const std::uint64_t end = kept_->End();
    if (offset < end) {
      count = std::max<std::size_t>(count, std::min<std::uint64_t>(into.size(), end - offset));
    }
    std::fill(into.begin() + static_cast<std::ptrdiff_t>(from_below),
              into.begin() + static_cast<std::ptrdiff_t>(count), '\0');
    kept_->written.CopyInto(offset, into.first(count));
    CopyStreamed(offset, into.first(count));
    return count;
  }

  void CopyStreamed(std::uint64_t offset, std::span<char> into) {
    if (!kept_->stream_start) return;
    const std::uint64_t from = std::max(offset, *kept_->stream_start);
    const std::uint64_t to = std::min(offset + into.size(), kept_->stream_end);
    if (from >= to) return;
    const std::uint64_t tail_start = kept_->stream_end - kept_->stream_tail.size();
    if (from < tail_start) Raise(ErrorNumber::kDeviceIoError, name_);  // handed on: gone
    std::memcpy(into.data() + (from - offset), kept_->stream_tail.data() + (from - tail_start),
                to - from);
  }

  void Store(std::uint64_t offset, std::span<const char> bytes) {
    if (!kept_->sink) {
      kept_->written.Write(offset, bytes);
      return;
    }
    if (!kept_->stream_start) {
      kept_->stream_start = offset;
      kept_->stream_end = offset;
    }
    if (offset < kept_->stream_end) Raise(ErrorNumber::kDeviceIoError, name_);
    if (offset > kept_->stream_end) {
      std::string between(offset - kept_->stream_end, '\0');
      CopyOut(kept_->stream_end, between);
      kept_->HandOn(between);
    }
    kept_->HandOn(std::string_view(bytes.data(), bytes.size()));
  }

  // A transfer the opening did not grant fails as the system fails it.
  void RefuseUnless(bool granted, Operation where) {
    if (!granted) RaiseFromSystem(EBADF, where, name_);
  }

  std::unique_ptr<SystemFile> below_;
  std::shared_ptr<DryRunFileSystem::Kept> kept_;
  Access access_;
  std::string name_;
  std::uint64_t position_ = 0;  // of Read and Write
};

}  // namespace

std::unique_ptr<SystemFile> DryRunFileSystem::Open(const std::string& name, Access access,
                                                   Creation creation, Operation where) {
  std::shared_ptr<Kept> kept = Find(name);
  std::unique_ptr<SystemFile> below;
  if (kept && !kept->exists) {
    if (creation == Creation::kMustExist) RaiseFromSystem(ENOENT, where, name);
    kept = MakeAnew(name);
  } else if (kept && kept->below_shown == 0) {
    if (creation == Creation::kCreateNew) RaiseFromSystem(EEXIST, where, name);
  } else {
    try {
      below = below_.Open(name, access, Creation::kMustExist, where);
    } catch (const Failure& failure) {
      // Only a missing file in an existing directory is made.
      if (creation == Creation::kMustExist || failure.number() == ErrorNumber::kPathNotFound ||
          below_.Identify(name)) {
        throw;
      }
      kept = MakeAnew(name);
    }
    if (below && creation == Creation::kCreateNew) RaiseFromSystem(EEXIST, where, name);
  }
  if (!kept) kept = KeptFor(name);
  if (creation == Creation::kCreateEmpty) kept->Empty();
  return std::make_unique<DryRunFile>(std::move(below), std::move(kept), access, name);
}

// A removal succeeds for any file that exists.
void DryRunFileSystem::Remove(const std::string& name) {
  if (!Identify(name)) RaiseFromSystem(ENOENT, Operation::kRemove, name);
  std::shared_ptr<Kept> kept = KeptFor(name);
  kept->exists = false;
  kept->made_as.reset();
  kept->Empty();
}

// A file made here has an identity of its own, which no file below shares.
std::optional<FileIdentity> DryRunFileSystem::Identify(const std::string& name) {
  const std::shared_ptr<Kept> kept = Find(name);
  if (kept && !kept->exists) return std::nullopt;
  if (kept && kept->made_as) return FileIdentity{~std::uint64_t{0}, *kept->made_as};
  return below_.Identify(name);
}

void DryRunFileSystem::HandOnWritten(const std::string& name, const Sink& sink) const {
  const std::shared_ptr<Kept> kept = Find(name);
  if (!kept || !kept->exists || kept->sink || !kept->written.HandOnFromStart(sink)) {
    RaiseFromSystem(ENOENT, Operation::kOpenInput, name);
  }
}

void DryRunFileSystem::Stream(const std::string& name, Sink sink) {
  KeptFor(name)->sink = std::move(sink);
}

std::shared_ptr<DryRunFileSystem::Kept> DryRunFileSystem::Find(const std::string& name) const {
  auto found = kept_.find(PlainlySpelled(name));
  return found == kept_.end() ? nullptr : found->second;
}

std::shared_ptr<DryRunFileSystem::Kept> DryRunFileSystem::KeptFor(const std::string& name) {
  std::shared_ptr<Kept>& kept = kept_[PlainlySpelled(name)];
  if (!kept) kept = std::make_shared<Kept>();
  return kept;
}

std::unique_ptr<SystemFile> DryRunFileSystem::OpenMadeFile(const std::string& name) {
  const std::shared_ptr<Kept> kept = Find(name);
  if (kept && kept->exists && kept->made_as) {
    return Open(name, Access::kRead, Creation::kMustExist, Operation::kOpenInput);
  }
  return below_.OpenMadeFile(name);
}

std::shared_ptr<DryRunFileSystem::Kept> DryRunFileSystem::MakeAnew(const std::string& name) {
  std::shared_ptr<Kept> kept = KeptFor(name);
  kept->exists = true;
  kept->made_as = ++files_made_;
  kept->Empty();
  return kept;
}

}  // namespace bbs
