// A system file that hands every call on to another one. Test stand-ins
// derive from it and override only the calls they watch.
#pragma once

#include <memory>
#include <span>

#include "common/file_system.h"

namespace bbs {

class ForwardingFile : public SystemFile {
 public:
  explicit ForwardingFile(std::unique_ptr<SystemFile> file) : file_(std::move(file)) {}

  std::size_t ReadAt(std::uint64_t offset, std::span<char> into) override {
    return file_->ReadAt(offset, into);
  }
  void WriteAt(std::uint64_t offset, std::span<const char> bytes) override {
    file_->WriteAt(offset, bytes);
  }
  std::size_t Read(std::span<char> into) override { return file_->Read(into); }
  void Write(std::span<const char> bytes) override { file_->Write(bytes); }
  bool IsRegular() override { return file_->IsRegular(); }
  std::uint64_t Size() override { return file_->Size(); }
  void Resize(std::uint64_t length) override { file_->Resize(length); }
  void Sync() override { file_->Sync(); }

 private:
  std::unique_ptr<SystemFile> file_;
};

}  // namespace bbs
