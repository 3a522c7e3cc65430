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
  while (!bytes.empty()) {
    std::size_t count = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), count);
    used_ += count;
    bytes.remove_prefix(count);
    if (used_ == buffer_.size()) Flush();
  }
  if (delivery_ == Delivery::kEachLine && used_ > 0 && buffer_[used_ - 1] == '\n') Flush();
}

void TextWriter::WriteComposed(std::string text) {
  if (delivery_ != Delivery::kWholeAtClose || used_ > 0 || !held_.empty()) {
    Write(text);
    return;
  }
  column_ = AdvanceColumn(column_, text);  // nothing is buffered: counted_ stays 0
  held_ = std::move(text);
}

// Blanks count one column each, without a look at them.
void TextWriter::WriteBlanks(std::size_t count) {
  CountColumns();
  while (count > 0) {
    std::size_t run = std::min(count, buffer_.size() - used_);
    std::memset(buffer_.data() + used_, ' ', run);
    used_ += run;
    count -= run;
    column_ = static_cast<std::uint8_t>(column_ + run);
    counted_ = used_;
    if (used_ == buffer_.size()) Flush();
  }
}

std::uint8_t TextWriter::column() {
  CountColumns();
  return column_;
}

void TextWriter::CountColumns() {
  column_ = AdvanceColumn(column_, std::string_view(buffer_.data() + counted_, used_ - counted_));
  counted_ = used_;
}

void TextWriter::Flush() {
  if (used_ == 0) return;
  CountColumns();
  counted_ = 0;
  std::size_t count = std::exchange(used_, 0);
  const std::span<const char> bytes(buffer_.data(), count);
  if (delivery_ == Delivery::kWholeAtClose) {
    held_.append(bytes.data(), bytes.size());
    return;
  }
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
