#include "common/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "common/error.h"

namespace bbs {
namespace {

[[noreturn]] void RaiseOverflow() { Raise(ErrorNumber::kOverflow); }

// A magnitude as 0.D x 10^e: the significant digits D and the number e of
// digits before the decimal point.
struct Significant {
  std::string digits;
  int before_point;
};

// Every digit a float's exact decimal expansion can have (fewer than 120).
constexpr int kExactDigits = 120;
constexpr std::size_t kRenderedDigits = 7;

// Every digit of a nonzero magnitude's exact decimal expansion.
Significant ExactDigits(double magnitude) {
  char text[kExactDigits + 16];
  auto written = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                               kExactDigits);
  std::string_view expansion(text, static_cast<std::size_t>(written.ptr - text));  // "d.ddd...e+xx"
  std::size_t e = expansion.find('e');
  std::string digits =
      std::string(expansion.substr(0, 1)) + std::string(expansion.substr(2, e - 2));
  // The exponent is read up to the expansion's end only: the text holds no
  // terminator, and whatever lies after it is no digit of it.
  std::size_t exponent_start = e + 1;
  if (expansion[exponent_start] == '+') ++exponent_start;
  int exponent = 0;
  std::from_chars(expansion.data() + exponent_start, written.ptr, exponent);
  return {digits, exponent + 1};
}

// Adds one in the last digit, carrying; 9999999 becomes 1 with one more
// digit before the point.
void AddOneInTheLastDigit(Significant& number) {
  std::size_t i = number.digits.size();
  while (i > 0 && number.digits[i - 1] == '9') number.digits[--i] = '0';
  if (i == 0) {
    number.digits.insert(number.digits.begin(), '1');
    ++number.before_point;
  } else {
    ++number.digits[i - 1];
  }
}

// The magnitude rounded to 7 significant digits, a 5 or more in the eighth
// digit of the exact expansion rounding up, with trailing zeros dropped.
Significant SignificantDigits(double magnitude) {
  if (magnitude == 0) return {"0", 1};
  Significant exact = ExactDigits(magnitude);
  Significant rounded{exact.digits.substr(0, kRenderedDigits), exact.before_point};
  if (exact.digits[kRenderedDigits] >= '5') AddOneInTheLastDigit(rounded);
  rounded.digits.erase(rounded.digits.find_last_not_of('0') + 1);
  return rounded;
}

// Whole numbers below 10^7 have at most 7 digits, which the rounding keeps:
// the rule renders them in the fixed form, as their plain digits.
constexpr double kPlainWholeLimit = 1e7;

// The decimal digits of a whole number (its sign included).
std::string WholeText(std::int64_t whole) {
  char digits[24];
  auto written = std::to_chars(digits, digits + sizeof digits, whole);
  return std::string(digits, written.ptr);
}

// The number-rendering rule without the sign place and the trailing blank.
std::string MagnitudeText(double magnitude) {
  if (magnitude < kPlainWholeLimit && magnitude == std::floor(magnitude)) {
    return WholeText(static_cast<std::int64_t>(magnitude));
  }
  if (!std::isfinite(magnitude)) RaiseOverflow();
  auto [digits, e] = SignificantDigits(magnitude);
  int n = static_cast<int>(digits.size());
  int k = e - n;
  if (k >= -7 && k <= 7 && e <= 7) {
    if (k >= 0) return digits + std::string(static_cast<std::size_t>(k), '0');
    if (e > 0) return digits.substr(0, e) + "." + digits.substr(e);
    return std::string(".").append(static_cast<std::size_t>(-e), '0').append(digits);
  }
  std::string text = digits.substr(0, 1);
  if (n > 1) text.append(".").append(digits, 1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", e - 1 < 0 ? '-' : '+', std::abs(e - 1));
  return text + exponent;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// After "&": "H" and hexadecimal digits, or "O" (or nothing) and octal digits.
double RadixValue(std::string_view text) {
  int base = 8;
  if (!text.empty() && (text[0] == 'H' || text[0] == 'h')) base = 16;
  if (!text.empty() && (base == 16 || text[0] == 'O' || text[0] == 'o')) text.remove_prefix(1);
  double value = 0;
  for (char c : text) {
    int digit = DigitValue(c);
    if (digit < 0 || digit >= base) break;
    value = value * base + digit;
  }
  if (std::isinf(value)) RaiseOverflow();
  return value;
}

std::string TakeDigits(std::string_view text, std::size_t& i) {
  std::size_t start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return std::string(text.substr(start, i - start));
}

// The exponent after "E" or "D"; 0 when no digits follow the letter. Held
// within +-100000, far past the double range for any text value's digits.
int ExponentPart(std::string_view text, std::size_t i) {
  if (i >= text.size() || std::string_view("EeDd").find(text[i]) == std::string_view::npos) {
    return 0;
  }
  ++i;
  int sign = 1;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1 : 1;
  int exponent = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    exponent = std::min(exponent * 10 + (text[i] - '0'), 100000);
  }
  return sign * exponent;
}

// Whether whole.fraction x 10^exponent, beyond the double range, is too big
// (rather than too small): its first significant digit stands before the point.
bool IsTooBig(const std::string& whole, const std::string& fraction, int exponent) {
  std::size_t first = (whole + fraction).find_first_not_of('0');
  return static_cast<int>(whole.size()) - static_cast<int>(first) + exponent > 0;
}

double DecimalValue(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string whole = TakeDigits(text, i);
  std::string fraction;
  if (i < text.size() && text[i] == '.') fraction = TakeDigits(text, ++i);
  if (whole.empty() && fraction.empty()) return 0;
  int exponent = ExponentPart(text, i);
  std::string number = "0" + whole + "." + fraction + "0e" + std::to_string(exponent);
  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (IsTooBig(whole, fraction, exponent)) RaiseOverflow();
    value = 0;
  }
  return negative ? -value : value;
}

// Nearest whole number, a half going to the even neighbour.
double RoundHalfEven(double value) {
  double nearest = std::round(value);
  if (std::fabs(value - nearest) == 0.5) nearest = 2 * std::round(value / 2);
  return nearest;
}

template <typename Integer>
Integer RoundInto(double value) {
  double nearest = RoundHalfEven(value);
  if (!(nearest >= std::numeric_limits<Integer>::min() &&
        nearest <= std::numeric_limits<Integer>::max())) {
    RaiseOverflow();
  }
  return static_cast<Integer>(nearest);
}

}  // namespace

std::string NumberText(std::int16_t value) { return NumberText(static_cast<float>(value)); }

std::string NumberText(float value) {
  return std::string(value < 0 ? "-" : " ").append(MagnitudeText(std::fabs(value))).append(" ");
}

std::string BareNumberText(float value) {
  return std::string(value < 0 ? "-" : "").append(MagnitudeText(std::fabs(value)));
}

// Beyond this the counter's digits come from the general formatting.
constexpr double kCounterWholeLimit = 1e15;

std::string CounterText(float value) {
  double whole = std::round(static_cast<double>(value)) + 0.0;  // + 0.0 turns -0 into 0
  // Room for "%" and the digits of any single.
  char text[72];
  char* digits = text + 1;
  char* end = nullptr;
  if (std::fabs(whole) < kCounterWholeLimit) {
    end = std::to_chars(digits, text + sizeof text, static_cast<std::int64_t>(whole)).ptr;
  } else {
    end = digits + std::snprintf(digits, sizeof text - 1, "%.0f", whole);
  }
  const auto length = static_cast<std::size_t>(end - digits);
  if (length > 4) {
    text[0] = '%';
    return std::string(text, end);
  }
  std::string padded(4 - length, ' ');
  return padded.append(digits, length);
}

double NumericValue(std::string_view text) {
  std::string compact;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') compact += c;
  }
  if (!compact.empty() && compact[0] == '&') return RadixValue(std::string_view(compact).substr(1));
  return DecimalValue(compact);
}

namespace {

bool IsDigitOfBase(char c, int base) {
  const int digit = DigitValue(c);
  return digit >= 0 && digit < base;
}

// Takes the digits of `base` at the front of `text`; true when there was one.
bool TakeDigitsOf(std::string_view& text, int base) {
  std::size_t count = 0;
  while (count < text.size() && IsDigitOfBase(text[count], base)) ++count;
  text.remove_prefix(count);
  return count > 0;
}

bool TakeOne(std::string_view& text, std::string_view choices) {
  if (text.empty() || choices.find(text.front()) == std::string_view::npos) return false;
  text.remove_prefix(1);
  return true;
}

bool IsPlainRadixNumber(std::string_view text) {
  const int base = TakeOne(text, "Hh") ? 16 : 8;
  if (base == 8) TakeOne(text, "Oo");
  return TakeDigitsOf(text, base) && text.empty();
}

bool IsPlainDecimalNumber(std::string_view text) {
  TakeOne(text, "+-");
  bool digits = TakeDigitsOf(text, 10);
  if (TakeOne(text, ".")) digits = TakeDigitsOf(text, 10) || digits;
  if (!digits) return false;
  if (TakeOne(text, "EeDd")) {
    TakeOne(text, "+-");
    if (!TakeDigitsOf(text, 10)) return false;
  }
  return text.empty();
}

}  // namespace

bool IsPlainNumber(std::string_view text) {
  constexpr std::string_view kIgnored = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kIgnored);
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(kIgnored) - first + 1);
  if (TakeOne(text, "&")) return IsPlainRadixNumber(text);
  return IsPlainDecimalNumber(text);
}

float ToSingle(double value) {
  auto single = static_cast<float>(value);
  if (std::isinf(single)) RaiseOverflow();
  return single;
}

std::int16_t RoundToInteger(double value) { return RoundInto<std::int16_t>(value); }

double IntegerPart(double value) { return std::floor(value); }

}  // namespace bbs
