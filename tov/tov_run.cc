#include "tov/tov_run.h"

#include <cstdint>
#include <string>

#include "common/banners.h"
#include "common/clock.h"
#include "common/command_run.h"
#include "common/console.h"
#include "common/directory_lock.h"
#include "common/fatal_report.h"
#include "common/file_system.h"
#include "common/files.h"
#include "common/interrupts.h"
#include "common/numbers.h"
#include "common/run_trapped.h"
#include "common/shown_name.h"
#include "common/standard_error.h"
#include "common/user_record.h"
#include "tov/bulletin.h"
#include "tov/error_trap.h"
#include "tov/file_plan.h"
#include "tov/file_roles.h"
#include "tov/parameters.h"
#include "tov/progress_messages.h"
#include "tov/scan_screen.h"
#include "tov/sort_and_load.h"
#include "tov/tov_log.h"
#include "tov/user_scan.h"
#include "tov/weekday.h"

namespace bbs::tov {
namespace {

// The values the steps of a run share.
struct RunValues {
  Parameters parameters;
  Weekday weekday;
  float record_count = 0;
  ScanCounts counts;
  bool bulletin_written = false;
};

LogFacts FactsOf(const RunValues& values) {
  LogFacts facts;
  facts.user_file = values.parameters.user_file;
  facts.bulletin_file = values.parameters.bulletin_file;
  facts.counts = values.counts;
  return facts;
}

// The slips of a user file of `length` bytes that was there: empty, or no
// whole number of records (the scan reads the bytes after the last whole
// record as one more record, its missing bytes zero).
void WarnOfUserFileLength(Console& console, const Parameters& parameters, std::int32_t length) {
  if (length == 0) {
    console.TellBelowPicture(
        kProgramName, EmptyUserFileWarning(parameters.user_file,
                                           ShownName(parameters.bulletin_file) + " not changed"));
  }
  if (length % static_cast<std::int32_t>(user_record::kLength) != 0) {
    console.TellBelowPicture(kProgramName,
                             ShortRecordWarning(parameters.user_file, length,
                                                "are read as a record, zero bytes after them"));
  }
}

// What a run tells of a user file that was missing, which it creates empty.
std::string MissingUserFileNotice(std::string_view user_file, RunKind kind) {
  if (kind == RunKind::kWritten) return CreatedEmptyNotice(user_file);
  return "user file " + ShownName(user_file) + " was not found; the run creates it empty";
}

// A work file that is already gone is passed over.
void RemoveWorkFile(FileSystem& file_system, std::string_view name) {
  file_system.RemoveIfPresent(std::string(name));
}

// The steps of one run after the trap is in place and the directory's lock
// held, in order. Returns early at the two designed ends (weekday refusal,
// empty user file). An interrupt is looked at where no file is half-written:
// after the scan, after the sort, before the bulletin and after its entry.
void RunSteps(Platform& platform, Files& files, std::string_view command_line, RunKind kind,
              RunValues& values) {
  Console& console = platform.console;
  Clock& clock = platform.clock;

  // Each message is drawn before the step after it, which may wait (a file
  // that is a named pipe, the sort command).
  console.Show(PaintTovBanner);
  console.Refresh(DrawTiming::kNow);

  // Parameters.
  CheckLogIsNotTheParameterFile(platform.file_system);
  OpenParameterFileWithRecovery(files);
  values.parameters = ReadParameterEntries(files);
  const Parameters& parameters = values.parameters;
  for (const std::string& warning : parameters.warnings) {
    console.TellBelowPicture(kProgramName, warning);
  }
  CheckLogIsNotTheUserFile(platform.file_system, parameters.user_file);

  // Weekday gate, only with a command line: exact comparison with its value.
  if (!command_line.empty()) {
    values.weekday = ComputeWeekday(clock.Now());
    if (static_cast<double>(values.weekday.number) != NumericValue(command_line)) {
      ShowWeekdayRefusal(console);
      console.Refresh(DrawTiming::kNow);
      WriteLogEntry(files, clock, LogKind::kWeekdayRefused, FactsOf(values));
      console.SetColours(Colour::kWhite, Colour::kBlack);
      return;
    }
  }

  // Before the run opens (and so may create) its first file, so that a file
  // named for a second role is left as it was. Names first; then whatever stands at a work file's
  // name (a link planted there included) is removed, so that it is neither followed nor taken for
  // another role's file.
  CheckNoneIsAWorkFile(platform.file_system, parameters.user_file, parameters.bulletin_file);
  RemoveWorkFile(platform.file_system, kWorkFileName);
  RemoveWorkFile(platform.file_system, kSortedWorkFileName);
  CheckEachFileHasOneRole(platform.file_system, parameters.user_file, parameters.bulletin_file);

  // User file: a missing one is created empty by the opening, and stays.
  const bool user_file_missing = !platform.file_system.Identify(parameters.user_file);
  files.OpenRandom(parameters.user_file, kUserFileNumber);
  if (user_file_missing) {
    TellOnStandardError(kProgramName, console, Audience::kWhenScreenUnseen,
                        MissingUserFileNotice(parameters.user_file, kind));
  }
  const std::int32_t user_file_length = files.FileLength(kUserFileNumber);
  if (!user_file_missing) WarnOfUserFileLength(console, parameters, user_file_length);
  if (user_file_length == 0) {
    ShowEmptyUserFile(console, parameters.user_file);
    console.Refresh(DrawTiming::kNow);
    WriteLogEntry(files, clock, LogKind::kEmptyUserFile, FactsOf(values));
    console.SetColours(Colour::kWhite, Colour::kBlack);
    return;
  }
  values.record_count = ToSingle(user_file_length / double{user_record::kLength});
  CheckListCapacity(values.record_count, parameters.user_file);
  files.OpenOutputNew(kWorkFileName, kWorkFileNumber);

  // Scan.
  ShowReadingLines(console, values.record_count);
  console.Refresh(DrawTiming::kNow);
  ScanScreen scan_screen(console);
  values.counts = ScanUsers(files, scan_screen, parameters.levels, values.record_count);
  files.CloseAll();
  StopWhenInterrupted();

  // Sort.
  console.Show(PaintTovBanner);
  ShowSorting(console, values.counts.active_users);
  console.Refresh(DrawTiming::kNow);
  // The sorted work file an earlier run left goes first: a sort that writes
  // nothing must not pass that file off as its own.
  RemoveWorkFile(platform.file_system, kSortedWorkFileName);
  SortWorkFile(platform.interpreter);
  StopWhenInterrupted();

  // Create.
  console.Show(PaintTovBanner);
  ShowCreating(console, parameters.bulletin_file);
  console.Refresh(DrawTiming::kNow);

  const UserList list = LoadSortedWorkFile(platform.file_system,
                                           static_cast<std::size_t>(values.counts.active_users));
  // Again at the opening: by now every one of those files exists, so one
  // that came into being during the run (through a link that led nowhere
  // before, or a path spelled otherwise) is told by what it is.
  CheckEachFileHasOneRole(platform.file_system, parameters.user_file, parameters.bulletin_file);
  StopWhenInterrupted();
  WriteBulletin(files, parameters.bulletin_file, parameters.title, list, [&] {
    const CivilTime now = clock.Now();
    if (values.weekday.name.empty()) values.weekday = ComputeWeekday(now);
    return BuildDateStamp(now, values.weekday.name);
  });
  values.bulletin_written = true;
  // Logged once the bulletin is whole on the disk, so that the log never
  // says it was created when it was not; a failure before here logs the
  // error entry alone.
  WriteLogEntry(files, clock, LogKind::kBulletinCreated, FactsOf(values));
  StopWhenInterrupted();

  // Clean-up.
  RemoveWorkFile(platform.file_system, kWorkFileName);
  RemoveWorkFile(platform.file_system, kSortedWorkFileName);
  console.Clear();
}

// What an interrupted run tells, below the picture left as it was:
//   "interrupted by SIGINT; BULLET7 not changed"
void EndInterrupted(Platform& platform, Files& files, const RunValues& values, int signal) {
  try {
    files.CloseAll();
  } catch (const Failure&) {
    // Only work files can be open here; the next run replaces them.
  }
  platform.console.Finish();
  const std::string& bulletin = values.parameters.bulletin_file;
  std::string line = "interrupted by " + SignalName(signal);
  if (values.bulletin_written) {
    line += " after " + bulletin + " was written";
  } else if (!bulletin.empty()) {
    line += "; " + bulletin + " not changed";
  }
  TellOnStandardError(kProgramName, platform.console, Audience::kAlways, line);
}

}  // namespace

RunEnd Run(Platform& platform, std::string_view command_line, RunKind kind) {
  Files files(platform.file_system);
  RunValues values;
  const ExitStatus status = RunTrapped(
      [&] {
        try {
          if (TakeDirectoryLock(platform.directory_lock, kProgramName) == LockAttempt::kBusy) {
            return ExitStatus::kDirectoryBusy;
          }
          RunSteps(platform, files, command_line, kind, values);
        } catch (const Interrupt& interrupt) {
          EndInterrupted(platform, files, values, interrupt.signal);
          throw;
        }
        files.CloseAll();
        platform.console.Finish();
        return ExitStatus::kOk;
      },
      [&](const Failure& failure) {
        Failure placed = failure;
        return TrapFailure(platform, files, PlaceEmptyName(placed, values.parameters));
      },
      [&](const Failure& inner) { return FatalEnd(platform.console, files, inner, kProgramName); });
  return {status, values.bulletin_written ? values.parameters.bulletin_file : std::string()};
}

}  // namespace bbs::tov
