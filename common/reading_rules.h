// The text-file rules as functions over bytes: the field-reading,
// numeric-field and line-reading rules and the end-of-file test over a byte
// source; the quoted-writing rule, the column counter, the column-tab rule and
// the appending rule's writing position over plain bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace bbs {

inline constexpr char kEndOfFileMark = 26;
inline constexpr char kLineEnd[] = "\r\n";

// Which bytes end a line for the field-reading, numeric-field and line-reading
// rules.
//   kCrLf      A carriage return ends a line, and takes a line feed directly
//              after it along. A line feed alone ends nothing: a field drops
//              it, a line keeps it, and a carriage return directly after it
//              does not end the field or line either, so a file whose lines
//              end with a line feed alone reads as one run-on line. The rule
//              of every file but the three below (the work files included).
//   kCrLfOrLf  As kCrLf, and a line feed that does not follow a carriage
//              return ends a line, and the unquoted or numeric field it ends,
//              exactly as a carriage return and line feed do: it is consumed,
//              so the end-of-file test after the last line sees past it.
//              A quoted text ends on its own line: a carriage return, a line
//              feed or the end of the source before its closing quote raises
//              5 (the double quote not closed). The rule of the files the
//              operator writes by hand (tov.prm, morvane.prm, morvane.dat),
//              which a Linux editor ends with a line feed alone (tov.prm is
//              read by lines and numbers, where a quote is a byte like any
//              other); a mixed file reads line by line. A carriage return
//              alone still ends a line, so a line feed and a carriage return
//              are two line ends here.
//              Such a source also passes over a UTF-8 byte-order mark at its
//              start (a Windows editor writes one) and counts its lines, so
//              that a failure can name the line (ByteSource::Line).
enum class LineEnds { kCrLf, kCrLfOrLf };

// The UTF-8 byte-order mark.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A forward-only source of bytes for the reading rules. Bytes arrive in windows
// (a whole text, or one buffer of a file at a time); the source ends for good
// at the first end-of-file mark, which is never delivered. Only an empty
// window costs a virtual call, so reading byte by byte stays cheap.
class ByteSource {
 public:
  static constexpr int kEnd = -1;

  explicit ByteSource(std::string name = {}, LineEnds line_ends = LineEnds::kCrLf)
      : name_(std::move(name)), line_ends_(line_ends) {}
  virtual ~ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // The next byte (0 to 255) without consuming it; kEnd when no byte remains
  // or the next byte is the end-of-file mark.
  int Peek() { return next_ != end_ ? static_cast<unsigned char>(*next_) : Underflow(); }
  // Consumes the byte that Peek returned (only after it returned one).
  void Skip() { ++next_; }
  int Next() {
    int byte = Peek();
    if (byte != kEnd) ++next_;
    return byte;
  }
  // The end-of-file test of a file open for input.
  bool AtEnd() { return Peek() == kEnd; }

  // The bytes that can be taken at once: at least one unless the source is at
  // its end, then none. Take them with Advance (at most the count given).
  std::string_view Available() {
    if (next_ == end_ && Underflow() == kEnd) return {};
    return std::string_view(next_, static_cast<std::size_t>(end_ - next_));
  }
  void Advance(std::size_t count) { next_ += count; }

  // The file name the rules name when they raise; empty for a plain text.
  const std::string& name() const { return name_; }
  // The line ends the reading rules honour in this source.
  LineEnds line_ends() const { return line_ends_; }
  // The line (from 1) of the next byte, its line ends counted as the
  // reading rules of kCrLfOrLf end lines; 0 in a kCrLf source, which does
  // not count them.
  int Line();

 protected:
  // Makes [begin, end) the next bytes, cut at an end-of-file mark.
  void SetWindow(const char* begin, const char* end);
  // The bytes of the windows set so far that the rules have not taken yet,
  // up to an end-of-file mark in the current window: a subclass that counts
  // what it gave knows so where the reading stands.
  std::size_t Unread() const;

 private:
  // Loads the next window with SetWindow; false when no bytes remain.
  virtual bool Refill() = 0;
  int Underflow();

  // Makes [begin, end) the bytes the rules see, cut at an end-of-file mark.
  void ShowWindow(const char* begin, const char* end);
  // Takes the bytes of a byte-order mark from the start of a window: true
  // when the mark is whole (and skipped) or broken, false when the window
  // was taken whole into held_ and the mark is not yet whole.
  bool TakeByteOrderMark(const char*& begin, const char* end);
  // Adds the line ends of the bytes taken since the last count.
  void CountLines();

  const char* next_ = nullptr;
  const char* end_ = nullptr;
  bool marked_ = false;  // the end-of-file mark was reached
  std::string name_;
  LineEnds line_ends_;
  // A kCrLfOrLf source until its first bytes show whether a byte-order mark
  // begins it: the bytes of the mark so far, and a window that comes after
  // them when they were no mark after all.
  bool mark_pending_ = line_ends_ == LineEnds::kCrLfOrLf;
  char held_[3] = {};
  std::size_t held_count_ = 0;
  const char* deferred_begin_ = nullptr;
  const char* deferred_end_ = nullptr;
  // Lines of a kCrLfOrLf source: the line ends before `counted_`, and
  // whether the byte before it was a carriage return.
  const char* counted_ = nullptr;
  int line_ends_before_ = 0;
  bool after_return_ = false;
};

// The bytes of a text as a byte source (the text must outlive it), all in one
// window; `name` is the file the bytes come from, if any.
class TextSource : public ByteSource {
 public:
  explicit TextSource(std::string_view bytes, LineEnds line_ends = LineEnds::kCrLf,
                      std::string name = {})
      : ByteSource(std::move(name), line_ends) {
    SetWindow(bytes.data(), bytes.data() + bytes.size());
  }

 private:
  bool Refill() override { return false; }
};

// Fields and lines are texts: one that would grow past the longest text
// (32,767 bytes) raises 5, as joining its pieces would. Each rule ends lines
// as the source's LineEnds say.

// Field-reading rule: one quoted or unquoted text field. Raises 62 when the
// source ends before any byte other than blanks; with kCrLfOrLf, 5 for a
// quoted text whose line ends before its closing quote.
std::string ReadField(ByteSource& in);
// The same into `text`, whose former content is replaced (its room is reused).
void ReadFieldInto(ByteSource& in, std::string& text);
// The same over a whole text, without a copy where the field stands in it as
// it reads (a quoted field with no NUL byte): then the field is a view of
// the source's bytes; any other is read into `text` and given as it (so a
// result whose data() is text.data() is a copy).
std::string_view ReadFieldInPlace(TextSource& in, std::string& text);

// Numeric-field rule: one field converted by the numeric-value rule and
// stored as a single. Raises 62 like ReadField, 6 beyond the single range.
float ReadNumericField(ByteSource& in);
// The same, with the field's text, as the numeric-value rule took it, in
// `text`.
float ReadNumericFieldAndText(ByteSource& in, std::string& text);

// Line-reading rule: the bytes up to a carriage return not directly after a
// line feed (or, with kCrLfOrLf, up to either line end), NUL bytes dropped.
// Raises 62 when the source is at its end.
std::string ReadLine(ByteSource& in);

// Quoted-writing rule: each text in double quotes, commas between, a line end
// after the last. A number goes in as its BareNumberText (common/numbers.h).
//   QuotedLine({"SMITH, ANN", "SPRINGFIELD"}) == "\"SMITH, ANN\",\"SPRINGFIELD\"\r\n"
std::string QuotedLine(std::span<const std::string_view> texts);
std::string QuotedLine(std::initializer_list<std::string_view> texts);
// The same line appended to `line`, so that a caller can reuse one buffer.
void AppendQuotedLine(std::string& line, std::span<const std::string_view> texts);

// Column counter: the counter after writing `bytes` (a carriage return resets
// it, every byte from 32 up adds one, modulo 256).
std::uint8_t AdvanceColumn(std::uint8_t counter, std::string_view bytes);

// Column-tab rule: the bytes that move from column counter `counter` to column
// `column` (1-based) of the current line, the target taken modulo `modulus`
// (kFileColumnModulus for a file): blanks, or a line end and blanks when it
// was passed.
inline constexpr int kFileColumnModulus = 255;
std::string ColumnTabText(int column, int counter, int modulus);
// The same rule as a move: a line end first or not, then that many blanks.
struct ColumnTabMove {
  bool line_end;
  int blanks;
};
ColumnTabMove PlanColumnTab(int column, int counter, int modulus);

// Appending rule: where writing starts in a file of `file_size` bytes whose
// last min(128, file_size) bytes are `last_bytes`: at the first end-of-file
// mark among them, else at the end.
inline constexpr std::size_t kAppendingWindow = 128;
std::uint64_t AppendingPosition(std::uint64_t file_size, std::string_view last_bytes);

}  // namespace bbs
