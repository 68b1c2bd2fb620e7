// Number output: a float as a print item, a sign position and at most seven
// significant digits in fixed or exponent notation, then one blank. Made in
// three stages: the first 16 significant digits of the exact value, rounded
// (generateDigits), those cut to 7 by the 8th digit, half up (roundDigits),
// and the layout.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/screen.h"

namespace zb::console {

inline constexpr int generatedDigitCount = 16;
inline constexpr int singlePrecision = 7;

// The magnitude is the digits, read as a whole number, times 10^exponent.
struct DecimalDigits {
  char sign = ' ';  // ' ' for zero (of either sign) and positive values, '-' else
  // ASCII; the first is not '0' unless the value is zero (then just "0"), and
  // there is no trailing zero otherwise.
  std::array<char, generatedDigitCount> digits{};
  std::uint8_t digitCount = 0;
  std::int16_t exponent = 0;  // the power of ten of the last digit

  std::string_view digitText() const { return {digits.data(), digitCount}; }
};

// The first 16 significant digits of x, correctly rounded from the exact
// binary value by the standard library (std::to_chars, the same on every
// machine); a value with at most 16 significant digits comes out exactly.
// A tie at the 16th digit goes to even, where the PC's rule rounds it up:
// the two differ only for an exact expansion of 17 digits ending in 5, such
// as 2^-23 (...5078125), and then only in the 16th digit, which is even
// here and one more there. That never carries into the 8th digit, the only
// one roundDigits looks at, so the number text is the same for every float
// (the check over every bit pattern shows it). Precondition: x is finite.
DecimalDigits generateDigits(double x);

// At most `precision` digits: the first ones kept, only the next digit
// looked at (5 or more adds one, carrying through nines), trailing zeros
// removed.
DecimalDigits roundDigits(DecimalDigits d, int precision);

// The number text, 2 to 13 characters; the print item adds one blank.
struct NumberText {
  std::array<char, 16> chars{};
  std::uint8_t length = 0;

  std::string_view text() const& { return {chars.data(), length}; }
  std::string_view text() const&& = delete;  // would outlive the characters
};

// The layout for a float (7 digits at most, exponent letter 'E'): fixed
// notation with at most 7 digits before the point and the last digit at most
// 7 places after it, no "0" before the point; exponent notation otherwise.
NumberText layOutNumber(const DecimalDigits& d);

NumberText formatSingle(float value);

// The number text and one blank, placed on the screen as one item.
void printNumber(Context& context, float value, PrintSeparator separator);

}  // namespace zb::console
