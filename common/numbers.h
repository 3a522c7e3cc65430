// Numbers as the programs see them: the number-rendering rule, the counter
// format, the numeric-value rule, rounding to integer and the integer part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bbs {

// Number-rendering rule: sign place ("-" or a blank), the digits (7
// significant digits, half up on the exact decimal expansion), one blank.
//   7 -> " 7 ", -5 -> "-5 ", 12345678 -> " 1.234568E+07 "
std::string NumberText(std::int16_t value);
std::string NumberText(float value);

// The same digits without the sign blank and the trailing blank, as the
// quoted-writing rule writes a number: 7 -> "7", -5 -> "-5".
std::string BareNumberText(float value);

// Counter format: four places right-aligned, "%" before a longer text.
//   7 -> "   7", 12345 -> "%12345"
std::string CounterText(float value);

// Numeric-value rule: the number a text begins with (blanks, tabs, CR and LF
// ignored anywhere; &H hex, &O or & octal; E or D exponents); 0 when none.
// Raises 6 beyond the double range.
double NumericValue(std::string_view text);

// Whether `text` is a number and nothing else, as the numeric-value rule
// reads it: blanks, tabs, CR and LF at either end aside, a decimal number (a
// sign, digits with or without a point and more digits, an E or D exponent
// with its digits) or &H and hexadecimal digits, &O or & and octal digits.
// "5", "-2.5", "1E3", "&HFF" are; "five", "5abc", "0x10", "" are not (the
// rule reads them as 0, 5, 0 and 0).
bool IsPlainNumber(std::string_view text);

// Stores a double into a single, raising 6 beyond the single range.
float ToSingle(double value);

// Rounding to integer: nearest, a half to the even neighbour. Raises 6
// outside -32768..32767.
std::int16_t RoundToInteger(double value);

// Integer part: the largest whole number not above the value.
double IntegerPart(double value);

}  // namespace bbs
