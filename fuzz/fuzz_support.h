// What the fuzz targets share: a platform confined to the working directory,
// a scratch working directory per input, file helpers, and the check that
// ends the fuzzer with a report when an invariant fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/command_run.h"
#include "common/console.h"
#include "common/file_system.h"
#include "common/platform.h"

namespace bbs::fuzz {

// Ends the process with the message when `condition` is false (a finding).
void Require(bool condition, std::string_view message);

// The real file system, but only for bare names: a name holding "/" raises
// 76 (path not found), so no input can reach a file outside the scratch
// directory.
class ConfinedFileSystem : public FileSystem {
 public:
  std::unique_ptr<SystemFile> Open(const std::string& name, Access access, Creation creation,
                                   Operation where) override;
  std::unique_ptr<SystemFile> OpenMadeFile(const std::string& name) override;
  void Remove(const std::string& name) override;
  std::optional<FileIdentity> Identify(const std::string& name) override;
};

// Always Wednesday 20 December 1989, 10:15:07; sleeps return at once.
class FixedClock : public Clock {
 public:
  CivilTime Now() override { return {1989, 12, 20, 10, 15, 7, 0}; }
  double SteadySeconds() override { return 0; }
  void Sleep(double) override {}
};

// One run's platform: the confined file system, the fixed clock, a console
// that shows and sounds nothing, and the built-in command interpreter.
class FuzzPlatform {
 public:
  FuzzPlatform();
  Platform& platform() { return platform_; }

 private:
  ConfinedFileSystem file_system_;
  FixedClock clock_;
  Console console_;
  BuiltInInterpreter interpreter_;
  Platform platform_;
};

// A fresh directory under /dev/shm (or TMPDIR, or /tmp) that is the working
// directory while the object lives; removed with its content afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Files of the working directory. TryWriteFile tells whether the system
// took the name (a bare name may still be too long for it).
void WriteFile(const std::string& name, std::string_view bytes);
bool TryWriteFile(const std::string& name, std::string_view bytes);
// The content, or nothing when the file does not exist.
std::optional<std::string> ReadFile(const std::string& name);
std::vector<std::string> FileNames();

// A name the harness may create in the scratch directory: not empty, no "/",
// not "." or "..", and no NUL byte.
bool IsPlainName(std::string_view name);

// Splits a fuzz input into parts. A part is announced by a 2-byte length,
// low byte first; the length 0xFFFF stands for a file that is missing.
class InputParts {
 public:
  InputParts(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  std::optional<std::string> TakeFile(std::size_t max_length);
  std::string TakeRest(std::size_t max_length);

 private:
  std::string_view rest_;
};

}  // namespace bbs::fuzz
