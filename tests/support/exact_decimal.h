// A yardstick for number output written apart from it: the exact decimal
// expansion of a float by big-integer arithmetic in base 10^9 (the float's
// significand times 5^-e or 2^e), and the number text the output rules give
// when they are applied to that digit string.
#pragma once

#include <string>

namespace zb::testing {

struct ExactDecimal {
  bool negative = false;
  std::string digits;  // every significant digit; "0" for zero
  int exponent = 0;    // the power of ten of the last digit
};

// Precondition: value is finite.
ExactDecimal exactDecimal(float value);

// The number text (sign position included, no trailing blank) that the
// console must print for value. Precondition: value is finite.
std::string referenceNumberText(float value);

// What each stage of number output must give for value: the first 16
// significant digits of the exact value rounded to nearest, a tie to even, as
// the standard library rounds them (trailing zeros dropped, "0" for zero, the
// sign as the value's); and the number text by the PC's rule, made from the
// 16 digits rounded half up instead, then cut to 7 by the 8th digit. So the
// text check shows that the tie rule of the 16 digits never reaches it.
struct ReferenceOutput {
  ExactDecimal sixteenDigits;
  std::string numberText;
};
ReferenceOutput referenceOutput(float value);

}  // namespace zb::testing
