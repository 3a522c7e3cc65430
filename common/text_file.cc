/*
 * Moves text between memory and a SystemFile through a fixed buffer, each class advancing offset_
 * itself. The writer keeps its bytes in one of two places: the array, which Flush empties, or the
 * held string, which Close alone hands over. Columns are counted late, with counted_ marking how
 * far into the pending bytes column_ reaches, so bytes have to be counted before the buffer is
 * reset.
 */
#include "common/text_file.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

namespace bbs {

bool TextReader::Refill() {
  std::size_t got = in_order_ ? file_.Read(buffer_) : file_.ReadAt(offset_, buffer_);
  offset_ += got;
  SetWindow(buffer_.data(), buffer_.data() + got);
  return got > 0;
}

void TextWriter::Write(std::string_view bytes) {
  if (delivery_ == Delivery::kWholeAtClose) {
    held_.append(bytes);
    return;
  }
  while (!bytes.empty()) {
    std::size_t count = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), count);
    used_ += count;
    bytes.remove_prefix(count);
    // Flushing once the buffer is full leaves room for the next pass, so count is never 0 and the
    // loop ends.
    if (used_ == buffer_.size()) Flush();
  }
  if (delivery_ == Delivery::kEachLine && used_ > 0 && buffer_[used_ - 1] == '\n') Flush();
}

// Blanks count one column each, without a look at them.
void TextWriter::WriteBlanks(std::size_t count) {
  // Earlier bytes are counted first because the blanks go straight into column_. The sum wraps at
  // 256: column 250 and 10 blanks give 4.
  CountColumns();
  column_ = static_cast<std::uint8_t>(column_ + count);
  if (delivery_ == Delivery::kWholeAtClose) {
    held_.append(count, ' ');
    counted_ = held_.size();
    return;
  }
  while (count > 0) {
    std::size_t run = std::min(count, buffer_.size() - used_);
    std::memset(buffer_.data() + used_, ' ', run);
    used_ += run;
    count -= run;
    // Set before Flush, whose own count would otherwise add these blanks again.
    counted_ = used_;
    if (used_ == buffer_.size()) Flush();
  }
}

void TextWriter::Reserve(std::size_t bytes) {
  if (delivery_ == Delivery::kWholeAtClose) held_.reserve(bytes);
}

std::uint8_t TextWriter::column() {
  CountColumns();
  return column_;
}

void TextWriter::CountColumns() {
  const std::string_view pending = Pending();
  column_ = AdvanceColumn(column_, pending.substr(counted_));
  counted_ = pending.size();
}

std::string_view TextWriter::Pending() const {
  if (delivery_ == Delivery::kWholeAtClose) return held_;
  return std::string_view(buffer_.data(), used_);
}

void TextWriter::Flush() {
  // A text held whole never raises used_, so Flush ends here and counted_ keeps its place in
  // held_.
  if (used_ == 0) return;
  CountColumns();
  counted_ = 0;
  std::size_t count = std::exchange(used_, 0);
  const std::span<const char> bytes(buffer_.data(), count);
  std::uint64_t at = std::exchange(offset_, offset_ + count);
  if (in_order_) {
    file_.Write(bytes);
  } else {
    file_.WriteAt(at, bytes);
  }
}

void TextWriter::Close() {
  Flush();
  if (delivery_ == Delivery::kWholeAtClose) file_.ReplaceWhole(std::exchange(held_, {}));
}

}  // namespace bbs
