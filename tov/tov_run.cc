#include "tov/tov_run.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "common/clock.h"
#include "common/console.h"
#include "common/fatal_report.h"
#include "common/file_system.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/user_record.h"
#include "tov/bulletin.h"
#include "tov/file_plan.h"
#include "tov/file_roles.h"
#include "tov/parameters.h"
#include "tov/progress_messages.h"
#include "tov/tov_log.h"
#include "tov/sort_and_load.h"
#include "tov/user_scan.h"
#include "tov/weekday.h"

namespace bbs::tov {
namespace {

constexpr std::string_view kProgramName = "TOV";

// A failure raised while the error trap itself runs. It cannot be trapped
// again: the run ends with the fatal error report.
struct FailureInTrap {
  Failure failure;
};

// The values the steps of a run share.
struct RunValues {
  Parameters parameters;
  Weekday weekday;
  float record_count = 0;
  ScanCounts counts;
};

LogFacts FactsOf(const RunValues& values) {
  LogFacts facts;
  facts.user_file = values.parameters.user_file;
  facts.bulletin_file = values.parameters.bulletin_file;
  facts.counts = values.counts;
  return facts;
}

// The one repair of the error trap: when tov.prm is missing, the default
// file is written and the opening tried again. A second "file not found",
// like every other failure of the opening, goes on to the general error path;
// a failure while writing the defaults is one inside the trap.
void OpenParameterFileWithRecovery(Files& files) {
  for (bool defaults_written = false;; defaults_written = true) {
    try {
      OpenParameterFile(files);
      return;
    } catch (const Failure& failure) {
      if (failure.number() != ErrorNumber::kFileNotFound || defaults_written) throw;
    }
    try {
      WriteDefaultParameterFile(files);
    } catch (const Failure& failure) {
      throw FailureInTrap{failure};
    }
  }
}

// A work file that is already gone is passed over.
void RemoveWorkFile(FileSystem& file_system, std::string_view name) {
  try {
    file_system.Remove(std::string(name));
  } catch (const Failure& failure) {
    if (failure.number() != ErrorNumber::kFileNotFound) throw;
  }
}

// The steps of one run after the trap is in place, in order. Returns early
// at the two designed ends (weekday refusal, empty user file).
void RunSteps(Platform& platform, Files& files, std::string_view command_line,
              RunValues& values) {
  Console& console = platform.console;
  Clock& clock = platform.clock;

  console.ShowTovBanner();

  // Parameters.
  OpenParameterFileWithRecovery(files);
  values.parameters = ReadParameterEntries(files);
  const Parameters& parameters = values.parameters;

  // Weekday gate, only with a command line: exact comparison with its value.
  if (!command_line.empty()) {
    values.weekday = ComputeWeekday(clock.Now());
    if (static_cast<double>(values.weekday.number) != NumericValue(command_line)) {
      ShowWeekdayRefusal(console);
      WriteLogEntry(files, clock, LogKind::kWeekdayRefused, FactsOf(values));
      console.SetColours(7, 0);
      return;
    }
  }

  // Before the run opens (and so may create) its first file, so that a file
  // named for a second role is left as it was and no kind 3 entry is logged.
  CheckEachFileHasOneRole(platform.file_system, parameters.user_file, parameters.bulletin_file);

  // User file: a missing one is created empty by the opening, and stays.
  files.OpenRandom(parameters.user_file, kUserFileNumber);
  const std::int32_t user_file_length = files.FileLength(kUserFileNumber);
  if (user_file_length == 0) {
    ShowEmptyUserFile(console, parameters.user_file);
    WriteLogEntry(files, clock, LogKind::kEmptyUserFile, FactsOf(values));
    console.SetColours(7, 0);
    return;
  }
  values.record_count = ToSingle(user_file_length / double{user_record::kLength});
  CheckListCapacity(values.record_count);
  files.OpenOutput(kWorkFileName, kWorkFileNumber);

  // Scan.
  ShowReadingLines(console, values.record_count);
  console.Refresh();
  values.counts = ScanUsers(files, console, parameters.levels, values.record_count);
  files.CloseAll();

  // Sort.
  console.ShowTovBanner();
  ShowSorting(console, values.counts.active_users);
  console.Refresh(true);
  // The sorted work file an earlier run left goes first: a sort that writes
  // nothing must not pass that file off as its own.
  RemoveWorkFile(platform.file_system, kSortedWorkFileName);
  SortWorkFile(platform.interpreter);

  // Create: the log entry comes first, so it is there even when the
  // bulletin fails.
  console.ShowTovBanner();
  ShowCreating(console, parameters.bulletin_file);
  WriteLogEntry(files, clock, LogKind::kBulletinCreated, FactsOf(values));

  const UserList list = LoadSortedWorkFile(files, values.counts.active_users > 0);
  // Again at the opening: by now every one of those files exists, so one
  // that came into being during the run (through a link that led nowhere
  // before, or a path spelled otherwise) is told by what it is.
  CheckEachFileHasOneRole(platform.file_system, parameters.user_file, parameters.bulletin_file);
  WriteBulletin(files, parameters.bulletin_file, parameters.title, list, [&] {
    const CivilTime now = clock.Now();
    if (values.weekday.name.empty()) values.weekday = ComputeWeekday(now);
    return BuildDateStamp(now, values.weekday.name);
  });

  // Clean-up.
  RemoveWorkFile(platform.file_system, kWorkFileName);
  RemoveWorkFile(platform.file_system, kSortedWorkFileName);
  console.Clear();
}

// The run ends at once: the report, then every file closed.
ExitStatus FatalEnd(Platform& platform, Files& files, const Failure& failure) {
  FatalErrorReport(platform.console, failure, kProgramName);
  try {
    files.CloseAll();
  } catch (const Failure&) {
    // Nothing more can be reported.
  }
  return ExitStatus::kFatal;
}

// Without a terminal the screen is seen by nobody: the failure is also told
// on standard error.
void ReportOnStandardError(const Console& console, ErrorNumber number) {
  if (console.ShowsOnTerminal()) return;
  const std::string message(Message(number));
  std::fprintf(stderr, "tov: error %d: %s\n", AsInt(number), message.c_str());
  std::fflush(stderr);
}

// The general error path of the error trap: beep, the error number on the
// screen, the log entry of kind 4, every file closed.
ExitStatus GeneralErrorPath(Platform& platform, Files& files, const Failure& failure) {
  Console& console = platform.console;
  try {
    console.Beep();
    ShowErrorNumber(console, failure.number());
    ReportOnStandardError(console, failure.number());
    LogFacts facts;
    facts.error = failure.number();
    WriteLogEntry(files, platform.clock, LogKind::kOtherError, facts);
    files.CloseAll();
    console.Finish();
  } catch (const Failure& inner) {
    return FatalEnd(platform, files, inner);
  }
  return ExitStatus::kTrapped;
}

}  // namespace

ExitStatus Run(Platform& platform, std::string_view command_line) {
  Files files(platform.file_system);
  RunValues values;
  try {
    RunSteps(platform, files, command_line, values);
    files.CloseAll();
    platform.console.Finish();
  } catch (const Failure& failure) {
    return GeneralErrorPath(platform, files, failure);
  } catch (const std::bad_alloc&) {
    return GeneralErrorPath(platform, files, Failure(ErrorNumber::kOutOfMemory));
  } catch (const FailureInTrap& inner) {
    return FatalEnd(platform, files, inner.failure);
  }
  return ExitStatus::kOk;
}

}  // namespace bbs::tov
