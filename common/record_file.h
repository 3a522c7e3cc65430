// A record file: fixed-length records numbered from 1, record n taking the
// bytes (n - 1) x L to n x L - 1 of the file, read and written whole through a
// record buffer of L bytes. A field map lays named slices over that buffer,
// consecutive from its first byte; a field always shows the buffer's bytes.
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
  // `granted` is the access the opening obtained; transfers it lacks raise 75.
  RecordFile(SystemFile& file, Access granted, int record_length, std::string name);

  // Record read: raises 63 below 1. Bytes missing from the file read as zero
  // bytes and set the end-of-file flag; a whole record clears it. Records
  // read in order (n, then n + 1, ...) may come from one transfer of several
  // records made at an earlier read of that run. A read that does not follow
  // the one before it in order, or that follows a write, is a transfer made
  // at that moment: it shows the record as the file holds it now, whoever
  // wrote it.
  void Read(std::int32_t record);
  // Record write: raises 63 below 1, 61 when the system takes fewer bytes.
  void Write(std::int32_t record);
  // The end-of-file test: the last record read was not whole.
  bool at_end() const { return at_end_; }

  // Map fields: raises 5 for a negative width, 50 when the widths add up to
  // more than the record length. Replaces the previous map.
  void MapFields(std::span<const int> widths);
  // Field `index` of the map (0-based); raises 5 for an index not mapped.
  std::string Field(int index) const;
  // The same bytes seen in the record buffer, until it next changes.
  std::string_view FieldView(int index) const;
  // Field assignment: the text cut or padded with blanks to the field's width.
  void AssignField(int index, std::string_view text);

  std::string_view buffer() const { return buffer_; }

  // Writes only the bytes of mapped field `index` at their place in record
  // `record`; the rest of the record on the file is left as it is. Raises
  // as a record write does.
  void WriteField(std::int32_t record, int index);

  // Forgets the records read ahead (the file was written through another
  // opening).
  void DropHeldRecords();

 private:
  struct Slice {
    std::size_t offset;
    std::size_t width;
  };

  std::uint64_t OffsetOf(std::int32_t record) const;
  void PrepareWrite();
  const Slice& SliceOf(int index) const;
  std::size_t FetchInOrder(std::uint64_t offset);
  void Refuse() const;

  SystemFile& file_;
  Access granted_;
  std::string name_;
  std::string buffer_;
  std::vector<Slice> fields_;
  bool at_end_ = false;
  // Records read in order are brought by one transfer of several records;
  // they serve only that run of reads.
  std::int32_t last_read_ = 0;
  std::vector<char> ahead_;
  std::uint64_t ahead_offset_ = 0;
  std::size_t ahead_got_ = 0;
  bool ahead_valid_ = false;
};

}  // namespace bbs
