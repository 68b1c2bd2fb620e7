/*
 * Turns a float into text by passing a sign, digits and a power of ten from one stage to the next,
 * and only the printing step at the end touches the Context. The exponent belongs to the last
 * digit kept, so whatever drops or adds digits must adjust it too, or the value changes. Layout
 * relies on trailing zeros being gone, because it picks the notation from the digit count and
 * exponent.
 */
#include "console/number_output.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "console/context.h"

namespace zb::console {

namespace {

// The two characters of m stand at 2m and 2m + 1: 45 is found at 90 and 91.
constexpr std::array<char, 200> makeDigitPairs() {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}
constexpr std::array<char, 200> digitPairs = makeDigitPairs();

}  // namespace

DecimalDigits generateDigits(double x) {
  DecimalDigits d;
  // Zero has to leave here: all its digits are '0', and the loop that strips trailing zeros would
  // run past the first one.
  if (x == 0.0) {  // negative zero included: no minus
    d.digits[0] = '0';
    d.digitCount = 1;
    return d;
  }
  d.sign = std::signbit(x) ? '-' : ' ';
  // "d.ddddddddddddddde+pp": the first digit, the point, 15 more digits,
  // the exponent letter, its sign and at least two digits.
  std::array<char, 32> text{};
  const std::to_chars_result written =
      std::to_chars(text.data(), text.data() + text.size(), std::fabs(x),
                    std::chars_format::scientific, generatedDigitCount - 1);
  assert(written.ec == std::errc{});
  const char* exponentText = text.data() + generatedDigitCount + 3;  // after the e and its sign
  int power = 0;
  std::from_chars(exponentText, written.ptr, power);
  if (exponentText[-1] == '-') power = -power;

  d.digits[0] = text[0];
  std::copy_n(text.data() + 2, generatedDigitCount - 1, d.digits.data() + 1);
  int count = generatedDigitCount;
  while (d.digits[static_cast<std::size_t>(count - 1)] == '0') --count;
  d.digitCount = static_cast<std::uint8_t>(count);
  // Moves the power from the first digit to the last: 1234.5 has power 3 and 5 digits, so it
  // becomes 12345 with exponent -1.
  d.exponent = static_cast<std::int16_t>(power - (count - 1));
  return d;
}

DecimalDigits roundDigits(DecimalDigits d, int precision) {
  if (d.digitCount > precision) {
    const bool roundUp = d.digits[static_cast<std::size_t>(precision)] >= '5';
    // Must come before digitCount is overwritten, as it needs the old count.
    d.exponent = static_cast<std::int16_t>(d.exponent + d.digitCount - precision);
    d.digitCount = static_cast<std::uint8_t>(precision);
    if (roundUp) {
      int i = precision - 1;
      while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
        d.digits[static_cast<std::size_t>(i)] = '0';
        --i;
      }
      // All kept digits were nines: 99999996 cut to 7 digits has exponent 1, and the carry makes
      // it "1" with exponent 8.
      if (i < 0) {
        d.digits[0] = '1';
        d.digitCount = 1;
        d.exponent = static_cast<std::int16_t>(d.exponent + precision);
      } else {
        ++d.digits[static_cast<std::size_t>(i)];
      }
    }
  }
  while (d.digitCount > 1 && d.digits[d.digitCount - 1u] == '0') {
    --d.digitCount;
    ++d.exponent;
  }
  return d;
}

NumberText layOutNumber(const DecimalDigits& d) {
  NumberText out;
  char* p = out.chars.data();
  *p++ = d.sign;
  const int n = d.digitCount;
  const int q = d.exponent;
  const char* digits = d.digits.data();
  auto put = [&p](const char* from, int count) {
    for (int i = 0; i < count; ++i) *p++ = from[i];
  };
  auto putZeros = [&p](int count) {
    for (int i = 0; i < count; ++i) *p++ = '0';
  };

  // With q the last digit's power and q + n the digits before the point, 1 with q = 7 gives 1E+07,
  // while 1 with q = -7 still fits as .0000001.
  if (q < -singlePrecision || q + n > singlePrecision) {
    const int power = q + n - 1;  // of the first digit
    *p++ = digits[0];
    if (n > 1) {
      *p++ = '.';
      put(digits + 1, n - 1);
    }
    *p++ = 'E';
    *p++ = power >= 0 ? '+' : '-';
    int magnitude = power >= 0 ? power : -power;
    if (magnitude >= 100) {  // not reached by a float (1.4E-45 to 3.4E+38)
      *p++ = static_cast<char>('0' + magnitude / 100);
      magnitude %= 100;
    }
    *p++ = digitPairs[static_cast<std::size_t>(2 * magnitude)];
    *p++ = digitPairs[static_cast<std::size_t>(2 * magnitude + 1)];
  } else {
    const int beforePoint = q + n;
    if (q >= 0) {
      put(digits, n);
      putZeros(q);
    } else if (beforePoint > 0) {
      put(digits, beforePoint);
      *p++ = '.';
      put(digits + beforePoint, n - beforePoint);
    } else {
      *p++ = '.';
      putZeros(-beforePoint);
      put(digits, n);
    }
  }
  out.length = static_cast<std::uint8_t>(p - out.chars.data());
  return out;
}

NumberText formatSingle(float value) {
  // Widening to double is exact, so the digits are those of the float itself.
  return layOutNumber(roundDigits(generateDigits(static_cast<double>(value)), singlePrecision));
}

void printNumber(Context& context, float value, PrintSeparator separator) {
  NumberText item = formatSingle(value);
  item.chars[item.length++] = ' ';
  placeItem(context, item.text(), separator);
}

}  // namespace zb::console
