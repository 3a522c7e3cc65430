#include "common/files.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <limits>
#include <span>

#include "common/reading_rules.h"
#include "common/record_file.h"
#include "common/text_file.h"

namespace bbs {

enum class Mode { kInput, kOutput, kAppend, kRandom };

// One open file number: the system file and the one part its mode uses.
class OpenFile {
 public:
  OpenFile(std::string name, Mode mode, std::unique_ptr<SystemFile> file)
      : name(std::move(name)), mode(mode), system_file(std::move(file)) {}

  // Does nothing on an input or random-access file, which has no writer.
  void Flush() {
    if (writer) writer->Flush();
  }

  void Close() {
    if (writer) writer->Close();
  }

  std::string name;
  Mode mode;
  // The parts below are built on this file. Members are destroyed in reverse order, so it must
  // stay declared before them to outlive them.
  std::unique_ptr<SystemFile> system_file;
  std::unique_ptr<TextReader> reader;   // input
  std::unique_ptr<TextWriter> writer;   // output and append
  std::unique_ptr<RecordFile> records;  // random access

  // When set, RemoveCreated deletes the file after a failed close or an abandoned output.
  bool created = false;  // by an OpenOutputWhole
};

namespace {

constexpr int kFirstNumber = 1;
// A number indexes open_ directly, so slot 0 stays empty.
constexpr int kLastNumber = 255;

bool IsFileNumber(int number) { return number >= kFirstNumber && number <= kLastNumber; }

bool SameFile(const std::string& a, std::string_view b) {
  return PlainlySpelled(a) == PlainlySpelled(b);
}

// Where an append starts, and the line end that the text before it lacks.
struct AppendingPoint {
  std::uint64_t start = 0;
  std::string_view lead;
};

// Appending rule: the first end-of-file mark of the last 128 bytes, or the
// end. An append never continues a torn line (a run killed while writing
// one): when the byte before the start is neither a line feed nor absent,
// the text starts with the line end it lacks, a line feed alone after a
// carriage return. A file that is not regular is written in order, from
// where it stands, and is not looked at.
AppendingPoint AppendingStart(SystemFile& file) {
  if (!file.IsRegular()) return {};
  std::uint64_t size = file.Size();
  // One byte more than the rule looks at: the one before a mark at its first place.
  std::string last(std::min<std::uint64_t>(size, kAppendingWindow + 1), '\0');
  last.resize(file.ReadAt(size - last.size(), last));
  const std::string_view window =
      std::string_view(last).substr(last.size() > kAppendingWindow ? 1 : 0);
  AppendingPoint point;
  point.start = AppendingPosition(size, window);
  const std::uint64_t before = point.start - (size - last.size());
  if (before == 0 || last[before - 1] == '\n') return point;
  point.lead = last[before - 1] == '\r' ? std::string_view("\n") : std::string_view(kLineEnd);
  return point;
}

// These are the errors that asking for less access may cure; OpenRandom gives up on any other.
bool IsRefusal(ErrorNumber number) {
  return number == ErrorNumber::kPathFileAccessError || number == ErrorNumber::kPermissionDenied;
}

}  // namespace

Files::Files(FileSystem& file_system) : file_system_(file_system) {}

// Each number has its own try, so that one failed close does not keep the rest open, and no
// Failure leaves the destructor, which would end the program.
Files::~Files() {
  for (int number = kFirstNumber; number <= kLastNumber; ++number) {
    try {
      Close(number);
    } catch (const Failure&) {
      // Nothing is left to report a failure to.
    }
  }
}

void Files::OpenInput(std::string_view name, int number, LineEnds line_ends) {
  CheckOpening(name, number, Operation::kOpenInput);
  std::string path(name);
  auto file = std::make_unique<OpenFile>(
      path, Mode::kInput,
      file_system_.Open(path, Access::kRead, Creation::kMustExist, Operation::kOpenInput));
  // The reader refers to the system file on the heap, so moving the OpenFile pointer into the
  // table does not disturb it.
  file->reader = std::make_unique<TextReader>(*file->system_file, path, line_ends);
  Install(number, std::move(file));
}

void Files::OpenOutput(std::string_view name, int number) {
  CheckOpening(name, number, Operation::kOpenOutput);
  std::string path(name);
  // The old content is gone from here on, before any text is written; OpenOutputWhole is the
  // opening that keeps it until the close.
  auto file = std::make_unique<OpenFile>(
      path, Mode::kOutput,
      file_system_.Open(path, Access::kWrite, Creation::kCreateEmpty, Operation::kOpenOutput));
  file->writer = std::make_unique<TextWriter>(*file->system_file, 0);
  Install(number, std::move(file));
}

// A missing file is created only when the name itself is new, so that a
// symbolic link to a missing file is not taken for a file this opening
// created (removing that would remove the link): for such a name the plain
// opening follows.
void Files::OpenOutputWhole(std::string_view name, int number) {
  CheckOpening(name, number, Operation::kOpenOutput);
  std::string path(name);
  std::unique_ptr<SystemFile> system_file;
  bool created = false;
  if (!file_system_.Identify(path)) {
    CreatedFile opening = file_system_.CreateNew(path, Access::kWrite, Operation::kOpenOutput);
    created = opening.found == NameFound::kMissing;
    system_file = std::move(opening.file);
  }
  // Reached without a file when the name exists already or when CreateNew handed none back;
  // created is then false unless the name was found missing.
  if (!system_file) {
    // kCreate and not kCreateEmpty: the old content must not be cut at the opening, since the
    // writer delivers the new text only at the close.
    system_file =
        file_system_.Open(path, Access::kWrite, Creation::kCreate, Operation::kOpenOutput);
  }
  auto file = std::make_unique<OpenFile>(path, Mode::kOutput, std::move(system_file));
  file->created = created;
  file->writer = std::make_unique<TextWriter>(*file->system_file, 0, Delivery::kWholeAtClose);
  Install(number, std::move(file));
}

void Files::OpenOutputNew(std::string_view name, int number) {
  CheckOpening(name, number, Operation::kOpenOutput);
  std::string path(name);
  // Comes after CheckOpening, so a file open under another number is not removed. Should the name
  // be taken again before the next step, kCreateNew fails instead of writing into what is there.
  file_system_.RemoveIfPresent(path);
  auto file = std::make_unique<OpenFile>(
      path, Mode::kOutput,
      file_system_.Open(path, Access::kWrite, Creation::kCreateNew, Operation::kOpenOutput));
  file->writer = std::make_unique<TextWriter>(*file->system_file, 0);
  Install(number, std::move(file));
}

void Files::OpenAppend(std::string_view name, int number, Delivery delivery) {
  CheckOpening(name, number, Operation::kOpenAppend);
  std::string path(name);
  auto file = std::make_unique<OpenFile>(
      path, Mode::kAppend,
      file_system_.Open(path, Access::kReadWrite, Creation::kCreate, Operation::kOpenAppend));
  const AppendingPoint point = AppendingStart(*file->system_file);
  file->writer = std::make_unique<TextWriter>(*file->system_file, point.start, delivery);
  if (!point.lead.empty()) file->writer->Write(point.lead);
  Install(number, std::move(file));
}

// Asks for reading and writing; when that is refused, writing only, then
// reading only.
void Files::OpenRandom(std::string_view name, int number, int record_length, Creation creation) {
  CheckOpening(name, number, Operation::kOpenRandom);
  if (record_length < 1 || record_length > kMaxRecordLength) {
    Raise(ErrorNumber::kIllegalFunctionCall, name);
  }
  std::string path(name);
  std::unique_ptr<SystemFile> system_file;
  Access granted = Access::kReadWrite;
  std::string refusal;  // the system's reason for the first access refused
  for (Access access : {Access::kReadWrite, Access::kWrite, Access::kRead}) {
    try {
      system_file = file_system_.Open(path, access, creation, Operation::kOpenRandom);
      granted = access;
      break;
    } catch (const Failure& failure) {
      if (access == Access::kRead || !IsRefusal(failure.number())) throw;
      if (refusal.empty()) refusal = failure.reason();
    }
  }
  auto file = std::make_unique<OpenFile>(path, Mode::kRandom, std::move(system_file));
  file->records = std::make_unique<RecordFile>(*file->system_file, granted, record_length, path,
                                               std::move(refusal));
  Install(number, std::move(file));
}

// Closing a number that is in range but not open does nothing, which lets CloseAll and the
// destructor run through the whole table.
void Files::Close(int number) {
  if (!IsFileNumber(number)) Raise(ErrorNumber::kBadFileNameOrNumber);
  // The number is free even when writing out the buffer fails.
  std::unique_ptr<OpenFile> file = std::move(open_[number]);
  if (!file) return;
  // Counted down before the close, so that the count agrees with the emptied slot even if the
  // close raises.
  if (file->records) --record_files_open_;
  try {
    file->Close();
  } catch (const Failure&) {
    // The file is still open at this point; on Windows it can be removed because it was opened
    // with its deletion shared.
    RemoveCreated(*file);
    throw;
  }
}

// Frees the number without closing the writer, so text waiting for a whole delivery is not sent by
// this call, and a file that OpenOutputWhole created does not stay behind.
void Files::Abandon(int number) {
  if (!IsFileNumber(number)) Raise(ErrorNumber::kBadFileNameOrNumber);
  std::unique_ptr<OpenFile> file = std::move(open_[number]);
  if (!file) return;
  if (file->records) --record_files_open_;
  RemoveCreated(*file);
}

void Files::RemoveCreated(OpenFile& file) {
  if (!file.created) return;
  try {
    file_system_.Remove(file.name);
  } catch (const Failure&) {
    // The failure that led here is the one to report.
  }
}

// Tries every number before raising. If 3 and 7 both fail, both are free afterwards and the
// failure of 3 is the one raised.
void Files::CloseAll() {
  std::exception_ptr first_failure;
  for (int number = kFirstNumber; number <= kLastNumber; ++number) {
    try {
      Close(number);
    } catch (const Failure&) {
      if (!first_failure) first_failure = std::current_exception();
    }
  }
  if (first_failure) std::rethrow_exception(first_failure);
}

void Files::WriteText(int number, std::string_view text) { WriterOf(number).Write(text); }

void Files::ExpectLength(int number, std::size_t bytes) { WriterOf(number).Reserve(bytes); }

void Files::ColumnTab(int number, int column) {
  TextWriter& writer = WriterOf(number);
  // The move is planned from the column before anything is written. A line end has to go out ahead
  // of the blanks, which then count from the start of the new line.
  const ColumnTabMove move = PlanColumnTab(column, writer.column(), kFileColumnModulus);
  if (move.line_end) writer.Write(kLineEnd);
  writer.WriteBlanks(static_cast<std::size_t>(move.blanks));
}

void Files::EndLine(int number) { WriterOf(number).Write(kLineEnd); }

void Files::WriteQuoted(int number, std::initializer_list<std::string_view> fields) {
  TextWriter& writer = WriterOf(number);
  // The buffer is shared by all numbers and AppendQuotedLine adds to its end, so the line before
  // must be cleared. The line is then written in one piece.
  line_.clear();
  AppendQuotedLine(line_, std::span(fields.begin(), fields.size()));
  writer.Write(line_);
}

void Files::ReadField(int number, std::string& text) { bbs::ReadFieldInto(ReaderOf(number), text); }

float Files::ReadNumericField(int number) { return bbs::ReadNumericField(ReaderOf(number)); }

float Files::ReadNumericFieldAndText(int number, std::string& text) {
  return bbs::ReadNumericFieldAndText(ReaderOf(number), text);
}

std::string Files::ReadLine(int number) { return bbs::ReadLine(ReaderOf(number)); }

int Files::Line(int number) { return ReaderOf(number).Line(); }

// An output or append file gives the bad-mode error here, not the input-past-end error that
// ReaderOf raises for it.
bool Files::AtEnd(int number) {
  OpenFile& file = Get(number);
  if (file.reader) return file.reader->AtEnd();
  if (file.records) return file.records->at_end();
  Raise(ErrorNumber::kBadFileMode, file.name);
}

bool Files::IsOnDisk(int number) { return Get(number).system_file->IsRegular(); }

std::int32_t Files::FileLength(int number) {
  OpenFile& file = Get(number);
  // Text still in the writer's buffer would be missing from the size.
  file.Flush();
  std::uint64_t size = file.system_file->Size();
  // The largest length that fits is 2147483647; one byte more raises an overflow instead of
  // turning negative.
  if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    Raise(ErrorNumber::kOverflow, file.name);
  }
  return static_cast<std::int32_t>(size);
}

void Files::MapFields(int number, std::initializer_list<int> widths) {
  RecordsOf(number).MapFields(std::span(widths.begin(), widths.size()));
}

std::string_view Files::RecordRead(int number, std::int32_t record) {
  RecordFile& records = RecordsOf(number);
  records.Read(record);
  // A view of the record file's own buffer, so it must not be used after the number is closed, nor
  // kept across another read that should not change it.
  return records.buffer();
}

// Records that another number of the same file read ahead are dropped,
// before the write, which may change the file even when it fails.
void Files::RecordWrite(int number, std::int32_t record) {
  // Must come first: DropReadAheadElsewhere uses the slot of this number without checking that it
  // is open.
  RecordFile& records = RecordsOf(number);
  DropReadAheadElsewhere(number);
  records.Write(record);
}

void Files::RecordWriteField(int number, std::int32_t record, int index) {
  RecordFile& records = RecordsOf(number);
  DropReadAheadElsewhere(number);
  records.WriteField(record, index);
}

void Files::RecordPutBackField(int number, std::int32_t record, int index,
                               std::string_view before) {
  RecordFile& records = RecordsOf(number);
  DropReadAheadElsewhere(number);
  records.PutBackField(record, index, before);
}

void Files::DropReadAheadElsewhere(int number) {
  // With fewer than two record files open, no other number can hold records read ahead, and the
  // search through the table is spared.
  if (record_files_open_ < 2) return;
  const std::string& name = open_[number]->name;
  for (auto& other : open_) {
    // The writing number itself is passed over, and the names are compared as spelled plainly, as
    // CheckOpening does.
    if (other && other->records && other != open_[number] && SameFile(other->name, name)) {
      other->records->DropReadAhead();
    }
  }
}

std::string_view Files::FieldView(int number, int index) {
  return RecordsOf(number).FieldView(index);
}

void Files::AssignField(int number, int index, std::string_view text) {
  RecordsOf(number).AssignField(index, text);
}

void Files::Sync(int number) {
  OpenFile& file = Get(number);
  // The buffer goes to the system first; the other way round, its text would not be part of what
  // is forced to the disk.
  file.Flush();
  file.system_file->Sync();
}

void Files::CheckOpening(std::string_view name, int number, Operation where) {
  // The range is checked first because the next line indexes the table with the number.
  if (!IsFileNumber(number)) Raise(ErrorNumber::kBadFileNameOrNumber, name);
  if (open_[number]) Raise(ErrorNumber::kFileAlreadyOpen, name);
  if (name.empty()) Raise(ErrorNumber::kBadFileNameOrNumber, name);
  // The length is given so that the zero byte is searched for too; a name holding one would be cut
  // short there when passed on as a C string.
  if (name.find_first_of(std::string_view("*?\0", 3)) != std::string_view::npos) {
    Raise(ErrorNumber::kBadFileName, name);
  }
  // Input and random openings may share a file with other numbers. With a file open for input on
  // 1, a second input on 2 passes, but an output on 2 is refused.
  if (where != Operation::kOpenOutput && where != Operation::kOpenAppend) return;
  for (const auto& other : open_) {
    if (other && SameFile(other->name, name)) Raise(ErrorNumber::kFileAlreadyOpen, name);
  }
}

void Files::Install(int number, std::unique_ptr<OpenFile> file) {
  // Every count made here is taken back by Close or Abandon, the two places that empty a slot.
  if (file->records) ++record_files_open_;
  open_[number] = std::move(file);
}

OpenFile& Files::Get(int number) {
  // A number out of range and one that is not open give the same error; the range test comes first
  // and keeps the index inside the table.
  if (!IsFileNumber(number) || !open_[number]) Raise(ErrorNumber::kBadFileNameOrNumber);
  return *open_[number];
}

// 54 on an input or random-access file.
TextWriter& Files::WriterOf(int number) {
  OpenFile& file = Get(number);
  if (!file.writer) Raise(ErrorNumber::kBadFileMode, file.name);
  return *file.writer;
}

// 62 on an output or append file, 54 on a random-access file.
TextReader& Files::ReaderOf(int number) {
  OpenFile& file = Get(number);
  // The writer is asked about first, so that what remains without a reader is a random-access
  // file.
  if (file.writer) Raise(ErrorNumber::kInputPastEndOfFile, file.name);
  if (!file.reader) Raise(ErrorNumber::kBadFileMode, file.name);
  return *file.reader;
}

// The reference is good only until the number is closed, since the table owns the record file.
RecordFile& Files::RecordsOf(int number) {
  OpenFile& file = Get(number);
  if (!file.records) Raise(ErrorNumber::kBadFileMode, file.name);
  return *file.records;
}

}  // namespace bbs
