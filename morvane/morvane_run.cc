#include "morvane/morvane_run.h"

#include <cstdint>
#include <new>
#include <string>

#include "common/clock.h"
#include "common/command_run.h"
#include "common/console.h"
#include "common/files.h"
#include "common/numbers.h"
#include "morvane/error_trap.h"
#include "morvane/name_index.h"
#include "morvane/run_log.h"
#include "morvane/run_stage.h"
#include "morvane/session.h"

namespace bbs::morvane {
namespace {

constexpr int kParameterFileNumber = 1;
constexpr int kUserFileNumber = 1;
constexpr int kSessionFileNumber = 2;
constexpr int kLogFileNumber = 3;

constexpr int kRecordLength = static_cast<int>(user_record::kLength);
// The user record as the city updater sees it: four consecutive fields.
enum UserField { kNameField = 0, kMiddleField = 1, kCityField = 2, kTailField = 3 };
constexpr int kMiddleWidth = static_cast<int>(user_record::kMiddle.width);
constexpr int kTailWidth = static_cast<int>(user_record::kTail.width);

constexpr std::string_view kEraseSessionFile = "erase morvane.dat";

// One city update: the run-wide values and the steps that share them.
class CityUpdate {
 public:
  explicit CityUpdate(Platform& platform) : platform_(platform), files_(platform.file_system) {}

  ExitStatus Run();

 private:
  void ReadParameterFile();
  void OpenUserFile();
  void ApplyEntries();
  void ApplyEntry(NameIndex& index);
  void ChangeCity(std::int32_t record);
  void WriteSummary();

  Platform& platform_;
  Files files_;
  RunStage stage_ = RunStage::kUnset;
  Parameters parameters_;
  float record_count_ = 0;
  float changed_count_ = 0;
  float not_found_count_ = 0;
  // The entry being applied, normalised in place, and its log line; their
  // room is reused from entry to entry.
  SessionEntry entry_;
  std::string log_line_;
};

ExitStatus CityUpdate::Run() {
  try {
    platform_.console.ShowMorvaneBanner();

    stage_ = RunStage::kParameter;
    ReadParameterFile();

    stage_ = RunStage::kUserFile;
    OpenUserFile();

    stage_ = RunStage::kSessionOpen;
    files_.OpenInput(kSessionFileName, kSessionFileNumber, LineEnds::kCrLfOrLf);

    stage_ = RunStage::kProcessing;
    record_count_ = static_cast<float>(files_.FileLength(kUserFileNumber)) / kRecordLength;
    files_.OpenAppend(kLogFileName, kLogFileNumber);
    ApplyEntries();
    // The changes must be on the disk before the session data file is gone.
    files_.Sync(kUserFileNumber);
    files_.CloseAll();

    RunCommand(platform_.interpreter, kEraseSessionFile);
    WriteSummary();
    platform_.console.Finish();
    return ExitStatus::kOk;
  } catch (const Failure& failure) {
    return TrapFailure(platform_, files_, failure, stage_);
  } catch (const std::bad_alloc&) {
    // Memory running out is one more failure for the trap: error 7.
    const Failure out_of_memory(ErrorNumber::kOutOfMemory, Operation::kUnspecified, {});
    return TrapFailure(platform_, files_, out_of_memory, stage_);
  }
}

void CityUpdate::ReadParameterFile() {
  files_.OpenInput(kParameterFileName, kParameterFileNumber, LineEnds::kCrLfOrLf);
  parameters_ = ReadParameters(files_, kParameterFileNumber);
  files_.CloseAll();
}

void CityUpdate::OpenUserFile() {
  files_.OpenRandom(parameters_.user_file_name, kUserFileNumber, kRecordLength);
  files_.MapFields(kUserFileNumber, {kNameWidth, kMiddleWidth, kCityWidth, kTailWidth});
}

// Every session entry in file order; the end-of-file test comes after each
// entry, so the first one is always read.
void CityUpdate::ApplyEntries() {
  // Records 1 to the whole part of the record count: a short last record
  // is never examined.
  NameIndex index(files_, kUserFileNumber, static_cast<std::int32_t>(IntegerPart(record_count_)));
  // The index reads every record once, in order; the records that changes
  // reread then come from memory, a chunk of them at a time, while every
  // rewrite still goes to the file at once.
  files_.KeepRecords(kUserFileNumber);
  do {
    ReadSessionEntry(files_, kSessionFileNumber, entry_);
    ApplyEntry(index);
  } while (!files_.AtEnd(kSessionFileNumber));
}

void CityUpdate::ApplyEntry(NameIndex& index) {
  NormaliseName(entry_.name);
  NormaliseCity(entry_.city, parameters_.default_city);
  const std::int32_t record = index.FirstRecordWith(entry_.name);
  if (record == 0) {
    not_found_count_ += 1;
    log_line_.clear();
    AppendNotFoundEntry(log_line_, entry_.name);
    WriteLogLine(files_, kLogFileNumber, log_line_);
    return;
  }
  ChangeCity(record);
}

// Rewrites the record with only its city changed: the name field gets the
// entry name, which equals it, and the middle and tail fields keep the bytes
// just read. The change entry is made from the record as read, and logged and
// counted once the write has succeeded.
void CityUpdate::ChangeCity(std::int32_t record) {
  files_.RecordRead(kUserFileNumber, record);
  log_line_.clear();
  AppendChangeEntry(log_line_, files_.FieldView(kUserFileNumber, kNameField),
                    files_.FieldView(kUserFileNumber, kCityField), entry_.city);
  files_.AssignField(kUserFileNumber, kNameField, entry_.name);
  files_.AssignField(kUserFileNumber, kCityField, entry_.city);
  files_.RecordWrite(kUserFileNumber, record);
  WriteLogLine(files_, kLogFileNumber, log_line_);
  changed_count_ += 1;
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
