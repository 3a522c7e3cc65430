#include "morvane/morvane_run.h"

#include <cstdint>
#include <string>
#include <string_view>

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
#include "morvane/error_trap.h"
#include "morvane/file_plan.h"
#include "morvane/name_index.h"
#include "morvane/run_log.h"
#include "morvane/session.h"

namespace bbs::morvane {
namespace {

constexpr int kRecordLength = static_cast<int>(user_record::kLength);
// The user record as the city updater sees it: four consecutive fields.
enum UserField { kNameField = 0, kMiddleField = 1, kCityField = 2, kTailField = 3 };
constexpr int kMiddleWidth = static_cast<int>(user_record::kMiddle.width);
constexpr int kTailWidth = static_cast<int>(user_record::kTail.width);

constexpr std::string_view kEraseSessionFile = "erase morvane.dat";
constexpr std::string_view kSessionFileKept =
    "morvane.dat could not be removed; its entries will be applied again";

// One of the program's own files, as error 55 names it.
struct Role {
  std::string_view role;
  std::string_view name;
};

// A count with its thousands apart: "1,204".
std::string CountText(float count) {
  const std::string digits = std::to_string(static_cast<long long>(count));
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text.push_back(',');
    text.push_back(digits[i]);
  }
  return text;
}

// One city update: the run-wide values and the steps that share them.
class CityUpdate {
 public:
  explicit CityUpdate(Platform& platform) : platform_(platform), files_(platform.file_system) {}

  ExitStatus Run();

 private:
  ExitStatus ApplyBatch();
  void ReadParameterFile();
  void RefuseLogInAnotherRole();
  void RefuseUserFileInAnotherRole();
  void OpenUserFile();
  void WarnOfUserFileLength(std::int32_t length);
  void ApplyEntries();
  void ApplyEntry(NameIndex& index, SessionEntry& entry, std::string& log_line);
  std::int32_t RecordNowHoldingName(std::string_view name, std::int32_t first_guess);
  std::int32_t FirstRecordHoldingName(std::string_view name);
  void ChangeCity(std::int32_t record, std::string_view city, std::string& log_line);
  void PutBackCity(std::int32_t record, std::string_view change_entry);
  bool SessionFileStillThere();
  void WriteSummary();
  void EndInterrupted(int signal);

  Platform& platform_;
  Files files_;
  RunStage stage_ = RunStage::kUnset;
  Parameters parameters_;
  float record_count_ = 0;
  // Records 1 to the whole part of the record count are searched: a short
  // last record is never examined.
  std::int32_t whole_records_ = 0;
  float changed_count_ = 0;
  float not_found_count_ = 0;
  bool batch_applied_ = false;
  std::string city_before_;  // of the record being changed, as read
};

ExitStatus CityUpdate::Run() {
  const auto steps = [this] {
    try {
      if (TakeDirectoryLock(platform_.directory_lock, kProgramName) == LockAttempt::kBusy) {
        return ExitStatus::kDirectoryBusy;
      }
      return ApplyBatch();
    } catch (const Interrupt& interrupt) {
      EndInterrupted(interrupt.signal);
      throw;
    }
  };
  return RunTrapped(
      steps,
      [this](const Failure& failure) { return TrapFailure(platform_, files_, failure, stage_); },
      [this](const Failure& inner) {
        return FatalEnd(platform_.console, files_, inner, kProgramName);
      });
}

// The run's steps once the directory is its own. An interrupt is looked at
// before each entry: the entry in hand is applied and logged whole.
ExitStatus CityUpdate::ApplyBatch() {
  platform_.console.Show(PaintMorvaneBanner);
  // On the terminal before the parameter file, which may be a named pipe.
  platform_.console.Refresh(DrawTiming::kNow);

  RefuseLogInAnotherRole();
  stage_ = RunStage::kParameter;
  ReadParameterFile();

  stage_ = RunStage::kUserFile;
  OpenUserFile();

  stage_ = RunStage::kSessionOpen;
  files_.OpenInput(kSessionFileName, kSessionFileNumber, LineEnds::kCrLfOrLf);

  stage_ = RunStage::kProcessing;
  const std::int32_t user_file_length = files_.FileLength(kUserFileNumber);
  WarnOfUserFileLength(user_file_length);
  record_count_ = static_cast<float>(user_file_length) / kRecordLength;
  files_.OpenAppend(kLogFileName, kLogFileNumber, Delivery::kEachLine);
  ApplyEntries();
  batch_applied_ = true;
  // The changes and their log lines must be on the disk before the session
  // data file is gone.
  files_.Sync(kUserFileNumber);
  files_.Sync(kLogFileNumber);
  files_.CloseAll();

  RunCommand(platform_.interpreter, kEraseSessionFile);
  const bool session_file_kept = SessionFileStillThere();
  WriteSummary();
  platform_.console.Finish();
  if (!session_file_kept) return ExitStatus::kOk;
  // The summary is true, but the next run would apply every entry again.
  TellOnStandardError(kProgramName, platform_.console, Audience::kAlways, kSessionFileKept);
  return ExitStatus::kTrapped;
}

// The entries applied so far stay applied, each with its log line; the user
// file is made durable, morvane.dat stays for the next run (which applies
// the batch again: the cities come out the same), and no summary is logged,
// since a summary says that the batch was done.
void CityUpdate::EndInterrupted(int signal) {
  const bool applying = stage_ == RunStage::kProcessing && !batch_applied_;
  if (applying) files_.Sync(kUserFileNumber);
  files_.CloseAll();
  platform_.console.Finish();
  std::string line = "interrupted by ";
  line.append(SignalName(signal));
  if (batch_applied_) {
    line.append(" after the whole batch was applied");
  } else {
    if (applying) {
      line.append(" after ").append(CountText(changed_count_ + not_found_count_));
      line.append(" entries (").append(CountText(changed_count_)).append(" changed, ");
      line.append(CountText(not_found_count_)).append(" not found)");
    }
    line.append("; morvane.dat kept");
  }
  TellOnStandardError(kProgramName, platform_.console, Audience::kAlways, line);
}

void CityUpdate::ReadParameterFile() {
  files_.OpenInput(kParameterFileName, kParameterFileNumber, LineEnds::kCrLfOrLf);
  parameters_ = ReadParameters(files_, kParameterFileNumber);
  files_.CloseAll();
}

// A log that is another role's file cannot take the error entry either (it
// would land in that file): error 55 ends the run with the fatal report.
void CityUpdate::RefuseLogInAnotherRole() {
  const std::string log(kLogFileName);
  for (const Role& own :
       {Role{"parameter file", kParameterFileName}, Role{"session data file", kSessionFileName}}) {
    if (NameTheSameFile(platform_.file_system, log, std::string(own.name))) {
      throw FailureInTrap{Failure(ErrorNumber::kFileAlreadyOpen, log)
                              .Explain("the log " + log + " is the " + std::string(own.role) + " " +
                                       std::string(own.name))};
    }
  }
}

// The user file may not be one of the program's own files: its records would
// be written over them. Error 55, as for a file opened a second time under
// another number, naming both roles (with the fatal report when it is the
// log). Names are compared by the file they lead to, and by the path their
// links lead to while that file is missing.
void CityUpdate::RefuseUserFileInAnotherRole() {
  const std::string& user_file = parameters_.user_file_name;
  if (NameTheSameFile(platform_.file_system, user_file, std::string(kLogFileName))) {
    throw FailureInTrap{Failure(ErrorNumber::kFileAlreadyOpen, user_file)
                            .Explain("the user file " + ShownName(user_file) + " is the log " +
                                     std::string(kLogFileName))};
  }
  for (const Role& own :
       {Role{"parameter file", kParameterFileName}, Role{"session data file", kSessionFileName}}) {
    if (NameTheSameFile(platform_.file_system, user_file, std::string(own.name))) {
      RaiseExplained(ErrorNumber::kFileAlreadyOpen, "the user file " + ShownName(user_file) +
                                                        " is the " + std::string(own.role) + " " +
                                                        std::string(own.name));
    }
  }
}

// A missing user file (a link to a missing file too) is 53, never created:
// it is most often a misspelt name, and a batch applied to an empty file
// would be lost, every entry not found.
void CityUpdate::OpenUserFile() {
  RefuseUserFileInAnotherRole();
  files_.OpenRandom(parameters_.user_file_name, kUserFileNumber, kRecordLength,
                    Creation::kMustExist);
  files_.MapFields(kUserFileNumber, {kNameWidth, kMiddleWidth, kCityWidth, kTailWidth});
}

// The slips of a user file of `length` bytes that was there: empty, or no
// whole number of records (a short last record is never searched).
void CityUpdate::WarnOfUserFileLength(std::int32_t length) {
  const std::string& user_file = parameters_.user_file_name;
  if (length == 0) {
    platform_.console.TellBelowPicture(
        kProgramName, EmptyUserFileWarning(user_file, "no name can be found in it"));
  }
  if (length % kRecordLength != 0) {
    platform_.console.TellBelowPicture(kProgramName,
                                       ShortRecordWarning(user_file, length, "are passed over"));
  }
}

// Every session entry in file order; the end-of-file test comes after each
// entry, so the first one is always read. A batch of one entry is searched
// without an index.
void CityUpdate::ApplyEntries() {
  whole_records_ = static_cast<std::int32_t>(IntegerPart(record_count_));
  // The entry being applied, normalised in place, and its log line: their
  // room is reused from entry to entry.
  SessionEntry entry;
  std::string log_line;
  StopWhenInterrupted();
  ReadSessionEntry(files_, kSessionFileNumber, entry);
  // Only a file of the disk is asked whether the batch ends here, as it
  // answers at once; a pipe is taken for a longer batch, so that its first
  // entry is applied before the next one comes.
  const Batch batch = files_.IsOnDisk(kSessionFileNumber) && files_.AtEnd(kSessionFileNumber)
                          ? Batch::kOneEntry
                          : Batch::kMore;
  NameIndex index(files_, kUserFileNumber, whole_records_, batch);
  for (;;) {
    ApplyEntry(index, entry, log_line);
    if (files_.AtEnd(kSessionFileNumber)) return;
    StopWhenInterrupted();
    ReadSessionEntry(files_, kSessionFileNumber, entry);
  }
}

void CityUpdate::ApplyEntry(NameIndex& index, SessionEntry& entry, std::string& log_line) {
  NormaliseName(entry.name);
  NormaliseCity(entry.city, parameters_.default_city);
  const std::int32_t record = RecordNowHoldingName(entry.name, index.FirstRecordWith(entry.name));
  if (record == 0) {
    not_found_count_ += 1;
    log_line.clear();
    AppendNotFoundEntry(log_line, entry.name);
    WriteLogLine(files_, kLogFileNumber, log_line);
    return;
  }
  ChangeCity(record, entry.city, log_line);
}

// The board may write the user file while the run goes on, so the record a
// change goes to is decided on the file as it is now: the index's record when
// it still holds the entry's name, else the first record that does, found as
// the scan from record 1 finds it. 0 when no record does. The record's fresh
// read is left in the record buffer.
std::int32_t CityUpdate::RecordNowHoldingName(std::string_view name, std::int32_t first_guess) {
  for (std::int32_t record = first_guess; record != 0; record = FirstRecordHoldingName(name)) {
    // Out of order, or right after a write: read from the file now.
    files_.RecordRead(kUserFileNumber, record);
    if (files_.FieldView(kUserFileNumber, kNameField) == name) return record;
  }
  return 0;
}

std::int32_t CityUpdate::FirstRecordHoldingName(std::string_view name) {
  for (std::int32_t record = 1; record <= whole_records_; ++record) {
    files_.RecordRead(kUserFileNumber, record);
    if (files_.FieldView(kUserFileNumber, kNameField) == name) return record;
  }
  return 0;
}

// Writes the entry's city into the record just read, and only the city: every
// other byte stays as the file holds it. The change entry is made from that
// read, and logged and counted once the write has succeeded. A write that
// fails (a full disk, a file-size limit met inside the city) is undone: the
// bytes it changed are written back, so the record holds its old city whole.
void CityUpdate::ChangeCity(std::int32_t record, std::string_view city, std::string& log_line) {
  log_line.clear();
  AppendChangeEntry(log_line, files_.FieldView(kUserFileNumber, kNameField),
                    files_.FieldView(kUserFileNumber, kCityField), city);
  city_before_.assign(files_.FieldView(kUserFileNumber, kCityField));
  files_.AssignField(kUserFileNumber, kCityField, city);
  try {
    files_.RecordWriteField(kUserFileNumber, record, kCityField);
  } catch (const Failure&) {
    PutBackCity(record, log_line);
    throw;
  }
  try {
    WriteLogLine(files_, kLogFileNumber, log_line);
  } catch (const Failure&) {
    // Said before the trap tries the log again, which may fail as well.
    TellOnStandardError(kProgramName, platform_.console, Audience::kAlways,
                        UnloggedChangeNotice(record, log_line));
    throw;
  }
  changed_count_ += 1;
}

// The write's failure is the one to report; when its bytes cannot be written
// back either, standard error names the record that may hold part of them.
void CityUpdate::PutBackCity(std::int32_t record, std::string_view change_entry) {
  try {
    files_.RecordPutBackField(kUserFileNumber, record, kCityField, city_before_);
  } catch (const Failure&) {
    TellOnStandardError(kProgramName, platform_.console, Audience::kAlways,
                        HalfWrittenRecordNotice(record, change_entry));
  }
}

// The command's outcome is not examined; whether the file is gone is.
bool CityUpdate::SessionFileStillThere() {
  return platform_.file_system.Identify(std::string(kSessionFileName)).has_value();
}

void CityUpdate::WriteSummary() {
  files_.OpenAppend(kLogFileName, kLogFileNumber);
  WriteLogLine(files_, kLogFileNumber,
               SummaryEntry(changed_count_, not_found_count_, platform_.clock.Now()));
  WriteLogLine(files_, kLogFileNumber, kBlankLine);
  files_.CloseAll();
}

}  // namespace

ExitStatus Run(Platform& platform) {
  CityUpdate update(platform);
  return update.Run();
}

}  // namespace bbs::morvane
