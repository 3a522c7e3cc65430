/*
 * Prepares the surroundings of one fuzz run and cleans up after it. InputParts cuts the raw input
 * into file contents, ScratchDirectory makes a new directory the working directory, and the file
 * helpers then act there through relative names. The working directory belongs to the whole
 * process, so the scratch directory must exist before a file is written, and runs cannot overlap
 * in threads.
 */
#include "fuzz/fuzz_support.h"

#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/error.h"
#include "common/speaker.h"
#include "common/terminal.h"

namespace bbs::fuzz {
namespace fs = std::filesystem;

// The marker takes the highest 16-bit value, so the longest length a part can announce is 65534.
constexpr std::uint16_t kMissingFile = 0xFFFF;

namespace {

// Where the fuzzer was started: a finding is reported from there, so that
// the fuzzer's relative paths still lead where they should.
fs::path& StartDirectory() {
  // Set on the first call and fixed from then on, so that call must come before the working
  // directory changes.
  static fs::path start = fs::current_path();
  return start;
}

}  // namespace

void Require(bool condition, std::string_view message) {
  if (condition) return;
  std::error_code ignored;
  // The error code overload keeps a failed change of directory from throwing in place of the
  // report.
  fs::current_path(StartDirectory(), ignored);
  // The sanitizer's report channel still reaches the operator when the
  // fuzzer runs with standard error closed (-close_fd_mask=2).
  const std::string text = "invariant broken: " + std::string(message);
  __sanitizer_report_error_summary(text.c_str());
  // Aborting skips destructors, so the scratch directory stays on disk after a finding.
  std::abort();
}

namespace {

void RequireBareName(const std::string& name) {
  if (name.find('/') != std::string::npos) Raise(ErrorNumber::kPathNotFound, name);
}

// An empty TMPDIR counts as unset; used as it is, it would make the scratch path relative.
fs::path ScratchRoot() {
  if (fs::is_directory("/dev/shm")) return "/dev/shm";
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') return tmp;
  return "/tmp";
}

}  // namespace

std::unique_ptr<SystemFile> ConfinedFileSystem::Open(const std::string& name, Access access,
                                                     Creation creation, Operation where) {
  RequireBareName(name);
  return RealFileSystem().Open(name, access, creation, where);
}

std::unique_ptr<SystemFile> ConfinedFileSystem::OpenMadeFile(const std::string& name) {
  RequireBareName(name);
  return RealFileSystem().OpenMadeFile(name);
}

void ConfinedFileSystem::Remove(const std::string& name) {
  RequireBareName(name);
  RealFileSystem().Remove(name);
}

// Gives no identity instead of raising, so that names can be compared without a Failure to catch.
std::optional<FileIdentity> ConfinedFileSystem::Identify(const std::string& name) {
  if (name.find('/') != std::string::npos) return std::nullopt;
  return RealFileSystem().Identify(name);
}

// Members are built in the order the class declares them. interpreter_ and platform_ take the
// earlier members, so they must stay declared after them.
FuzzPlatform::FuzzPlatform()
    : console_(std::make_unique<NullDisplay>(), std::make_unique<SilentSpeaker>()),
      interpreter_(file_system_),
      platform_{file_system_, clock_, console_, interpreter_} {}

ScratchDirectory::ScratchDirectory() : previous_(fs::current_path()) {
  // Records the start directory while it is still the current one.
  StartDirectory();
  std::string pattern = (ScratchRoot() / "bbs-fuzz-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, hence the writable string. A throw here leaves
  // nothing to undo, as the working directory has not changed yet.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  fs::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Steps out before deleting, so the process does not stand in a removed directory. Errors are
  // ignored because a throw from a destructor would end the process.
  fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

bool TryWriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

void WriteFile(const std::string& name, std::string_view bytes) {
  Require(TryWriteFile(name, bytes), "the harness could not write " + name);
}

std::optional<std::string> ReadFile(const std::string& name) {
  std::error_code error;
  // A directory of that name gives nothing, like a missing file; an existing empty file gives an
  // empty string.
  if (!fs::is_regular_file(name, error)) return std::nullopt;
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FileNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

bool IsPlainName(std::string_view name) {
  // The explicit length 2 keeps the NUL in the search set; a plain C string would end before it.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Caps what is returned, not what is consumed: with a length of 600 and a limit of 512, 512 bytes
// come back but 600 are passed over, so the next part starts where the input says. A length of 5
// with 2 bytes left gives those 2.
std::optional<std::string> InputParts::TakeFile(std::size_t max_length) {
  if (rest_.size() < 2) {
    rest_ = {};
    return std::nullopt;
  }
  // The bytes 34 12 (hex) give 0x1234. Without the unsigned casts a byte from 0x80 up could be
  // sign-extended and spoil the other half.
  const auto length = static_cast<std::uint16_t>(static_cast<unsigned char>(rest_[0]) |
                                                 static_cast<unsigned char>(rest_[1]) << 8);
  rest_.remove_prefix(2);
  if (length == kMissingFile) return std::nullopt;
  const std::size_t taken = std::min<std::size_t>(length, rest_.size());
  std::string bytes(rest_.substr(0, std::min(taken, max_length)));
  rest_.remove_prefix(taken);
  return bytes;
}

// Bytes past the limit are dropped, and a later call finds nothing left.
std::string InputParts::TakeRest(std::size_t max_length) {
  std::string bytes(rest_.substr(0, std::min(rest_.size(), max_length)));
  rest_ = {};
  return bytes;
}

}  // namespace bbs::fuzz
