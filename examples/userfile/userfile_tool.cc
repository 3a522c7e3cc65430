/*
 * Reads the command line, runs one of three commands and gives back an exit status with the text
 * for standard error. RunUserfile sorts options from operands and checks the operand count before
 * RunCommand picks Build, List or Check. Build holds its files whole in memory; List and Check
 * read records through ForEachRecord and send their lines through GatheredOutput, which also tells
 * them when to stop. A Failure thrown while a file is opened or read ends up in RunCommand, which
 * turns it into a message.
 */
#include "examples/userfile/userfile_tool.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/file_system.h"
#include "common/shown_name.h"
#include "common/user_record.h"
#include "common/version.h"
#include "examples/userfile/user_file_check.h"
#include "examples/userfile/user_listing.h"
#include "examples/userfile/user_table.h"

namespace bbs::userfile {
namespace {

// Used for reading and for writing alike. It must be a multiple of the record length, so that no
// record lies across two pieces: 65536 / 128 = 512 records each.
constexpr std::size_t kReadPiece = 64 * 1024;

// A file that cannot be read or written; `doing` is "read" or "write". A
// failure of the system is told with the system's reason:
//   "userfile: cannot read DIR: Is a directory (error 75: Path/File access error)"
//   "userfile: cannot write USERS (error 61: Disk full)"
ToolRun CannotUse(const Failure& failure, std::string_view doing, ToolStatus status) {
  ToolRun run;
  run.status = status;
  std::string reason;
  if (!failure.reason().empty()) reason = ": " + failure.reason();
  run.err = "userfile: cannot " + std::string(doing) + " " + ShownName(failure.file()) + reason +
            " (" + failure.what() + ")\n";
  return run;
}

std::string ReadWholeFile(FileSystem& file_system, const std::string& name) {
  const std::unique_ptr<SystemFile> file =
      file_system.Open(name, Access::kRead, Creation::kMustExist, Operation::kOpenInput);
  std::string bytes;
  // A full piece means there may be more, so a file of exactly 65536 bytes takes a second read,
  // which gives 0. The string grows before each read and is cut to what came.
  for (std::size_t got = kReadPiece; got == kReadPiece;) {
    const std::size_t start = bytes.size();
    bytes.resize(start + kReadPiece);
    got = file->ReadAt(start, std::span<char>(bytes.data() + start, kReadPiece));
    bytes.resize(start + got);
  }
  return bytes;
}

void WriteWholeFile(FileSystem& file_system, const std::string& name, std::string_view bytes) {
  const std::unique_ptr<SystemFile> file =
      file_system.Open(name, Access::kWrite, Creation::kCreateEmpty, Operation::kOpenOutput);
  file->WriteAt(0, bytes);
}

ToolRun Build(FileSystem& file_system, const std::string& table_name,
              const std::string& user_file_name) {
  const BuiltUserFile built = BuildUserFile(ReadWholeFile(file_system, table_name), table_name);
  ToolRun run;
  // The user file is opened only after the whole table has passed, so a table with problems leaves
  // an existing one as it was.
  if (!built.problems.empty()) {
    for (const std::string& problem : built.problems) run.err += "userfile: " + problem + "\n";
    run.status = ToolStatus::kFailed;
    return run;
  }
  try {
    WriteWholeFile(file_system, user_file_name, built.records);
  } catch (const Failure& failure) {
    return CannotUse(failure, "write", ToolStatus::kFailed);
  }
  return run;
}

// Standard output gathered into pieces of about kReadPiece bytes.
class GatheredOutput {
 public:
  explicit GatheredOutput(const Output& out) : out_(out) {}

  void Add(std::string_view text) {
    gathered_ += text;
    if (gathered_.size() >= kReadPiece) Flush();
  }

  // False once a piece could not be written.
  bool Flush() {
    // After a failure `out_` is not called again and `written_` stays false. The text is dropped
    // all the same, so that memory does not grow until the caller stops.
    if (written_ && !gathered_.empty()) written_ = out_(gathered_);
    gathered_.clear();
    return written_;
  }

  bool written() const { return written_; }

 private:
  // A reference, so the Output must outlive this object.
  const Output& out_;
  std::string gathered_;
  bool written_ = true;
};

std::unique_ptr<SystemFile> OpenToRead(FileSystem& file_system, const std::string& name) {
  return file_system.Open(name, Access::kRead, Creation::kMustExist, Operation::kOpenInput);
}

// Hands each record of the file to `each` in order, with its number from 1
// and its bytes (fewer than 128 for a short last record), while `each` gives
// true. The file is read a piece of whole records at a time, so that memory
// does not grow with the file.
void ForEachRecord(SystemFile& file,
                   const std::function<bool(std::uint64_t, std::string_view)>& each) {
  static_assert(kReadPiece % user_record::kLength == 0);
  std::string piece(kReadPiece, '\0');
  std::uint64_t number = 1;
  // The number runs on from piece to piece: the second begins with record 513. A piece that is not
  // full ends the file, and the last substr is then shorter if the record is.
  for (std::uint64_t offset = 0;; offset += kReadPiece) {
    const std::size_t got = file.ReadAt(offset, piece);
    const std::string_view bytes(piece.data(), got);
    for (std::size_t at = 0; at < got; at += user_record::kLength, ++number) {
      if (!each(number, bytes.substr(at, user_record::kLength))) return;
    }
    if (got < kReadPiece) return;
  }
}

ToolRun List(FileSystem& file_system, const std::string& user_file_name, const Output& out) {
  // Opened before the heading is added, so a file that cannot be opened gives an error and no
  // output.
  const std::unique_ptr<SystemFile> file = OpenToRead(file_system, user_file_name);
  GatheredOutput output(out);
  output.Add(ListingHeading());
  ForEachRecord(*file, [&](std::uint64_t number, std::string_view record) {
    output.Add(ListingLine(number, record));
    return output.written();
  });
  // The last Flush also tells of a piece that failed earlier. The status alone shows it; err stays
  // empty.
  return {output.Flush() ? ToolStatus::kOk : ToolStatus::kFailed, {}};
}

std::string RecordCount(std::uint64_t records) {
  return std::to_string(records) + (records == 1 ? " record" : " records");
}

ToolRun Check(FileSystem& file_system, const std::string& user_file_name, const Output& out) {
  const std::unique_ptr<SystemFile> file = OpenToRead(file_system, user_file_name);
  GatheredOutput output(out);
  // One checker serves the whole file, as it remembers names across records.
  UserFileChecker checker;
  ToolRun run;
  std::uint64_t records = 0;
  ForEachRecord(*file, [&](std::uint64_t number, std::string_view record) {
    records = number;
    for (const Finding& finding : checker.CheckRecord(number, record)) {
      output.Add(user_file_name + ": " + finding.text + "\n");
      run.status = ToolStatus::kFindings;
    }
    return output.written();
  });
  // The closing line comes only without findings; an empty file gives "0 records, no findings".
  if (run.status == ToolStatus::kOk) {
    output.Add(user_file_name + ": " + RecordCount(records) + ", no findings\n");
  }
  // Comes last, so that a failed write overrides kOk; kFailed and kFindings share the value 1.
  if (!output.Flush()) run.status = ToolStatus::kFailed;
  return run;
}

ToolRun UsageError(const std::string& what) {
  return {ToolStatus::kUsage, "userfile: " + what + "; see 'userfile --help'\n"};
}

struct Command {
  std::string_view name;
  // Not counting the command's own name, hence the + 1 in RunUserfile.
  std::size_t operands;
  std::string_view takes;  // for the usage error
};

// A new entry also needs a branch in RunCommand, which takes any name it does not test for as
// "check".
constexpr Command kCommands[] = {
    {"build", 2, "a text table and a user file"},
    {"list", 1, "one user file"},
    {"check", 1, "one user file"},
};

const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// RunUserfile has already checked the count, so the indexes exist: operands[0] is the command's
// name, and the last operand is the user file for each command.
ToolRun RunCommand(const Command& command, const std::vector<std::string>& operands,
                   FileSystem& file_system, const Output& out) {
  const ToolStatus cannot =
      command.name == "check" ? ToolStatus::kCannotCheck : ToolStatus::kFailed;
  try {
    if (command.name == "build") return Build(file_system, operands[1], operands[2]);
    if (command.name == "list") return List(file_system, operands[1], out);
    return Check(file_system, operands[1], out);
  } catch (const Failure& failure) {
    // Build traps the writing of the user file itself: all else reads.
    return CannotUse(failure, "read", cannot);
  } catch (const std::bad_alloc&) {
    // What memory grows with: a build's table, a check's distinct names.
    return {cannot, "userfile: cannot " + std::string(command.name) + " " +
                        ShownName(operands.back()) + ": out of memory\n"};
  }
}

}  // namespace

// The numbers at the end repeat ToolStatus and must change with it.
std::string HelpText() {
  return "Usage: userfile build TABLE USERS\n"
         "       userfile list USERS\n"
         "       userfile check USERS\n"
         "Builds, lists and checks a bulletin board's user file of 128-byte records.\n"
         "\n"
         "  build TABLE USERS  write USERS anew from the text table TABLE (UTF-8): one\n"
         "                     user a line, \"name | security | city\"; empty lines and\n"
         "                     lines starting with # are passed over; names (at most\n"
         "                     31 characters) and cities (24) are stored in code page 437\n"
         "  list USERS         show each record: number, name, security level and city\n"
         "  check USERS        report, one line per finding, what tov and morvane make of\n"
         "                     the records: a short last record, names morvane never\n"
         "                     matches, names the bulletin leaves out, bytes the programs\n"
         "                     replace, names and cities that look like UTF-8 stored\n"
         "                     unconverted, and names that two records hold\n"
         "  -h, --help         show this help and exit\n"
         "  --version          show the version and exit\n"
         "  --                 take the arguments after it as the command and its\n"
         "                     files, even those beginning with -\n"
         "\n"
         "Exit status: 0 done (check: no findings); 1 an error (check: findings);\n"
         "2 check could not read USERS; 64 a wrong command line.\n";
}

// bbs:: is needed: within this namespace the plain name finds this function, which takes no
// argument.
std::string VersionText() { return bbs::VersionText(kVersionLine); }

ToolRun RunUserfile(std::span<const std::string> arguments, FileSystem& file_system,
                    const Output& out) {
  std::vector<std::string> operands;
  bool options_ended = false;
  for (const std::string& argument : arguments) {
    // A lone "-" or an empty argument is an operand. Options count anywhere before "--", so "list
    // --help" shows the help, and the first one met ends the run: what follows is not looked at.
    if (options_ended || argument.size() < 2 || argument.front() != '-') {
      operands.push_back(argument);
    } else if (argument == "--") {
      // A second "--" is then an operand like the rest.
      options_ended = true;
    } else if (argument == "--help" || argument == "-h") {
      return {out(HelpText()) ? ToolStatus::kOk : ToolStatus::kFailed, {}};
    } else if (argument == "--version") {
      return {out(VersionText()) ? ToolStatus::kOk : ToolStatus::kFailed, {}};
    } else {
      return UsageError("unknown option '" + argument + "'");
    }
  }
  if (operands.empty()) return UsageError("no command given");
  const Command* command = FindCommand(operands.front());
  if (command == nullptr) return UsageError("unknown command '" + operands.front() + "'");
  if (operands.size() != command->operands + 1) {
    return UsageError(std::string(command->name) + " takes " + std::string(command->takes));
  }
  return RunCommand(*command, operands, file_system, out);
}

}  // namespace bbs::userfile
