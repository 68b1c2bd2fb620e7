#include "console/number_output.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "console/bit_cast.h"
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

// The magnitude in scientific notation with 15 digits after the point:
// "d.ddddddddddddddde+pp". std::to_chars where the C++ library has it for
// floating point; where it does not yet (some C++20 libraries), printf's
// %.15e, which to_chars is defined to equal. Returns the end.
char* writeScientific(double magnitude, std::array<char, 32>& text) {
#if defined(__cpp_lib_to_chars)
  const std::to_chars_result written =
      std::to_chars(text.data(), text.data() + text.size(), magnitude,
                    std::chars_format::scientific, generatedDigitCount - 1);
  assert(written.ec == std::errc{});
  return written.ptr;
#else
  const int length =
      std::snprintf(text.data(), text.size(), "%.*e", generatedDigitCount - 1, magnitude);
  assert(length > 0 && static_cast<std::size_t>(length) < text.size());
  return text.data() + length;
#endif
}

#if defined(__SIZEOF_INT128__)
// The seven digits that roundDigits(generateDigits(x), 7) keeps, worked out
// at once in exact integer arithmetic for the floats this is quick for
// (below 10^7, not too small: every value a conversion prints in practice).
// With the digits scaled to s = |x| * 10^k, 10^6 <= s < 10^7, generateDigits
// keeps s to 9 places after the point, ties to even, and roundDigits adds
// one to floor(s) when the first of those 9 places is 5 or more: together,
// exactly when frac(s) >= (10^9 - 1) / (2 * 10^9) (the tie at the 9th place,
// ...4999999995, goes to the even ...5000000000, and a carry out of the 9
// places is the same step up). False where it does not apply.
bool roundDirectly(float value, DecimalDigits& d) {
  __extension__ typedef unsigned __int128 Wide;
  const auto bits = bitCast<std::uint32_t>(value);
  const auto field = static_cast<int>((bits >> 23) & 0xff);
  if (field == 0 || field == 0xff) return false;  // zero, subnormal, not finite
  const std::uint64_t mantissa = (bits & 0x7fffffu) | 0x800000u;
  const int twos = field - 150;  // |x| = mantissa * 2^twos
  // floor(log10 |x|) is this or one more (|x| >= 2^(twos + 23)).
  const int decimalPower = ((twos + 23) * 78913) >> 18;
  int k = 6 - decimalPower;
  if (k < 0 || k > 41) return false;
  std::uint64_t kept = 0;
  bool roundUp = false;
  for (;; --k) {
    Wide scaled = mantissa;
    for (int i = 0; i < k; ++i) scaled *= 5u;  // below 2^24 * 5^41 < 2^120
    const int shift = -(twos + k);             // s = scaled * 2^-shift
    if (shift <= 0) {
      kept = static_cast<std::uint64_t>(scaled << -shift);
      roundUp = false;
    } else {
      if (shift > 96) return false;  // the comparison below must fit
      kept = static_cast<std::uint64_t>(scaled >> shift);
      const Wide fraction = scaled - (static_cast<Wide>(kept) << shift);
      roundUp = 2'000'000'000u * fraction >= static_cast<Wide>(999'999'999u) << shift;
    }
    if (kept < 10'000'000u) break;
    if (k == 0) return false;
  }
  kept += roundUp ? 1 : 0;
  d.sign = (bits >> 31) != 0 ? '-' : ' ';
  int exponent = -k;
  while (kept % 10 == 0) {
    kept /= 10;
    ++exponent;
  }
  int count = 0;
  for (std::uint64_t rest = kept; rest != 0; rest /= 10) ++count;
  d.digitCount = static_cast<std::uint8_t>(count);
  for (int i = count - 1; i >= 0; --i) {
    d.digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + kept % 10);
    kept /= 10;
  }
  d.exponent = static_cast<std::int16_t>(exponent);
  return true;
}
#else
bool roundDirectly(float, DecimalDigits&) { return false; }
#endif

}  // namespace

DecimalDigits generateDigits(double x) {
  DecimalDigits d;
  if (x == 0.0) {  // negative zero included: no minus
    d.digits[0] = '0';
    d.digitCount = 1;
    return d;
  }
  d.sign = std::signbit(x) ? '-' : ' ';
  // "d.ddddddddddddddde+pp": the first digit, the point, 15 more digits,
  // the exponent letter, its sign and at least two digits.
  std::array<char, 32> text{};
  const char* end = writeScientific(std::fabs(x), text);
  const char* exponentText = text.data() + generatedDigitCount + 3;  // after the e and its sign
  int power = 0;
  std::from_chars(exponentText, end, power);
  if (exponentText[-1] == '-') power = -power;

  d.digits[0] = text[0];
  std::copy_n(text.data() + 2, generatedDigitCount - 1, d.digits.data() + 1);
  int count = generatedDigitCount;
  while (d.digits[static_cast<std::size_t>(count - 1)] == '0') --count;
  d.digitCount = static_cast<std::uint8_t>(count);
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
  DecimalDigits direct;
  if (roundDirectly(value, direct)) return layOutNumber(direct);
  return layOutNumber(roundDigits(generateDigits(static_cast<double>(value)), singlePrecision));
}

void printNumber(Context& context, float value, PrintSeparator separator) {
  NumberText item = formatSingle(value);
  item.chars[item.length++] = ' ';
  placeItem(context, item.text(), separator);
}

}  // namespace zb::console
