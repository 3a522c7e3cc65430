// A whole run of the city updater on arbitrary morvane.prm, morvane.dat and
// user file, in a scratch working directory with the built-in command
// interpreter.
//
// Input: a 2-byte length (low byte first; 0xFFFF: no such file) and the bytes
// of morvane.prm, the same for morvane.dat, then the user file (at most 64
// records). The user file is written under the first field of morvane.prm
// when that is a bare name, and left missing when it has no bytes.
//
// Checked for every name: the run ends by one of its ends (status 0 or 1; 2
// would mean the log could not be written); no file appears but the run's
// own; morvane.dat is gone after a normal end and kept, byte for byte, after
// any other. When the user file is USERS: morvane.prm is unchanged, the user
// file keeps its length and changes only in bytes 63-86 of whole records,
// and the log ends with the end's entry and the blank line.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/reading_rules.h"
#include "common/user_record.h"
#include "fuzz/fuzz_support.h"
#include "morvane/morvane_run.h"

namespace bbs::fuzz {
namespace {

constexpr std::size_t kMaxParameterBytes = 512;
constexpr std::size_t kMaxSessionBytes = 2048;
constexpr std::size_t kMaxUserFileBytes = 64 * user_record::kLength;
constexpr std::string_view kOnDateAtTime = " on 12-20-1989 at 10:15:07\r\n \r\n";

struct Setup {
  std::optional<std::string> parameter_file;
  std::optional<std::string> session_file;
  std::string user_bytes;
  std::string user_file;  // the first field of morvane.prm; empty when it has none
};

std::string FirstField(const std::optional<std::string>& parameter_file) {
  if (!parameter_file) return {};
  TextSource source(*parameter_file, LineEnds::kCrLfOrLf);
  try {
    return ReadField(source);
  } catch (const Failure&) {
    return {};
  }
}

void CheckUserFile(const Setup& setup) {
  const std::string after = ReadFile(setup.user_file).value_or(std::string());
  const std::string& before = setup.user_bytes;
  Require(after.size() == before.size(), "the user file changed its length");
  using user_record::kCity;
  using user_record::kLength;
  const std::size_t whole_records_end = before.size() / kLength * kLength;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    const std::size_t in_record = i % kLength;
    Require(i < whole_records_end && in_record >= kCity.offset &&
                in_record < kCity.offset + kCity.width,
            "the user file changed outside a city field");
  }
}

void CheckLog(ExitStatus status) {
  const std::string log = ReadFile("morvane.log").value_or(std::string());
  if (status == ExitStatus::kOk) {
    Require(log.ends_with(" were not located" + std::string(kOnDateAtTime)),
            "a normal end without its summary entry");
    return;
  }
  Require(log.ends_with(std::string(kOnDateAtTime)), "a trapped run without its error entry");
}

void CheckRun(const Setup& setup, ExitStatus status) {
  // A user file that is the log ends with the fatal report: an error entry
  // in the log would land in the user file.
  const bool user_file_is_log =
      std::filesystem::path(setup.user_file).lexically_normal() == "morvane.log";
  Require(status == ExitStatus::kOk || status == ExitStatus::kTrapped ||
              (status == ExitStatus::kFatal && user_file_is_log),
          "the run ended with a status of no end");
  const std::set<std::string> own = {"morvane.prm", "morvane.dat", "morvane.log", setup.user_file};
  for (const std::string& name : FileNames()) {
    Require(own.contains(name), "a file the run has no business with appeared: " + name);
  }
  const std::optional<std::string> session = ReadFile("morvane.dat");
  if (status == ExitStatus::kOk) {
    Require(!session, "morvane.dat was kept after a normal end");
  } else if (setup.user_file != "morvane.dat") {
    Require(session == setup.session_file,
            "morvane.dat was changed by a run that did not end normally");
  }
  if (setup.user_file != "USERS") return;
  Require(ReadFile("morvane.prm") == setup.parameter_file, "morvane.prm changed");
  CheckUserFile(setup);
  CheckLog(status);
}

}  // namespace
}  // namespace bbs::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bbs::fuzz;
  InputParts parts(data, size);
  Setup setup;
  setup.parameter_file = parts.TakeFile(kMaxParameterBytes);
  setup.session_file = parts.TakeFile(kMaxSessionBytes);
  setup.user_bytes = parts.TakeRest(kMaxUserFileBytes);
  setup.user_file = FirstField(setup.parameter_file);

  ScratchDirectory scratch;
  if (setup.parameter_file) WriteFile("morvane.prm", *setup.parameter_file);
  if (setup.session_file) WriteFile("morvane.dat", *setup.session_file);
  const bool user_file_written = IsPlainName(setup.user_file) && setup.user_file != "morvane.prm" &&
                                 !(setup.session_file && setup.user_file == "morvane.dat");
  if (!user_file_written) setup.user_bytes.clear();
  if (!setup.user_bytes.empty() && !TryWriteFile(setup.user_file, setup.user_bytes)) {
    setup.user_bytes.clear();  // a name the system refuses: the run meets it missing
  }

  FuzzPlatform platform;
  const bbs::ExitStatus status = bbs::morvane::Run(platform.platform());
  CheckRun(setup, status);
  return 0;
}
