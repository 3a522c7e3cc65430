// A whole run of the bulletin generator on an arbitrary tov.prm and user file,
// in a scratch working directory with the built-in command interpreter.
//
// Input: a 2-byte length (low byte first; 0xFFFF: no tov.prm), the bytes of
// tov.prm, then the user file (at most 64 records). The user file is written
// under the name on the first line of tov.prm when that is a bare name, and
// left missing when it has no bytes.
//
// Checked: the run ends by one of its ends (status 0, 1, or 2 only where the
// log is a file the run also holds open, told by identity as the run tells
// it); no file appears but the run's own;
// tov.prm and the user file keep their bytes (unless the run writes them
// under another role); each end leaves its log entry; and a complete run's
// bulletin follows the layout: a blank line, then lines of 79 characters
// framed by colons, the title centred, H + 8 lines for N listed users
// (H = N / 2 rounded up) with the entries filling the left column, then the
// right.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/file_system.h"
#include "common/reading_rules.h"
#include "common/user_record.h"
#include "fuzz/bulletin_model.h"
#include "fuzz/fuzz_support.h"
#include "tov/tov_run.h"

namespace bbs::fuzz {
namespace {

constexpr std::size_t kMaxParameterBytes = 1024;
constexpr std::size_t kMaxUserFileBytes = 64 * user_record::kLength;
constexpr std::size_t kLineWidth = 79;
constexpr std::string_view kDefaultParameterFile =
    "USERS\r\nBULLET7\r\nBBS User's Directory\r\n5\r\n10\r\n";

struct Setup {
  std::optional<std::string> parameter_file;
  std::string user_bytes;
  // What the scan reads: the user file, which may be tov.prm itself.
  std::string scanned_bytes;
  // From tov.prm's first three lines; empty when it has fewer.
  std::string user_file;
  std::string bulletin_file;
  std::string title;
  bool names_read = false;
  // The user file's name leads to tov.prm (the program compares by identity:
  // "./tov.prm" is tov.prm too).
  bool user_file_is_parameter_file = false;
};

// Whether `name` leads to the existing tov.prm.
bool LeadsToParameterFile(const std::string& name) {
  std::error_code failed;
  return std::filesystem::equivalent(name, "tov.prm", failed) && !failed;
}

void ReadNames(Setup& setup) {
  if (!setup.parameter_file) {
    setup.user_file = "USERS";
    setup.bulletin_file = "BULLET7";
    setup.title = "BBS User's Directory";
    setup.names_read = true;
    return;
  }
  TextSource source(*setup.parameter_file, LineEnds::kCrLfOrLf);
  try {
    setup.user_file = ReadLine(source);
    setup.bulletin_file = ReadLine(source);
    setup.title = ReadLine(source);
    setup.names_read = true;
  } catch (const Failure&) {
  }
}

bool IsControlByte(unsigned char byte) { return byte >= 1 && byte < 32; }

// Whether a record's name or city field holds a byte below 32 that reaches a
// cell: the scan turns CR, LF and the end-of-file mark into blanks, and NUL
// bytes are dropped when the work file is read back.
bool CellsMayHoldControlBytes(std::string_view users) {
  auto holds = [&](std::size_t from, std::size_t width) {
    for (std::size_t i = from; i < std::min(users.size(), from + width); ++i) {
      const auto byte = static_cast<unsigned char>(users[i]);
      if (IsControlByte(byte) && byte != '\r' && byte != '\n' && byte != kEndOfFileMark)
        return true;
    }
    return false;
  };
  using user_record::kCity;
  using user_record::kName;
  for (std::size_t start = 0; start < users.size(); start += user_record::kLength) {
    if (holds(start + kName.offset, kName.width) || holds(start + kCity.offset, kCity.width)) {
      return true;
    }
  }
  return false;
}

std::vector<std::string> SplitLines(const std::string& text) {
  Require(text.empty() || text.ends_with("\r\n"), "the bulletin ends without a line end");
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

// The active-user count of the last kind 3 entry of the log.
float ActiveUsersLogged(const std::string& log) {
  const std::size_t users = log.rfind("active users on ");
  const std::size_t created = log.rfind(" created with", users);
  Require(users != std::string::npos && created != std::string::npos, "no kind 3 entry");
  const std::size_t from = created + std::string_view(" created with").size();
  return std::stof(log.substr(from, users - from));
}

void CheckBulletin(const Setup& setup, const std::string& bulletin, const std::string& log) {
  const std::vector<std::string> lines = SplitLines(bulletin);
  Require(lines.size() >= 8, "a bulletin of fewer than 8 lines");
  Require(lines[0] == " ", "the opening line is not one blank");
  const std::string border(kLineWidth, ':');
  std::string divider(kLineWidth, ' ');
  divider[0] = divider[39] = divider[78] = ':';
  const std::size_t rows = lines.size() - 8;
  Require(lines[1] == border && lines[4] == border && lines.back() == border,
          "a border line is not 79 colons");
  Require(lines[5] == divider && lines[lines.size() - 2] == divider, "a divider row is wrong");

  // A title beyond ASCII may be UTF-8 that the run converts to code page
  // 437 (the conversion has tests of its own): its line is not predicted.
  const bool plain_title = std::none_of(setup.title.begin(), setup.title.end(),
                                        [](char byte) { return (byte & 0x80) != 0; });
  const std::size_t column = CentringColumn(setup.title.size());
  std::string title_line = ":" + std::string(column - 2, ' ') + setup.title;
  title_line += std::string(kLineWidth - 1 - title_line.size(), ' ') + ":";
  Require(!plain_title || lines[2] == title_line, "the title line is not the centred title");
  Require(lines[3].size() == kLineWidth && lines[3].front() == ':' && lines[3].back() == ':',
          "the stamp line is not framed");

  const float active = ActiveUsersLogged(log);
  Require(static_cast<float>(rows) <= std::ceil(active / 2), "more body rows than active users");
  if (CellsMayHoldControlBytes(setup.scanned_bytes)) return;
  for (std::size_t r = 0; r < rows; ++r) {
    const std::string& row = lines[6 + r];
    Require(row.size() == kLineWidth, "a body row is not 79 characters");
    Require(row.substr(0, 2) == ": " && row.substr(39, 2) == ": " && row[78] == ':',
            "a body row's colons are out of place");
    Require(!IsBlank(row.substr(2, 37)), "a blank left cell");
    Require(r + 1 == rows || !IsBlank(row.substr(41, 37)),
            "a blank right cell before the last row");
  }
}

// The last line of the log, without its line end.
std::string LastLogLine(const std::string& log) {
  Require(log.ends_with("\r\n"), "the log does not end with a line end");
  const std::string_view lines(log.data(), log.size() - 2);
  const std::size_t end_before = lines.rfind("\r\n");
  return std::string(end_before == std::string_view::npos ? lines : lines.substr(end_before + 2));
}

// Whether two names lead to one file, as the run tells roles apart: by
// identity, or by the path once spelled plainly ("./tov.log" is tov.log).
bool SameFile(const std::string& a, const std::string& b) {
  ConfinedFileSystem file_system;
  return NameTheSameFile(file_system, a, b);
}

void CheckRun(const Setup& setup, ExitStatus status) {
  const std::set<std::string> written = {setup.bulletin_file, "tov.log", "tmpuser", "tmpuser2"};
  const bool log_shared =
      SameFile(setup.user_file, "tov.log") || SameFile(setup.bulletin_file, "tov.log");
  const bool user_file_written = std::any_of(written.begin(), written.end(), [&](const auto& name) {
    return SameFile(setup.user_file, name);
  });
  Require(status == ExitStatus::kOk || status == ExitStatus::kTrapped ||
              (status == ExitStatus::kFatal && log_shared),
          "the run ended with a status of no end");

  std::set<std::string> own = written;
  own.insert({"tov.prm", setup.user_file});
  for (const std::string& name : FileNames()) {
    Require(own.contains(name), "a file the run has no business with appeared: " + name);
  }

  const std::optional<std::string> parameters = ReadFile("tov.prm");
  if (!written.contains("tov.prm")) {
    Require(parameters == setup.parameter_file.value_or(std::string(kDefaultParameterFile)),
            "tov.prm changed (or the defaults are wrong)");
  }
  if (!setup.names_read) Require(status == ExitStatus::kTrapped, "a short tov.prm was not trapped");

  if (!user_file_written && !setup.user_file_is_parameter_file && setup.names_read) {
    const std::optional<std::string> users = ReadFile(setup.user_file);
    if (setup.user_bytes.empty()) {
      Require(!users || users->empty(), "a missing user file was created with content");
    } else {
      Require(users == setup.user_bytes, "the user file changed");
    }
  }

  if (log_shared) return;
  const std::optional<std::string> log = ReadFile("tov.log");
  Require(log.has_value(), "the run left no log");
  const std::string last = LastLogLine(*log);
  if (status == ExitStatus::kTrapped) {
    Require(last.starts_with("!! .. OTHER ERROR,"), "a trapped run without its kind 4 entry");
    return;
  }
  if (log->ends_with(" not found on 12-20-1989 at 10:15:07\r\n")) {
    Require(log->find(".. Input file ") != std::string::npos, "a broken kind 2 entry");
    Require(setup.user_bytes.empty(), "an empty-file end on a user file with bytes");
    return;
  }
  Require(last.find("low security user(s) ignored") != std::string::npos,
          "a normal end without its kind 3 entry");
  Require(!ReadFile("tmpuser") && !ReadFile("tmpuser2"), "a complete run left its work files");
  // A bulletin named after a work file is deleted with the work files.
  if (setup.bulletin_file == "tmpuser" || setup.bulletin_file == "tmpuser2") return;
  const std::optional<std::string> bulletin = ReadFile(setup.bulletin_file);
  Require(bulletin.has_value(), "a complete run left no bulletin");
  const bool title_fits =
      setup.title.size() <= 77 && std::none_of(setup.title.begin(), setup.title.end(), [](char c) {
        return IsControlByte(static_cast<unsigned char>(c));
      });
  const std::set<std::string> shared = {"tov.prm", "tmpuser", "tmpuser2", setup.user_file};
  if (title_fits && !shared.contains(setup.bulletin_file)) CheckBulletin(setup, *bulletin, *log);
}

}  // namespace
}  // namespace bbs::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bbs::fuzz;
  InputParts parts(data, size);
  Setup setup;
  setup.parameter_file = parts.TakeFile(kMaxParameterBytes);
  setup.user_bytes = parts.TakeRest(kMaxUserFileBytes);
  ReadNames(setup);

  ScratchDirectory scratch;
  if (setup.parameter_file) WriteFile("tov.prm", *setup.parameter_file);
  setup.user_file_is_parameter_file =
      setup.names_read && setup.parameter_file && LeadsToParameterFile(setup.user_file);
  const bool user_file_written =
      setup.names_read && IsPlainName(setup.user_file) && !setup.user_file_is_parameter_file;
  if (!user_file_written) setup.user_bytes.clear();
  if (!setup.user_bytes.empty() && !TryWriteFile(setup.user_file, setup.user_bytes)) {
    setup.user_bytes.clear();  // a name the system refuses: the run meets it missing
  }

  setup.scanned_bytes =
      setup.user_file_is_parameter_file ? *setup.parameter_file : setup.user_bytes;

  FuzzPlatform platform;
  const bbs::ExitStatus status = bbs::tov::Run(platform.platform(), "").status;
  CheckRun(setup, status);
  return 0;
}
