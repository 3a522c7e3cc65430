// The field-reading, numeric-field and line-reading rules, the end-of-file
// test and the numeric-value rule on arbitrary bytes.
//
// Input: byte 1 chooses the window size of a piecewise source (1 to 8 bytes,
// its low three bits) and the line ends (kCrLfOrLf when its high bit is set),
// bytes 2-5 a schedule of 16 reads (2 bits each: field, numeric field, line,
// end-of-file test), the rest is the text. The schedule runs over the text
// read whole, in windows, and one byte at a time with the read position
// known; all three must give the same values and errors. Checked on the way:
// only error 62 (6 for a number, 5 past the longest text) escapes, 62 exactly when nothing but
// blanks (for a line: nothing) is left; every read that succeeds consumes at
// least one byte; no NUL and no end-of-file mark reaches a result; an
// unquoted field has no comma or line end and is trimmed; a line holds a
// carriage return only right after a line feed, and with kCrLfOrLf neither.
// With kCrLfOrLf a quoted field raises 5 exactly when a line end or the end
// comes before its closing quote, and holds no line end when it is read.
// The numeric-value rule is compared with strtod on the decimal number the
// text begins with.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/error.h"
#include "common/numbers.h"
#include "common/reading_rules.h"
#include "common/text.h"
#include "fuzz/fuzz_support.h"

namespace bbs::fuzz {
namespace {

constexpr std::size_t kMaxNumericText = 1024;

enum class Rule { kField = 0, kNumericField = 1, kLine = 2, kEndOfFileTest = 3 };

// Hands the text out `piece` bytes at a time, and knows how far it has read.
class PiecewiseSource : public ByteSource {
 public:
  PiecewiseSource(std::string_view bytes, std::size_t piece, LineEnds line_ends)
      : ByteSource({}, line_ends), bytes_(bytes), piece_(piece) {}

  // Bytes consumed so far (one-byte windows only, so that no end-of-file
  // mark cuts a window short): those given less those unread, a byte-order
  // mark skipped counted as consumed. `limit` is where the bytes end.
  std::size_t Position(std::size_t limit) { return Peek() != kEnd ? given_ - Unread() : limit; }

 private:
  bool Refill() override {
    if (given_ == bytes_.size()) return false;
    const std::size_t count = std::min(piece_, bytes_.size() - given_);
    SetWindow(bytes_.data() + given_, bytes_.data() + given_ + count);
    given_ += count;
    return true;
  }

  std::string_view bytes_;
  std::size_t piece_;
  std::size_t given_ = 0;
};

// What one step gave: a text, a number, a test result, or an error number.
using Outcome = std::variant<std::string, float, bool, ErrorNumber>;

Outcome Apply(Rule rule, ByteSource& in) {
  try {
    switch (rule) {
      case Rule::kField:
        return ReadField(in);
      case Rule::kNumericField:
        return ReadNumericField(in);
      case Rule::kLine:
        return ReadLine(in);
      case Rule::kEndOfFileTest:
        return in.AtEnd();
    }
  } catch (const Failure& failure) {
    return failure.number();
  }
  return false;
}

bool OnlyBlanks(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }
bool Holds(std::string_view text, char byte) { return text.find(byte) != std::string_view::npos; }

// Whether a field read from `rest` is a quoted one.
bool BeginsQuoted(std::string_view rest) {
  const std::size_t first = rest.find_first_not_of(' ');
  return first != std::string_view::npos && rest[first] == '"';
}

// Whether the quoted field at the start of `rest` meets a line end or the end
// before its closing quote.
bool QuoteNotClosedOnItsLine(std::string_view rest) {
  const std::size_t opening = rest.find('"');
  const std::size_t stop = rest.find_first_of("\"\r\n", opening + 1);
  return stop == std::string_view::npos || rest[stop] != '"';
}

// The per-step checks, on the source read a byte at a time. `text` is what
// the source can deliver (up to the end-of-file mark).
void CheckStep(Rule rule, LineEnds line_ends, std::string_view text, std::size_t before,
               std::size_t after, const Outcome& outcome) {
  const std::string_view rest = text.substr(before);
  if (const auto* number = std::get_if<ErrorNumber>(&outcome)) {
    const bool past_end = *number == ErrorNumber::kInputPastEndOfFile;
    const bool too_long =
        *number == ErrorNumber::kIllegalFunctionCall && rest.size() > kMaxTextLength;
    const bool not_closed = *number == ErrorNumber::kIllegalFunctionCall &&
                            line_ends == LineEnds::kCrLfOrLf && rule == Rule::kField &&
                            BeginsQuoted(rest) && QuoteNotClosedOnItsLine(rest);
    Require(past_end || too_long || not_closed ||
                (rule == Rule::kNumericField && *number == ErrorNumber::kOverflow),
            "a read raised an unexpected error number");
    if (past_end)
      Require(rule == Rule::kLine ? rest.empty() : OnlyBlanks(rest), "62 with bytes left");
    return;
  }
  if (rule == Rule::kEndOfFileTest) {
    Require(std::get<bool>(outcome) == rest.empty(), "the end-of-file test is wrong");
    Require(after == before, "the end-of-file test consumed a byte");
    return;
  }
  Require(rule == Rule::kLine ? !rest.empty() : !OnlyBlanks(rest), "no 62 at the end");
  Require(after > before, "a read consumed no byte");
  if (rule == Rule::kNumericField) {
    Require(std::isfinite(std::get<float>(outcome)), "a numeric field gave no finite number");
    return;
  }
  const std::string& result = std::get<std::string>(outcome);
  Require(result.size() <= after - before, "a result longer than the bytes consumed");
  Require(!Holds(result, '\0') && !Holds(result, kEndOfFileMark),
          "a NUL or end-of-file mark in a result");
  if (rule == Rule::kLine) {
    if (line_ends == LineEnds::kCrLfOrLf) {
      Require(!Holds(result, '\r') && !Holds(result, '\n'), "a line runs past its end");
      return;
    }
    for (std::size_t i = 0; i < result.size(); ++i) {
      if (result[i] == '\r') Require(i > 0 && result[i - 1] == '\n', "a line runs past its end");
    }
    return;
  }
  if (BeginsQuoted(rest)) {
    Require(!Holds(result, '"'), "a quoted field holds a quote");
    if (line_ends == LineEnds::kCrLfOrLf) {
      Require(!QuoteNotClosedOnItsLine(rest), "a quoted field not closed on its line was read");
      Require(!Holds(result, '\r') && !Holds(result, '\n'), "a quoted field runs past its line");
    }
    return;
  }
  Require(!Holds(result, ',') && !Holds(result, '\r') && !Holds(result, '\n'),
          "an unquoted field holds a comma or a line end");
  Require(
      result.empty() || (result.front() != ' ' && result.front() != '\t' && result.back() != ' '),
      "an unquoted field is not trimmed");
}

void CheckSchedule(const std::vector<Rule>& schedule, std::string_view text, std::size_t piece,
                   LineEnds line_ends) {
  const std::string_view deliverable =
      text.substr(0, std::min(text.find(kEndOfFileMark), text.size()));
  TextSource whole(text, line_ends);
  PiecewiseSource windows(text, piece, line_ends);
  PiecewiseSource bytewise(text, 1, line_ends);
  // Enough steps to read every byte: each read consumes at least one.
  const std::size_t steps = deliverable.size() + schedule.size();
  for (std::size_t step = 0; step < steps; ++step) {
    const Rule rule = schedule[step % schedule.size()];
    const std::size_t before = bytewise.Position(deliverable.size());
    const Outcome outcome = Apply(rule, bytewise);
    CheckStep(rule, line_ends, deliverable, before, bytewise.Position(deliverable.size()), outcome);
    Require(Apply(rule, whole) == outcome, "the whole text reads differently");
    Require(Apply(rule, windows) == outcome, "the text in windows reads differently");
    if (std::holds_alternative<ErrorNumber>(outcome) && bytewise.AtEnd()) break;
  }
}

// The text without blanks, tabs and line ends, which the numeric-value rule
// skips wherever they stand.
std::string Compact(std::string_view text) {
  std::string compact;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') compact += c;
  }
  return compact;
}

// The decimal number a compact text begins with, in strtod's syntax ("D"
// as "e"); empty when it has no digits.
std::string DecimalPrefix(const std::string& compact) {
  std::size_t i = 0;
  std::string number;
  if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) number += compact[i++];
  std::size_t digits = 0;
  auto take_digits = [&] {
    for (; i < compact.size() && compact[i] >= '0' && compact[i] <= '9'; ++i, ++digits) {
      number += compact[i];
    }
  };
  take_digits();
  if (i < compact.size() && compact[i] == '.') {
    number += compact[i++];
    take_digits();
  }
  if (digits == 0) return {};
  if (i < compact.size() && std::string_view("EeDd").find(compact[i]) != std::string_view::npos) {
    std::string exponent = "e";
    ++i;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) exponent += compact[i++];
    const std::size_t first = i;
    while (i < compact.size() && compact[i] >= '0' && compact[i] <= '9') exponent += compact[i++];
    if (i > first) number += exponent;
  }
  return number;
}

void CheckNumericValue(std::string_view text) {
  double value = 0;
  try {
    value = NumericValue(text);
  } catch (const Failure& failure) {
    Require(failure.number() == ErrorNumber::kOverflow,
            "the numeric-value rule raised other than 6");
    value = HUGE_VAL;
  }
  Require(!std::isnan(value), "the numeric-value rule gave NaN");
  const std::string compact = Compact(text);
  if (compact.starts_with('&')) return;  // the &H and &O forms
  const std::string prefix = DecimalPrefix(compact);
  if (prefix.empty()) {
    Require(value == 0, "a text without a number gave other than 0");
    return;
  }
  errno = 0;
  const double expected = std::strtod(prefix.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(expected)) {
    Require(std::isinf(value), "a number beyond the double range did not raise 6");
  } else if (errno != ERANGE) {
    Require(value == expected, "the numeric-value rule differs from strtod: " + prefix);
  }
}

}  // namespace
}  // namespace bbs::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bbs::fuzz;
  using bbs::LineEnds;
  if (size < 5) return 0;
  const std::size_t piece = data[0] % 8 + 1;
  const LineEnds line_ends = data[0] & 0x80 ? LineEnds::kCrLfOrLf : LineEnds::kCrLf;
  std::vector<Rule> schedule;
  for (std::size_t i = 1; i < 5; ++i) {
    for (int shift = 0; shift < 8; shift += 2)
      schedule.push_back(static_cast<Rule>(data[i] >> shift & 3));
  }
  const std::string text(reinterpret_cast<const char*>(data) + 5, size - 5);
  CheckSchedule(schedule, text, piece, line_ends);
  CheckNumericValue(std::string_view(text).substr(0, kMaxNumericText));
  return 0;
}
