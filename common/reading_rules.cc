#include "common/reading_rules.h"

#include <cstring>

#include "common/error.h"
#include "common/numbers.h"

namespace bbs {
namespace {

constexpr int kBlank = ' ';
constexpr int kQuote = '"';
constexpr int kComma = ',';
constexpr int kReturn = '\r';
constexpr int kLineFeed = '\n';
constexpr int kNul = 0;

void SkipBlanks(ByteSource& in) {
  while (in.Peek() == kBlank) in.Skip();
}

// Skips blanks; raises 62 when nothing else is left.
void SkipBlanksBeforeField(ByteSource& in) {
  SkipBlanks(in);
  if (in.AtEnd()) Raise(ErrorNumber::kInputPastEndOfFile, Operation::kRead, in.name());
}

// Consumes a carriage return that was peeked, with a line feed directly after it.
void ConsumeReturn(ByteSource& in) {
  in.Skip();
  if (in.Peek() == kLineFeed) in.Skip();
}

// After a quoted or numeric field: blanks, then one comma or one line end.
void FinishField(ByteSource& in) {
  SkipBlanks(in);
  int byte = in.Peek();
  if (byte == kComma) in.Skip();
  if (byte == kReturn) ConsumeReturn(in);
}

std::string ReadQuotedField(ByteSource& in) {
  in.Skip();  // the opening quote
  std::string text;
  for (int byte = in.Next(); byte != ByteSource::kEnd && byte != kQuote; byte = in.Next()) {
    if (byte != kNul) text.push_back(static_cast<char>(byte));
  }
  FinishField(in);
  return text;
}

// Leading blanks and tabs, trailing blanks only.
std::string TrimUnquoted(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string ReadUnquotedField(ByteSource& in) {
  std::string text;
  bool after_line_feed = false;
  for (int byte = in.Peek(); byte != ByteSource::kEnd; byte = in.Peek()) {
    if (byte == kComma) {
      in.Skip();
      break;
    }
    if (byte == kReturn && !after_line_feed) {
      ConsumeReturn(in);
      break;
    }
    in.Skip();
    after_line_feed = byte == kLineFeed;
    if (byte != kLineFeed && byte != kReturn && byte != kNul) text.push_back(static_cast<char>(byte));
  }
  return TrimUnquoted(text);
}

}  // namespace

void ByteSource::SetWindow(const char* begin, const char* end) {
  next_ = begin;
  end_ = end;
  if (const void* mark = std::memchr(begin, kEndOfFileMark, end - begin)) {
    end_ = static_cast<const char*>(mark);
    marked_ = true;
  }
}

int ByteSource::Underflow() {
  while (!marked_ && Refill()) {
    if (next_ != end_) return static_cast<unsigned char>(*next_);
  }
  return kEnd;
}

std::string ReadField(ByteSource& in) {
  SkipBlanksBeforeField(in);
  return in.Peek() == kQuote ? ReadQuotedField(in) : ReadUnquotedField(in);
}

float ReadNumericField(ByteSource& in) {
  SkipBlanksBeforeField(in);
  std::string text;
  bool after_line_feed = false;
  for (int byte = in.Peek(); byte != ByteSource::kEnd; byte = in.Peek()) {
    if (byte == kBlank || byte == kComma || (byte == kReturn && !after_line_feed)) break;
    in.Skip();
    after_line_feed = byte == kLineFeed;
    if (byte != kLineFeed) text.push_back(static_cast<char>(byte));
  }
  FinishField(in);
  return ToSingle(NumericValue(text));
}

std::string ReadLine(ByteSource& in) {
  if (in.AtEnd()) Raise(ErrorNumber::kInputPastEndOfFile, Operation::kRead, in.name());
  std::string line;
  bool after_line_feed = false;
  for (int byte = in.Peek(); byte != ByteSource::kEnd; byte = in.Peek()) {
    if (byte == kReturn && !after_line_feed) {
      ConsumeReturn(in);
      break;
    }
    in.Skip();
    after_line_feed = byte == kLineFeed;
    if (byte != kNul) line.push_back(static_cast<char>(byte));
  }
  return line;
}

std::string QuotedLine(std::span<const std::string_view> texts) {
  std::string line;
  for (std::string_view text : texts) {
    if (!line.empty()) line.push_back(',');
    line.push_back('"');
    line.append(text);
    line.push_back('"');
  }
  line.append(kLineEnd);
  return line;
}

std::string QuotedLine(std::initializer_list<std::string_view> texts) {
  return QuotedLine(std::span<const std::string_view>(texts.begin(), texts.size()));
}

std::uint8_t AdvanceColumn(std::uint8_t counter, std::string_view bytes) {
  std::size_t from = 0;
  if (std::size_t last_return = bytes.rfind('\r'); last_return != std::string_view::npos) {
    counter = 0;
    from = last_return + 1;
  }
  for (std::size_t i = from; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) >= 32) ++counter;
  }
  return counter;
}

std::string ColumnTabText(int column, int counter, int modulus) {
  int target = column < 1 ? 0 : (column - 1) % modulus;
  if (target >= counter) return std::string(target - counter, ' ');
  return kLineEnd + std::string(target, ' ');
}

std::uint64_t AppendingPosition(std::uint64_t file_size, std::string_view last_bytes) {
  std::size_t mark = last_bytes.find(kEndOfFileMark);
  if (mark == std::string_view::npos) return file_size;
  return file_size - last_bytes.size() + mark;
}

}  // namespace bbs
