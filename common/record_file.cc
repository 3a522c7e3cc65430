#include "common/record_file.h"

#include <algorithm>
#include <cstring>

#include "common/error.h"

namespace bbs {
namespace {

// The read-ahead's transfer: as many whole records as fit, one at least.
constexpr std::size_t kReadAheadBytes = 64 * 1024;

}  // namespace

RecordFile::RecordFile(SystemFile& file, Access granted, int record_length, std::string name,
                       std::string refusal)
    : file_(file),
      granted_(granted),
      name_(std::move(name)),
      refusal_(std::move(refusal)),
      buffer_(static_cast<std::size_t>(record_length), '\0') {}

void RecordFile::Read(std::int32_t record) {
  std::uint64_t offset = OffsetOf(record);
  if (granted_ == Access::kWrite) Refuse();
  const bool in_order = record == last_read_ + 1;
  last_read_ = record;
  std::size_t got = 0;
  if (in_order) {
    got = ReadInOrder(offset);
  } else {
    DropReadAhead();
    got = file_.ReadAt(offset, buffer_);
  }
  at_end_ = got < buffer_.size();
  if (at_end_) std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(got), buffer_.end(), '\0');
}

void RecordFile::Write(std::int32_t record) {
  std::uint64_t offset = OffsetOf(record);
  PrepareWrite();
  file_.WriteAt(offset, buffer_);
}

void RecordFile::WriteField(std::int32_t record, int index) {
  std::uint64_t offset = OffsetOf(record);
  const Slice& slice = SliceOf(index);
  PrepareWrite();
  file_.WriteAt(offset + slice.offset, std::span(buffer_).subspan(slice.offset, slice.width));
}

void RecordFile::PutBackField(std::int32_t record, int index, std::string_view before) {
  const std::uint64_t offset = OffsetOf(record) + SliceOf(index).offset;
  DropReadAhead();
  std::string now(before.size(), '\0');
  now.resize(file_.ReadAt(offset, now));
  std::size_t first = 0;
  while (first < now.size() && now[first] == before[first]) ++first;
  std::size_t end = now.size();
  while (end > first && now[end - 1] == before[end - 1]) --end;
  if (first < end) file_.WriteAt(offset + first, before.substr(first, end - first));
}

void RecordFile::DropReadAhead() { ahead_.valid = false; }

void RecordFile::MapFields(std::span<const int> widths) {
  std::vector<Slice> fields;
  std::size_t offset = 0;
  for (int width : widths) {
    if (width < 0) Raise(ErrorNumber::kIllegalFunctionCall, name_);
    if (offset + static_cast<std::size_t>(width) > buffer_.size()) {
      Raise(ErrorNumber::kFieldOverflow, name_);
    }
    fields.push_back({offset, static_cast<std::size_t>(width)});
    offset += static_cast<std::size_t>(width);
  }
  fields_ = std::move(fields);
}

std::string_view RecordFile::FieldView(int index) const {
  const Slice& slice = SliceOf(index);
  return std::string_view(buffer_).substr(slice.offset, slice.width);
}

void RecordFile::AssignField(int index, std::string_view text) {
  const Slice& slice = SliceOf(index);
  std::size_t count = std::min(text.size(), slice.width);
  buffer_.replace(slice.offset, count, text.substr(0, count));
  std::fill_n(buffer_.begin() + static_cast<std::ptrdiff_t>(slice.offset + count),
              slice.width - count, ' ');
}

std::uint64_t RecordFile::OffsetOf(std::int32_t record) const {
  if (record < 1) Raise(ErrorNumber::kBadRecordNumber, name_);
  return static_cast<std::uint64_t>(record - 1) * buffer_.size();
}

const RecordFile::Slice& RecordFile::SliceOf(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= fields_.size()) {
    Raise(ErrorNumber::kIllegalFunctionCall, name_);
  }
  return fields_[static_cast<std::size_t>(index)];
}

// The record at `offset` from the read-ahead, which a new transfer brings
// from `offset` on when it does not reach that far. Returns the bytes of the
// record that the file holds.
std::size_t RecordFile::ReadInOrder(std::uint64_t offset) {
  const std::size_t length = buffer_.size();
  if (!ahead_.valid || offset < ahead_.offset ||
      offset + length > ahead_.offset + ahead_.bytes.size()) {
    ReadAheadFrom(offset);
  }
  const std::uint64_t held_end = ahead_.offset + ahead_.got;
  std::size_t got = offset >= held_end ? 0 : std::min<std::uint64_t>(length, held_end - offset);
  std::memcpy(buffer_.data(), ahead_.bytes.data() + (offset - ahead_.offset), got);
  return got;
}

// The transfer that fills the read-ahead from `offset` on. Kept out of
// ReadInOrder, so that the path of nearly every read in order stays short.
void RecordFile::ReadAheadFrom(std::uint64_t offset) {
  const std::size_t length = buffer_.size();
  ahead_.valid = false;
  ahead_.bytes.resize(std::max<std::size_t>(1, kReadAheadBytes / length) * length);
  ahead_.got = file_.ReadAt(offset, ahead_.bytes);
  ahead_.offset = offset;
  ahead_.valid = true;
}

// Refuses a write the opening did not grant, then ends the read-ahead's run:
// the write may change the file even when it fails.
void RecordFile::PrepareWrite() {
  if (granted_ == Access::kRead) Refuse();
  DropReadAhead();
}

void RecordFile::Refuse() const {
  throw Failure(ErrorNumber::kPathFileAccessError, name_, refusal_);
}

}  // namespace bbs
