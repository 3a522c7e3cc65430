// Files opened by number (1 to 255) in the four modes: input, output, append
// and random access, with the text-file rules (column counter, column-tab,
// quoted writing, field, numeric-field and line reading, end-of-file test,
// the appending rule) and the record-file rules (record read and write, field
// map, field assignment, file length). Text files are buffered in
// kTextBufferSize bytes (common/text_file.h).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "common/file_system.h"
#include "common/reading_rules.h"
#include "common/text_file.h"

namespace bbs {

class OpenFile;  // one open file number; files.cc
class RecordFile;
class TextReader;
class TextWriter;

class Files {
 public:
  explicit Files(FileSystem& file_system);
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // Opening: 52 for a bad number or empty name, 55 for a number in use (or an
  // output/append opening of a file open under another number), 64 for "*"
  // or "?" in the name, 76 for a missing directory; then by mode.
  // `line_ends` are the line ends its reading rules honour (common/reading_rules.h):
  // kCrLfOrLf for the files the operator writes by hand, kCrLf for all others.
  void OpenInput(std::string_view name, int number, LineEnds line_ends = LineEnds::kCrLf);
  void OpenOutput(std::string_view name, int number);
  // `delivery` kEachLine hands each line to the system at its line end. A
  // file of the disk whose text before the appending point ends inside a
  // line gets the line end it lacks first (CR LF, or LF after a CR).
  void OpenAppend(std::string_view name, int number, Delivery delivery = Delivery::kAsWritten);
  // Output into a file created anew: an existing file of the name (a link
  // there included, which is not followed) is removed first, and the file is
  // created only where no name exists, never through a link (for the
  // programs' work files). The name's directory must be one no one else
  // plants links in between the two for this to hold; 55 when the name
  // cannot be taken so.
  void OpenOutputNew(std::string_view name, int number);
  // A missing file is created (kCreate), or is 53 (kMustExist).
  void OpenRandom(std::string_view name, int number, int record_length = 128,
                  Creation creation = Creation::kCreate);
  // Output whose file is replaced whole or not at all: the same opening
  // errors as OpenOutput, raised here, but the file keeps its content while
  // the text is held in memory; closing replaces the content in place
  // (ReplaceContent). When that fails, the file is as it was: a file this
  // opening created is removed again. Until closing, FileLength and Sync see
  // the file as it was. (The real file system replaces a regular file by a
  // new one where it can: SystemFile::ReplaceWhole.)
  void OpenOutputWhole(std::string_view name, int number);

  // Writes what is buffered; closing a number that is not open does nothing.
  void Close(int number);
  void CloseAll();
  // Releases the number without writing what is buffered or held; a file
  // that OpenOutputWhole created is removed again.
  void Abandon(int number);

  // Text output (output and append files).
  void WriteText(int number, std::string_view text);
  // Output opened whole takes room for a text of `bytes` at once
  // (TextWriter::Reserve); any other does nothing.
  void ExpectLength(int number, std::size_t bytes);
  void ColumnTab(int number, int column);
  void EndLine(int number);
  void WriteQuoted(int number, std::initializer_list<std::string_view> fields);

  // Text input (input files).
  // The next field into `text`, reusing its room.
  void ReadField(int number, std::string& text);
  float ReadNumericField(int number);
  // The same, with the field's text in `text` (common/reading_rules.h).
  float ReadNumericFieldAndText(int number, std::string& text);
  std::string ReadLine(int number);
  bool AtEnd(int number);
  // True for a file of the disk; false for one read in order (a pipe, a
  // terminal, a device), whose end is known only when its writer ends.
  bool IsOnDisk(int number);
  // The line the next read begins on, in a file opened with
  // LineEnds::kCrLfOrLf (ByteSource::Line); 0 in any other.
  int Line(int number);

  // Record files.
  std::int32_t FileLength(int number);
  // Lays fields of the given widths over the record buffer from its first byte.
  void MapFields(int number, std::initializer_list<int> widths);
  // Reads record `record` into the record buffer and returns the buffer
  // (record length bytes), seen until it next changes.
  std::string_view RecordRead(int number, std::int32_t record);
  void RecordWrite(int number, std::int32_t record);
  // Writes only mapped field `index` of the record buffer into record
  // `record` of the file, leaving its other bytes as the file holds them.
  void RecordWriteField(int number, std::int32_t record, int index);
  // After a failed RecordWriteField: writes back the bytes it changed, from
  // `before`, the field as the file held it (RecordFile::PutBackField).
  void RecordPutBackField(int number, std::int32_t record, int index, std::string_view before);
  // The current bytes of mapped field `index` (0-based, in mapping order),
  // seen in the record buffer until it next changes.
  std::string_view FieldView(int number, int index);
  // Field assignment: cut or padded with blanks to the field's width.
  void AssignField(int number, int index, std::string_view text);

  // Writes out the buffer of an open file and makes its content durable.
  void Sync(int number);

 private:
  // Every mode's opening checks; 55 for output and append also when the file
  // is open under another number.
  void CheckOpening(std::string_view name, int number, Operation where);
  void Install(int number, std::unique_ptr<OpenFile> file);
  // Removes the file of a whole output that its opening created.
  void RemoveCreated(OpenFile& file);
  OpenFile& Get(int number);
  TextWriter& WriterOf(int number);
  TextReader& ReaderOf(int number);
  // The one way to the record file open as `number`: 54 on a text file.
  RecordFile& RecordsOf(int number);
  // Ends the read-ahead of every other number open on the same file.
  void DropReadAheadElsewhere(int number);

  FileSystem& file_system_;
  std::unique_ptr<OpenFile> open_[256];
  std::string line_;  // reused by WriteQuoted
  // Only with two or more open can a record write concern another number.
  int record_files_open_ = 0;
};

}  // namespace bbs
