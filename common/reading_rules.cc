#include "common/reading_rules.h"

#include <algorithm>
#include <cstring>

#include "common/error.h"
#include "common/numbers.h"
#include "common/text.h"

namespace bbs {
namespace {

constexpr int kBlank = ' ';
constexpr int kQuote = '"';
constexpr int kComma = ',';
constexpr int kReturn = '\r';
constexpr int kLineFeed = '\n';
constexpr int kNul = 0;

// Raises 5 for a line longer than a text may be.
[[noreturn]] void RaiseLineTooLong(const ByteSource& in) {
  Raise(ErrorNumber::kIllegalFunctionCall, in.name());
}

// Raises 5 for a quoted text of a hand-written file that its line or the
// file ends before the closing quote.
[[noreturn]] void RaiseQuoteNotClosed(const ByteSource& in) {
  throw Failure(ErrorNumber::kIllegalFunctionCall, in.name()).Explain("double quote not closed");
}

// Bytes a rule passes over without keeping them (blanks, NULs, line feeds)
// do not lengthen the text, but more of them in one field or line than a
// text may hold are cut as a text that long is: so an input of nothing but
// such bytes (a device that gives zero bytes for ever) still ends.
class Passed {
 public:
  void Count(const ByteSource& in) {
    if (++count_ > kMaxTextLength) RaiseLineTooLong(in);
  }

 private:
  std::size_t count_ = 0;
};

void SkipBlanks(ByteSource& in) {
  Passed passed;
  while (in.Peek() == kBlank) {
    passed.Count(in);
    in.Skip();
  }
}

// Skips blanks; raises 62 when nothing else is left.
void SkipBlanksBeforeField(ByteSource& in) {
  SkipBlanks(in);
  if (in.AtEnd()) Raise(ErrorNumber::kInputPastEndOfFile, in.name());
}

// Consumes a carriage return that was peeked, with a line feed directly after it.
void ConsumeReturn(ByteSource& in) {
  in.Skip();
  if (in.Peek() == kLineFeed) in.Skip();
}

// A line feed that is not part of a carriage return and line feed ends a
// line by itself only in a source read with kCrLfOrLf.
bool LineFeedEndsLine(const ByteSource& in) { return in.line_ends() == LineEnds::kCrLfOrLf; }

// After a quoted or numeric field: blanks, then one comma or one line end.
void FinishField(ByteSource& in) {
  SkipBlanks(in);
  int byte = in.Peek();
  if (byte == kComma) in.Skip();
  if (byte == kReturn) ConsumeReturn(in);
  if (byte == kLineFeed && LineFeedEndsLine(in)) in.Skip();
}

// The end of a quoted field's run: the closing quote or a NUL.
struct QuoteOrNul {
  std::size_t FindIn(std::string_view bytes) const {
    const std::size_t quote = bytes.find('"');
    const std::size_t run = quote == std::string_view::npos ? bytes.size() : quote;
    const void* nul = std::memchr(bytes.data(), '\0', run);
    return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()) : quote;
  }
};

// A set of byte values, tested by table lookup.
class ByteSet {
 public:
  constexpr explicit ByteSet(std::string_view bytes) {
    for (char byte : bytes) members_[static_cast<unsigned char>(byte)] = true;
  }
  // The position of the first member in `bytes`; npos when there is none.
  std::size_t FindIn(std::string_view bytes) const {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (members_[static_cast<unsigned char>(bytes[i])]) return i;
    }
    return std::string_view::npos;
  }

 private:
  bool members_[256] = {};
};

// The bytes where each rule stops its run of plain bytes.
constexpr QuoteOrNul kQuotedStops;
constexpr ByteSet kQuotedStopsOnItsLine(std::string_view("\"\r\n\0", 4));
constexpr ByteSet kUnquotedStops(std::string_view(",\r\n\0", 4));
constexpr ByteSet kNumericStops(" ,\r\n");
constexpr ByteSet kLineStops(std::string_view("\r\n\0", 3));

// Adds bytes to a field or line; raises 5 when it would outgrow a text.
void Gather(std::string& text, std::string_view bytes, const ByteSource& in) {
  if (text.size() + bytes.size() > kMaxTextLength) RaiseLineTooLong(in);
  text.append(bytes);
}

// Takes the run of plain bytes before the next stop byte into `text`. Returns
// the stop byte, left unread, or kEnd when the source ends first.
template <typename Stops>
int GatherRun(ByteSource& in, const Stops& stops, std::string& text) {
  for (std::string_view piece = in.Available(); !piece.empty(); piece = in.Available()) {
    const std::size_t stop = stops.FindIn(piece);
    Gather(text, piece.substr(0, stop), in);
    if (stop != std::string_view::npos) {
      in.Advance(stop);
      return static_cast<unsigned char>(piece[stop]);
    }
    in.Advance(piece.size());
  }
  return ByteSource::kEnd;
}

// A quoted text of a file written by hand ends on its own line; in any other
// file it runs to the next quote, line ends included, or to the end.
int GatherQuotedRun(ByteSource& in, std::string& text) {
  if (LineFeedEndsLine(in)) return GatherRun(in, kQuotedStopsOnItsLine, text);
  return GatherRun(in, kQuotedStops, text);
}

// The first byte of `bytes` where a quoted text of `in` stops; npos for none.
std::size_t FindQuotedStop(const ByteSource& in, std::string_view bytes) {
  return LineFeedEndsLine(in) ? kQuotedStopsOnItsLine.FindIn(bytes) : kQuotedStops.FindIn(bytes);
}

// A quoted field after its opening quote.
void ReadQuotedRest(ByteSource& in, std::string& text) {
  int byte = GatherQuotedRun(in, text);
  Passed passed;
  while (byte == kNul) {
    passed.Count(in);
    in.Skip();
    byte = GatherQuotedRun(in, text);
  }
  if (byte != kQuote && LineFeedEndsLine(in)) RaiseQuoteNotClosed(in);
  if (byte == kQuote) in.Skip();
  FinishField(in);
}

// Leading blanks and tabs, trailing blanks only.
void TrimUnquoted(std::string& text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text.resize(RightTrim(text).size());
  text.erase(0, first);
}

void ReadUnquotedField(ByteSource& in, std::string& text) {
  // The byte before is a line feed: a carriage return is then dropped
  // instead of ending the field.
  bool after_line_feed = false;
  Passed passed;
  for (;;) {
    const std::size_t before = text.size();
    const int byte = GatherRun(in, kUnquotedStops, text);
    if (text.size() != before) after_line_feed = false;
    if (byte == ByteSource::kEnd) break;
    if (byte == kComma) {
      in.Skip();
      break;
    }
    if (byte == kReturn && !after_line_feed) {
      ConsumeReturn(in);
      break;
    }
    in.Skip();
    if (byte == kLineFeed && LineFeedEndsLine(in)) break;
    passed.Count(in);
    // Dropped: a line feed, a carriage return after one, a NUL.
    after_line_feed = byte == kLineFeed;
  }
  TrimUnquoted(text);
}

}  // namespace

// A window of a kCrLfOrLf source passes its first bytes through the test for
// a byte-order mark, which may take several windows (a pipe written byte by
// byte); a mark is dropped, any other bytes come as they are.
void ByteSource::SetWindow(const char* begin, const char* end) {
  if (mark_pending_ && begin != end && !TakeByteOrderMark(begin, end)) {
    ShowWindow(end, end);
    return;
  }
  if (held_count_ > 0) {  // held bytes that were no mark come first
    deferred_begin_ = begin;
    deferred_end_ = end;
    ShowWindow(held_, held_ + held_count_);
    held_count_ = 0;
    return;
  }
  ShowWindow(begin, end);
}

bool ByteSource::TakeByteOrderMark(const char*& begin, const char* end) {
  const std::size_t held_before = held_count_;
  const char* at = begin;
  while (at != end && held_count_ < kByteOrderMark.size() && *at == kByteOrderMark[held_count_]) {
    held_[held_count_++] = *at++;
  }
  if (held_count_ == kByteOrderMark.size()) {
    held_count_ = 0;
    mark_pending_ = false;
    begin = at;
    return true;
  }
  if (at == end) return false;
  // No mark: the bytes held from earlier windows come first, then this
  // window whole.
  held_count_ = held_before;
  mark_pending_ = false;
  return true;
}

void ByteSource::ShowWindow(const char* begin, const char* end) {
  CountLines();
  next_ = begin;
  end_ = end;
  counted_ = begin;
  if (const void* mark = std::memchr(begin, kEndOfFileMark, end - begin)) {
    end_ = static_cast<const char*>(mark);
    marked_ = true;
  }
}

std::size_t ByteSource::Unread() const {
  const std::size_t deferred = deferred_begin_ ? deferred_end_ - deferred_begin_ : 0;
  return static_cast<std::size_t>(end_ - next_) + deferred + held_count_;
}

void ByteSource::CountLines() {
  if (line_ends_ != LineEnds::kCrLfOrLf) return;
  for (const char* at = counted_; at != next_; ++at) {
    if (*at == kReturn || (*at == kLineFeed && !after_return_)) ++line_ends_before_;
    after_return_ = *at == kReturn;
  }
  counted_ = next_;
}

int ByteSource::Line() {
  if (line_ends_ != LineEnds::kCrLfOrLf) return 0;
  CountLines();
  return line_ends_before_ + 1;
}

int ByteSource::Underflow() {
  while (!marked_) {
    if (deferred_begin_ != nullptr) {
      ShowWindow(deferred_begin_, deferred_end_);
      deferred_begin_ = nullptr;
    } else if (!Refill()) {
      if (held_count_ == 0) break;
      // The source ended inside what could have been a mark.
      mark_pending_ = false;
      ShowWindow(held_, held_ + held_count_);
      held_count_ = 0;
    }
    if (next_ != end_) return static_cast<unsigned char>(*next_);
  }
  return kEnd;
}

std::string ReadField(ByteSource& in) {
  std::string text;
  ReadFieldInto(in, text);
  return text;
}

void ReadFieldInto(ByteSource& in, std::string& text) {
  text.clear();
  SkipBlanksBeforeField(in);
  if (in.Peek() == kQuote) {
    in.Skip();
    ReadQuotedRest(in, text);
  } else {
    ReadUnquotedField(in, text);
  }
}

// The usual quoted field, its closing quote in the window with no NUL before
// it, is the run of bytes up to that quote as it stands.
std::string_view ReadFieldInPlace(TextSource& in, std::string& text) {
  text.clear();
  SkipBlanksBeforeField(in);
  if (in.Peek() != kQuote) {
    ReadUnquotedField(in, text);
    return text;
  }
  in.Skip();
  const std::string_view window = in.Available();
  const std::size_t stop = FindQuotedStop(in, window);
  if (stop != std::string_view::npos && window[stop] == kQuote && stop <= kMaxTextLength) {
    in.Advance(stop + 1);
    FinishField(in);
    return window.substr(0, stop);
  }
  ReadQuotedRest(in, text);
  return text;
}

float ReadNumericField(ByteSource& in) {
  std::string text;
  return ReadNumericFieldAndText(in, text);
}

// Line feeds are dropped; a carriage return after one is kept in the field.
float ReadNumericFieldAndText(ByteSource& in, std::string& text) {
  SkipBlanksBeforeField(in);
  text.clear();
  bool after_line_feed = false;
  Passed passed;
  for (;;) {
    const std::size_t before = text.size();
    const int byte = GatherRun(in, kNumericStops, text);
    if (text.size() != before) after_line_feed = false;
    if (byte == ByteSource::kEnd || byte == kBlank || byte == kComma) break;
    if (byte == kReturn && !after_line_feed) break;
    if (byte == kLineFeed && LineFeedEndsLine(in)) break;  // FinishField consumes it
    if (byte == kLineFeed) passed.Count(in);
    in.Skip();
    if (byte == kReturn) Gather(text, "\r", in);
    after_line_feed = byte == kLineFeed;
  }
  FinishField(in);
  return ToSingle(NumericValue(text));
}

std::string ReadLine(ByteSource& in) {
  if (in.AtEnd()) Raise(ErrorNumber::kInputPastEndOfFile, in.name());
  std::string line;
  bool after_line_feed = false;
  Passed passed;
  for (;;) {
    const std::size_t before = line.size();
    const int byte = GatherRun(in, kLineStops, line);
    if (line.size() != before) after_line_feed = false;
    if (byte == ByteSource::kEnd) break;
    if (byte == kReturn && !after_line_feed) {
      ConsumeReturn(in);
      break;
    }
    in.Skip();
    if (byte == kLineFeed && LineFeedEndsLine(in)) break;
    // A line feed, and a carriage return directly after one, are kept; a NUL
    // is dropped.
    if (byte == kLineFeed) Gather(line, "\n", in);
    if (byte == kReturn) Gather(line, "\r", in);
    if (byte == kNul) passed.Count(in);
    after_line_feed = byte == kLineFeed;
  }
  return line;
}

std::string QuotedLine(std::span<const std::string_view> texts) {
  std::string line;
  AppendQuotedLine(line, texts);
  return line;
}

// The line's length is known at once, so its bytes are put in place directly.
void AppendQuotedLine(std::string& line, std::span<const std::string_view> texts) {
  // The line end, and for each text its bytes, two quotes and a comma, but
  // none after the last.
  std::size_t length = 2;
  for (std::string_view text : texts) length += text.size() + 3;
  if (!texts.empty()) length -= 1;
  const std::size_t start = line.size();
  line.resize(start + length);
  char* out = line.data() + start;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) *out++ = ',';
    *out++ = '"';
    out = std::copy(texts[i].begin(), texts[i].end(), out);
    *out++ = '"';
  }
  *out++ = '\r';
  *out = '\n';
}

std::string QuotedLine(std::initializer_list<std::string_view> texts) {
  return QuotedLine(std::span<const std::string_view>(texts.begin(), texts.size()));
}

std::uint8_t AdvanceColumn(std::uint8_t counter, std::string_view bytes) {
  // The last carriage return.
  if (const std::size_t last_return = bytes.rfind('\r'); last_return != std::string_view::npos) {
    counter = 0;
    bytes.remove_prefix(last_return + 1);
  }
  // An 8-bit total counts modulo 256 like the counter, and the compiler can
  // add up many bytes at a time.
  std::uint8_t counted = 0;
  for (char byte : bytes) counted += static_cast<unsigned char>(byte) >= 32 ? 1 : 0;
  return static_cast<std::uint8_t>(counter + counted);
}

std::string ColumnTabText(int column, int counter, int modulus) {
  const ColumnTabMove move = PlanColumnTab(column, counter, modulus);
  return (move.line_end ? kLineEnd : "") + std::string(static_cast<std::size_t>(move.blanks), ' ');
}

ColumnTabMove PlanColumnTab(int column, int counter, int modulus) {
  int target = column < 1 ? 0 : (column - 1) % modulus;
  if (target >= counter) return {false, target - counter};
  return {true, target};
}

std::uint64_t AppendingPosition(std::uint64_t file_size, std::string_view last_bytes) {
  std::size_t mark = last_bytes.find(kEndOfFileMark);
  if (mark == std::string_view::npos) return file_size;
  return file_size - last_bytes.size() + mark;
}

}  // namespace bbs
