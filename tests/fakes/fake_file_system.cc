/*
 * Keeps files in memory as shared entries under names, and hands out open files that read and
 * change those entries. Open checks the name and creates or empties the entry; the returned
 * FakeFile then works on that entry directly and comes back to the file system for armed failures,
 * the size limit and link counts. Since names, open files and the record of newly made files share
 * ownership of an entry, it outlives the removal of its name. Armed failures are asked for before
 * any other check, so a test can make a call fail whatever state the file is in.
 */
#include "tests/fakes/fake_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bbs {
namespace {

class FakeFile : public SystemFile {
 public:
  FakeFile(FakeFileSystem& file_system, std::string name,
           std::shared_ptr<FakeFileSystem::Entry> entry, Access access)
      : file_system_(file_system),
        name_(std::move(name)),
        entry_(std::move(entry)),
        access_(access) {}

  // Refused calls leave the transfer count alone, because it goes up only after the checks.
  // Reading 4 bytes at offset 8 of a 10-byte file gives 2; at offset 10 or beyond it gives 0.
  std::size_t ReadAt(std::uint64_t offset, std::span<char> into) override {
    file_system_.FireArmed(name_, Operation::kRead);
    RefuseUnless(access_ != Access::kWrite, Operation::kRead);
    RefuseOnPipe(Operation::kRead);
    ++entry_->transfers;
    const std::string& bytes = entry_->bytes;
    // Without this return, the unsigned subtraction below would wrap round for an offset beyond
    // the end.
    if (offset >= bytes.size()) return 0;
    std::size_t count = std::min<std::size_t>(into.size(), bytes.size() - offset);
    std::memcpy(into.data(), bytes.data() + offset, count);
    return count;
  }

  void WriteAt(std::uint64_t offset, std::span<const char> bytes) override {
    file_system_.FireArmed(name_, Operation::kWrite);
    RefuseUnless(access_ != Access::kRead, Operation::kWrite);
    RefuseOnPipe(Operation::kWrite);
    ++entry_->transfers;
    Put(offset, bytes);
  }

  std::size_t Read(std::span<char> into) override {
    file_system_.FireArmed(name_, Operation::kRead);
    RefuseUnless(access_ != Access::kWrite, Operation::kRead);
    ++entry_->transfers;
    const std::string& bytes = entry_->bytes;
    std::size_t count =
        std::min<std::size_t>(into.size(), bytes.size() - std::min(read_, bytes.size()));
    std::memcpy(into.data(), bytes.data() + read_, count);
    read_ += count;
    return count;
  }

  // On a regular file from the start; on a pipe after what it holds.
  void Write(std::span<const char> bytes) override {
    file_system_.FireArmed(name_, Operation::kWrite);
    RefuseUnless(access_ != Access::kRead, Operation::kWrite);
    ++entry_->transfers;
    // A second Write to a regular file goes on where the first ended: after writes of 3 and 4
    // bytes the next starts at 7. WriteAt does not move that place.
    const std::uint64_t at = entry_->pipe ? entry_->bytes.size() : written_;
    written_ = at + bytes.size();
    Put(at, bytes);
  }

  bool IsRegular() override { return !entry_->pipe; }

  std::uint64_t Size() override {
    file_system_.FireArmed(name_, Operation::kFileLength);
    return entry_->pipe ? 0 : entry_->bytes.size();
  }

  void Resize(std::uint64_t length) override {
    file_system_.FireArmed(name_, Operation::kWrite);
    RefuseUnless(access_ != Access::kRead, Operation::kWrite);
    RefuseOnPipe(Operation::kWrite);
    // Unlike a write, which stores what fits, a length over the limit is refused before the
    // content changes.
    if (length > file_system_.file_size_limit()) Fail(EFBIG, Operation::kWrite);
    entry_->bytes.resize(length, '\0');
  }

  void Sync() override {
    file_system_.FireArmed(name_, Operation::kWrite);
    ++entry_->syncs;
  }

  void ReplaceWhole(std::string_view text) override {
    file_system_.FireArmed(name_, Operation::kFileLength);  // what the file is
    // The count is 0 when the name was removed or given to another entry since the opening. Such a
    // file is written in place too, as a new entry would take over a name that is no longer its
    // own.
    if (entry_->pipe || file_system_.NameCount(entry_.get()) != 1) {
      // A copy, not a reference: writing through this file changes entry_->bytes, and the old text
      // must stay as it was.
      const std::string old_text = entry_->bytes;
      ReplaceContent(*this, text, old_text);
      return;
    }
    file_system_.FireArmed(name_, Operation::kWrite);
    ++entry_->transfers;
    // The whole length is checked before anything is replaced, so a text that is too long leaves
    // the old entry standing under its name.
    if (text.size() > file_system_.file_size_limit()) Fail(EFBIG, Operation::kWrite);
    file_system_.PutNewEntry(name_, *entry_, std::string(text));
  }

 private:
  // The bytes at `offset`, as far as the file-size limit lets them go.
  void Put(std::uint64_t offset, std::span<const char> bytes) {
    const std::uint64_t limit = file_system_.file_size_limit();
    // Room is 0 at or beyond the limit, where the subtraction would wrap. With a limit of 10,
    // writing 5 bytes at offset 8 has room for 2: those two are stored, then EFBIG is raised.
    const std::uint64_t room = offset < limit ? limit - offset : 0;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), room));
    std::string& content = entry_->bytes;
    if (content.size() < offset + count) content.resize(offset + count, '\0');
    std::memcpy(content.data() + offset, bytes.data(), count);
    if (count < bytes.size()) Fail(EFBIG, Operation::kWrite);
  }

  [[noreturn]] void Fail(int system_code, Operation where) {
    RaiseFromSystem(system_code, where, name_);
  }

  // A transfer the opening did not grant fails as the system fails it.
  void RefuseUnless(bool granted, Operation where) {
    if (!granted) Fail(EBADF, where);
  }

  void RefuseOnPipe(Operation where) {
    if (entry_->pipe) Fail(ESPIPE, where);
  }

  // Held by reference, so the file system must outlive every file it opened.
  FakeFileSystem& file_system_;
  std::string name_;
  // Shared, so this file keeps its entry after Remove, or after Plant puts another one at the
  // name.
  std::shared_ptr<FakeFileSystem::Entry> entry_;
  Access access_;
  std::size_t read_ = 0;       // bytes read in order so far
  std::uint64_t written_ = 0;  // bytes written in order so far
};

// Cuts at the last slash: "A/B/C" gives "A/B", and a bare name gives an empty text, which
// DirectoryMissing takes as the current directory.
std::string ParentOf(const std::string& name) {
  std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

}  // namespace

// An existing entry is kept and only its bytes change, so its links, flags, counts and identity
// stay, and files already open see the new bytes. Plant is the one that changes the identity.
void FakeFileSystem::Put(const std::string& name, std::string bytes) {
  auto& entry = files_[name];
  if (!entry) entry = std::make_shared<Entry>();
  entry->bytes = std::move(bytes);
}

std::string FakeFileSystem::Contents(const std::string& name) const {
  const Entry* entry = Find(name);
  return entry ? entry->bytes : std::string();
}

bool FakeFileSystem::Exists(const std::string& name) const { return Find(name) != nullptr; }

void FakeFileSystem::SetReadOnly(const std::string& name) {
  if (!Exists(name)) Put(name, "");
  // The flag belongs to the entry, so it holds for linked names too. Only Open looks at it; a file
  // already open for writing is not stopped.
  files_[name]->read_only = true;
}

void FakeFileSystem::AddDirectory(const std::string& name) { directories_.insert(name); }

void FakeFileSystem::Link(const std::string& existing, const std::string& name) {
  // at() throws std::out_of_range when `existing` is missing. The right side is evaluated first,
  // so no empty slot is left at `name`.
  files_[name] = files_.at(existing);
}

void FakeFileSystem::MakePipe(const std::string& name) {
  if (!Exists(name)) Put(name, "");
  files_[name]->pipe = true;
}

void FakeFileSystem::Plant(const std::string& name, std::string bytes) {
  // made_ is left alone on purpose of the comparison in OpenMadeFile, which notices there that the
  // name now leads to another entry.
  files_[name] = std::make_shared<Entry>();
  files_[name]->bytes = std::move(bytes);
}

void FakeFileSystem::LimitFileSize(std::uint64_t bytes) { file_size_limit_ = bytes; }

void FakeFileSystem::FailNext(const std::string& name, Operation operation, int system_code,
                              int passed) {
  armed_.push_back({name, operation, system_code, passed});
}

int FakeFileSystem::Transfers(const std::string& name) const {
  const Entry* entry = Find(name);
  return entry ? entry->transfers : 0;
}

int FakeFileSystem::Syncs(const std::string& name) const {
  const Entry* entry = Find(name);
  return entry ? entry->syncs : 0;
}

std::unique_ptr<SystemFile> FakeFileSystem::Open(const std::string& name, Access access,
                                                 Creation creation, Operation where) {
  FireArmed(name, where);
  if (DirectoryMissing(name)) {
    // A missing directory and a missing file both give ENOENT; the extra argument tells them
    // apart.
    RaiseFromSystem(ENOENT, where, name, PathDirectory::kMissing);
  }
  if (directories_.contains(name)) RaiseFromSystem(EISDIR, where, name);
  auto found = files_.find(name);
  if (found != files_.end() && creation == Creation::kCreateNew) {
    RaiseFromSystem(EEXIST, where, name);
  }
  if (found == files_.end()) {
    if (creation == Creation::kMustExist) RaiseFromSystem(ENOENT, where, name);
    found = files_.emplace(name, std::make_shared<Entry>()).first;
  }
  Entry& entry = *found->second;
  if (entry.read_only && access != Access::kRead) {
    RaiseFromSystem(EACCES, where, name);
  }
  // Emptying comes after the read-only check, so a refused opening leaves the bytes intact. A pipe
  // keeps what it holds.
  if (creation == Creation::kCreateEmpty && !entry.pipe) entry.bytes.clear();
  if (creation == Creation::kCreateNew) made_[name] = found->second;
  return std::make_unique<FakeFile>(*this, name, found->second, access);
}

// Opens first, so a missing file or an armed kOpenInput failure is raised by Open, and the lookup
// after it finds the name. The checks then compare entries, not bytes: a planted file with equal
// content is still refused.
std::unique_ptr<SystemFile> FakeFileSystem::OpenMadeFile(const std::string& name) {
  std::unique_ptr<SystemFile> file =
      Open(name, Access::kRead, Creation::kMustExist, Operation::kOpenInput);
  const std::shared_ptr<Entry>& entry = files_.at(name);
  if (entry->pipe) RaiseNotTheMadeFile(name, "not a regular file");
  const auto made = made_.find(name);
  if (made != made_.end()) {
    if (made->second != entry) RaiseNotTheMadeFile(name, "not the file this run made");
  } else if (NameCount(entry.get()) != 1) {
    RaiseNotTheMadeFile(name, "a file with more than one link");
  }
  return file;
}

void FakeFileSystem::Remove(const std::string& name) {
  FireArmed(name, Operation::kRemove);
  if (DirectoryMissing(name)) {
    const Operation where = Operation::kRemove;
    RaiseFromSystem(ENOENT, where, name, PathDirectory::kMissing);
  }
  if (directories_.contains(name)) {
    RaiseFromSystem(EISDIR, Operation::kRemove, name);
  }
  // Only the name goes; the entry lives on under its other names and in open files.
  if (files_.erase(name) == 0) {
    RaiseFromSystem(ENOENT, Operation::kRemove, name);
  }
  // Forgotten here, so a file later put at this name is judged by its link count and not against
  // the removed one.
  made_.erase(name);
}

// A file's identity is where its entry lives, so linked names share it.
std::optional<FileIdentity> FakeFileSystem::Identify(const std::string& name) {
  auto found = files_.find(name);
  if (found == files_.end()) return std::nullopt;
  return FileIdentity{1, reinterpret_cast<std::uintptr_t>(found->second.get())};
}

int FakeFileSystem::NameCount(const Entry* entry) const {
  return static_cast<int>(std::count_if(
      files_.begin(), files_.end(), [&](const auto& file) { return file.second.get() == entry; }));
}

void FakeFileSystem::PutNewEntry(const std::string& name, const Entry& old, std::string bytes) {
  // Copying the old entry carries its flags and counts over, so Transfers and Syncs go on counting
  // across a replacement.
  auto entry = std::make_shared<Entry>(old);
  entry->bytes = std::move(bytes);
  ++entry->syncs;  // written and synced before it takes the old one's place
  files_[name] = std::move(entry);
}

// Only the first match in arming order is looked at, so a later failure for the same name and
// operation starts counting once the earlier one has fired. Armed with `passed` 1 and then 0, the
// first call succeeds and the second and third fail.
void FakeFileSystem::FireArmed(const std::string& name, Operation operation) {
  auto armed = std::find_if(armed_.begin(), armed_.end(), [&](const Armed& a) {
    return a.name == name && a.operation == operation;
  });
  if (armed == armed_.end()) return;
  if (armed->passed > 0) {
    --armed->passed;
    return;
  }
  // Taken out before the erase, which destroys the element; the erase comes before the raise, so
  // the failure fires once.
  int system_code = armed->system_code;
  armed_.erase(armed);
  RaiseFromSystem(system_code, operation, name);
}

// Only the nearest parent is looked up: "A/B/C" needs "A/B" added, whether or not "A" was.
bool FakeFileSystem::DirectoryMissing(const std::string& name) const {
  std::string parent = ParentOf(name);
  return !parent.empty() && !directories_.contains(parent);
}

const FakeFileSystem::Entry* FakeFileSystem::Find(const std::string& name) const {
  auto found = files_.find(name);
  return found == files_.end() ? nullptr : found->second.get();
}

}  // namespace bbs
