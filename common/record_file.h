// A record file: fixed-length records numbered from 1, record n taking the
// bytes (n - 1) x L to n x L - 1 of the file, read and written whole through a
// record buffer of L bytes. A field map lays named slices over that buffer,
// consecutive from its first byte; a field always shows the buffer's bytes.
//
// Reads are batched because both programs read the user file from record 1
// on, one record after the other (the scan, the name index, the search for a
// moved name): one transfer of 64 KiB brings the next 512 records of 128
// bytes, where a transfer per record would cost a system call each. The one
// cache is that read-ahead, and its one staleness rule: the records it holds
// serve only the reads in order that follow the transfer, until a read out of
// order or a write to the file (through this number or another) ends that
// run. Every other read is a transfer made at that moment, so a record read
// out of order, or right after a write, is the record as the file holds it
// now, whoever wrote it: the board may write the user file meanwhile.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_system.h"

namespace bbs {

inline constexpr int kMaxRecordLength = 32767;

class RecordFile {
 public:
  // `granted` is the access the opening obtained; transfers it lacks raise 75,
  // with `refusal`, the system's reason the fuller access was refused.
  RecordFile(SystemFile& file, Access granted, int record_length, std::string name,
             std::string refusal = {});

  // Record read: raises 63 below 1. Bytes missing from the file read as zero
  // bytes and set the end-of-file flag; a whole record clears it. A read in
  // order (record n + 1 after record n) may come from the read-ahead.
  void Read(std::int32_t record);
  // Record write: raises 63 below 1, 61 when the system takes fewer bytes.
  void Write(std::int32_t record);
  // The end-of-file test: the last record read was not whole.
  bool at_end() const { return at_end_; }

  // Map fields: raises 5 for a negative width, 50 when the widths add up to
  // more than the record length. Replaces the previous map.
  void MapFields(std::span<const int> widths);
  // Field `index` of the map (0-based), seen in the record buffer until it
  // next changes; raises 5 for an index not mapped.
  std::string_view FieldView(int index) const;
  // Field assignment: the text cut or padded with blanks to the field's width.
  void AssignField(int index, std::string_view text);

  std::string_view buffer() const { return buffer_; }

  // Writes only the bytes of mapped field `index` at their place in record
  // `record`; the rest of the record on the file is left as it is. Raises
  // as a record write does.
  void WriteField(std::int32_t record, int index);
  // After a failed WriteField: the bytes of the field that the write changed
  // on the file (those that now differ from `before`, the field as the file
  // held it) are written back, and only they, so that under a file-size
  // limit the writing back stays within the bytes the write reached. Raises
  // when the field cannot be read or written back.
  void PutBackField(std::int32_t record, int index, std::string_view before);

  // Ends the run of the read-ahead: the file was written through another
  // opening.
  void DropReadAhead();

 private:
  struct Slice {
    std::size_t offset;
    std::size_t width;
  };

  // Records read by one transfer, from `offset` on; `got` of their bytes
  // were in the file.
  struct ReadAhead {
    std::vector<char> bytes;
    std::uint64_t offset = 0;
    std::size_t got = 0;
    bool valid = false;
  };

  std::uint64_t OffsetOf(std::int32_t record) const;
  void PrepareWrite();
  const Slice& SliceOf(int index) const;
  std::size_t ReadInOrder(std::uint64_t offset);
  void ReadAheadFrom(std::uint64_t offset);
  void Refuse() const;

  SystemFile& file_;
  Access granted_;
  std::string name_;
  std::string refusal_;
  std::string buffer_;
  std::vector<Slice> fields_;
  bool at_end_ = false;
  std::int32_t last_read_ = 0;
  ReadAhead ahead_;
};

}  // namespace bbs
