/*
 * Converts typed number lines with exact big-integer arithmetic, as a yardstick for a faster
 * converter. referenceConvertLine walks the items; referenceItem sends each to radixNumber or
 * decimalNumber for a Double, applies the suffix and rounds to a Single. A decimal is rounded to
 * 64 bits at each product, then to 53, then to 24, and these steps must stay separate because one
 * direct rounding could give other bits. roundExact does all this rounding. Both entry functions
 * cut the text at the first NUL, so the scanners can use NUL to mean its end.
 */
#include "support/reference_converter.h"
#include "console/bit_cast.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace zb::testing {

namespace {

constexpr std::uint16_t overflowError = 6;
constexpr std::uint16_t typeMismatchError = 13;

char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// floor(log2(value)) for a value above zero.
int floorLog2(const ExactValue& value) {
  // The bit lengths fix the logarithm to within one, and the aligned comparison settles it. For
  // 5/3 the lengths 3 and 2 give 1, but 5 is less than 3 x 2, so the result is 0.
  const int difference = static_cast<int>(value.numerator.bitLength()) -
                         static_cast<int>(value.denominator.bitLength());
  const BigUnsigned a =
      difference < 0 ? value.numerator << static_cast<unsigned>(-difference) : value.numerator;
  const BigUnsigned b =
      difference > 0 ? value.denominator << static_cast<unsigned>(difference) : value.denominator;
  return (a < b ? difference - 1 : difference) + value.twoExponent;
}

std::strong_ordering compare(const BinaryValue& a, const BinaryValue& b) {
  const int common = std::min(a.unitExponent, b.unitExponent);
  return (a.units << static_cast<unsigned>(a.unitExponent - common)) <=>
         (b.units << static_cast<unsigned>(b.unitExponent - common));
}

// The Extended nearest to 10^power, worked out from the exact power.
const BinaryValue& extendedPowerOfTen(int power) {
  static std::map<int, BinaryValue> cache;
  auto found = cache.find(power);
  if (found != cache.end()) return found->second;
  const BigUnsigned exact = BigUnsigned::powerOfTen(static_cast<unsigned>(std::abs(power)));
  // A negative power is the exact fraction 1/10^n rounded once, not the reciprocal of a rounded
  // power.
  const ExactValue value = power >= 0 ? ExactValue{exact, 1, 0} : ExactValue{1, exact, 0};
  return cache.emplace(power, roundExact(value, 64)).first->second;
}

BinaryValue extendedProduct(const BinaryValue& a, const BinaryValue& b) {
  return roundExact({a.units * b.units, 1, a.unitExponent + b.unitExponent}, 64);
}

// A finite double as units x 2^unitExponent (exact).
BinaryValue exactOf(double magnitude) {
  if (magnitude == 0) return {};
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  return {static_cast<std::uint64_t>(std::ldexp(fraction, 53)), exponent - 53};
}

// The parts of one number as the text gives them.
struct Number {
  bool failed = false;  // error
  std::uint16_t error = 0;
  double value = 0;
  std::size_t end = 0;
  bool integerConstant = false;
  bool radix = false;
  std::int64_t radixValue = 0;
  // Set when bit 31 of the result is on without a typed minus. suffixFits then refuses % and &:
  // &HFFFFFFFF% fails although radixValue is -1, while &H-1% passes.
  bool radixTopBitWithoutMinus = false;
};

Number failure(std::uint16_t error) {
  Number number;
  number.failed = true;
  number.error = error;
  return number;
}

Number decimalNumber(std::string_view line, std::size_t start) {
  // Blanks mean nothing inside a decimal number: work on the text without
  // them, remembering where each byte stood.
  std::string text;
  std::vector<std::size_t> origin;
  text.reserve(line.size() - start);
  origin.reserve(line.size() - start + 1);
  for (std::size_t i = start; i < line.size(); ++i) {
    if (line[i] == ' ') continue;
    text += line[i];
    origin.push_back(i);
  }
  // The extra entry gives k a place to map to when the scan uses up the text. Skipped blanks count
  // as read: for "1 2 ,3" the scan stops at k = 2, and origin[2] is 4, the comma.
  origin.push_back(line.size());
  std::size_t k = 0;
  const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };

  bool negative = false;
  if (at(k) == '+' || at(k) == '-') negative = at(k++) == '-';

  std::string integerDigits;
  std::string fractionDigits;
  bool pointSeen = false;
  for (;;) {
    const char c = at(k);
    if (isDigit(c)) {
      (pointSeen ? fractionDigits : integerDigits) += c;
      ++k;
    } else if (c == '.' && !pointSeen) {
      pointSeen = true;
      ++k;
    } else if (c == '.') {
      // With no digit so far, a second point is read and dropped, so ".." is zero. After a digit
      // it stays unread, and the line is rejected for it.
      if (integerDigits.empty() && fractionDigits.empty()) ++k;
      break;
    } else {
      break;
    }
  }

  bool exponentLetter = false;
  bool exponentNegative = false;
  std::string exponentDigits;
  if (upperCase(at(k)) == 'E' || upperCase(at(k)) == 'D') {
    exponentLetter = true;
    ++k;
    if (at(k) == '+' || at(k) == '-') exponentNegative = at(k++) == '-';
    while (isDigit(at(k))) exponentDigits += at(k++);
  }

  Number number;
  number.end = origin[k];
  const std::string digits = integerDigits + fractionDigits;
  number.integerConstant = !digits.empty() && !pointSeen && !exponentLetter;
  const std::size_t firstSignificant = digits.find_first_not_of('0');
  // Returns before the sign and exponent are applied, so -0 and 0E99999 both give +0, as does an
  // empty text.
  if (firstSignificant == std::string::npos) return number;  // +0

  // Digits past the 18th are cut off, not rounded. 12.5 becomes 125 followed by 15 zeros, and the
  // power 0 + 1 - 17 = -16 makes that 12.5 again.
  std::string significant = digits.substr(firstSignificant, 18);
  significant.resize(18, '0');
  const std::uint64_t mantissa = std::stoull(significant);

  const std::size_t exponentStart =
      std::min(exponentDigits.find_first_not_of('0'), exponentDigits.size());
  const std::string exponentText = exponentDigits.substr(exponentStart);
  // More than five digits are capped unparsed, so stoll cannot go out of range.
  std::int64_t exponent =
      exponentText.size() > 5
          ? 32767
          : std::min<std::int64_t>(32767, exponentText.empty() ? 0 : std::stoll(exponentText));
  if (exponentNegative) exponent = -exponent;

  // The first significant digit has the weight 10^decimalExponent; M holds it
  // as its 18th digit from the right.
  const std::int64_t decimalExponent = static_cast<std::int64_t>(integerDigits.size()) - 1 -
                                       static_cast<std::int64_t>(firstSignificant);
  // The mantissa lies in [10^17, 10^18), so powers from 314 up overflow a Double and those from
  // -346 down fall below half its smallest value. Clamping therefore changes no result and bounds
  // the size of the powers worked out.
  const std::int64_t power = std::clamp<std::int64_t>(exponent + decimalExponent - 17, -346, 314);

  const BinaryValue magnitude = referenceExtendedMagnitude(mantissa, static_cast<int>(power));

  // Midway between the largest Double and 2^1024. The tie would round up to even, so equality
  // already counts as overflow.
  const BinaryValue threshold{(std::uint64_t{1} << 54) - 1, 1023 - 53};
  if (compare(magnitude, threshold) != std::strong_ordering::less) return failure(overflowError);
  const BinaryValue rounded = roundExact({magnitude.units, 1, magnitude.unitExponent}, 53, -1074);
  const double value =
      std::ldexp(static_cast<double>(rounded.units.toUint64()), rounded.unitExponent);
  // Unlike a typed -0, a negative value that underflows to zero keeps its sign.
  number.value = negative ? -value : value;
  return number;
}

Number radixNumber(std::string_view line, std::size_t start) {
  const auto at = [&](std::size_t i) { return i < line.size() ? line[i] : '\0'; };
  std::size_t k = start + 1;
  std::uint64_t base = 8;
  if (upperCase(at(k)) == 'H') {
    base = 16;
    ++k;
  } else if (upperCase(at(k)) == 'O') {
    ++k;
  }
  bool minus = false;
  if (at(k) == '+' || at(k) == '-') minus = at(k++) == '-';

  constexpr std::string_view alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::uint64_t accumulated = 0;
  for (;;) {
    const std::size_t digit =
        at(k) == '\0' ? std::string_view::npos : alphabet.find(upperCase(at(k)));
    if (digit == std::string_view::npos || digit >= base) break;
    const std::uint64_t next = accumulated * base + digit;
    // The digit that would pass 32 bits stays unread: &H1FFFFFFFF stops before its last F, and the
    // line is then rejected.
    if (next > 0xFFFFFFFFu) break;
    accumulated = next;
    ++k;
  }
  const std::uint64_t result = minus ? (0x100000000u - accumulated) & 0xFFFFFFFFu : accumulated;

  Number number;
  number.end = k;
  number.radix = true;
  number.integerConstant = true;
  const bool longSuffix = at(k) == '&';
  // An & suffix or a result beyond 16 bits selects the 32-bit reading: &HFFFF is -1, but &HFFFF&
  // is 65535. The suffix is only looked at here; referenceItem steps over it.
  if (longSuffix || result >= 0x10000u) {
    number.radixValue = result >= 0x80000000u ? static_cast<std::int64_t>(result) - 0x100000000
                                              : static_cast<std::int64_t>(result);
  } else {
    number.radixValue = result >= 0x8000u ? static_cast<std::int64_t>(result) - 0x10000
                                          : static_cast<std::int64_t>(result);
  }
  number.radixTopBitWithoutMinus = result >= 0x80000000u && !minus;
  number.value = static_cast<double>(number.radixValue);
  return number;
}

bool suffixFits(const Number& number, std::int64_t lowest, std::int64_t highest) {
  if (!number.integerConstant) return false;
  if (number.radix) {
    return !number.radixTopBitWithoutMinus && number.radixValue >= lowest &&
           number.radixValue <= highest;
  }
  return number.value >= static_cast<double>(lowest) &&
         number.value <= static_cast<double>(highest);
}

struct Item {
  bool failed = false;
  std::uint16_t error = 0;
  std::uint32_t bits = 0;
  std::size_t end = 0;
};

Item referenceItem(std::string_view line, std::size_t start) {
  // A missing item is read as a decimal without digits and so counts as zero.
  Number number = start < line.size() && line[start] == '&' ? radixNumber(line, start)
                                                            : decimalNumber(line, start);
  if (number.failed) return {true, number.error, 0, 0};
  std::size_t end = number.end;
  const char suffix = end < line.size() ? line[end] : '\0';
  if (suffix == '!' || suffix == '#') {
    ++end;
  } else if (suffix == '%' || suffix == '&') {
    const bool fits = suffix == '%' ? suffixFits(number, -32768, 32767)
                                    : suffixFits(number, -2147483648LL, 2147483647LL);
    // Decided before the Single's range is looked at, so 1E39% gives 13 rather than 6. 1E400% has
    // already failed with 6 as a Double.
    if (!fits) return {true, typeMismatchError, 0, 0};
    ++end;
  }

  // To Single: the exact double rounded once more, by the same exact rule.
  const BinaryValue magnitude = exactOf(std::fabs(number.value));
  // Midway between the largest Single and 2^128; here too the tie counts as overflow.
  const BinaryValue singleThreshold{(std::uint64_t{1} << 25) - 1, 127 - 24};
  if (compare(magnitude, singleThreshold) != std::strong_ordering::less) {
    return {true, overflowError, 0, 0};
  }
  float single = 0.0f;
  if (!magnitude.units.isZero()) {
    const BinaryValue rounded = roundExact({magnitude.units, 1, magnitude.unitExponent}, 24, -149);
    single = std::ldexp(static_cast<float>(rounded.units.toUint64()), rounded.unitExponent);
  }
  if (std::signbit(number.value)) single = -single;
  return {false, 0, zb::bitCast<std::uint32_t>(single), end};
}

}  // namespace

BinaryValue referenceExtendedMagnitude(std::uint64_t mantissa, int power) {
  BinaryValue magnitude{mantissa, 0};
  const int sign = power < 0 ? -1 : 1;
  int scale = 1;
  // Takes the octal digits from the lowest up. For power -26, octal 32, the factors are 10^-2 and
  // then 10^-24. The order matters because each product is rounded before the next.
  for (int rest = std::abs(power); rest != 0; rest /= 8, scale *= 8) {
    const int digit = rest % 8;
    if (digit != 0)
      magnitude = extendedProduct(magnitude, extendedPowerOfTen(sign * digit * scale));
  }
  return magnitude;
}

ReferenceNumber referenceScanNumber(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  const Number number =
      !text.empty() && text[0] == '&' ? radixNumber(text, 0) : decimalNumber(text, 0);
  // Overflow is the one failure that can arrive here, because suffixes are not examined; the
  // length ends before one.
  if (number.failed) return {true, 0, 0, false};
  return {false, zb::bitCast<std::uint64_t>(number.value), number.end, number.integerConstant};
}

BinaryValue roundExact(const ExactValue& value, int bits, std::optional<int> lowestUnitExponent) {
  if (value.numerator.isZero()) return {};
  // Chosen so that the quotient has the wanted number of bits. Rounding 11 to 3 bits gives unit 3
  // - 2 = 1, then 11 / 2 = 5 remainder 1, a tie; 5 is odd and goes to 6, which makes 12.
  int unit = floorLog2(value) - (bits - 1);
  if (lowestUnitExponent) unit = std::max(unit, *lowestUnitExponent);
  // units = numerator x 2^(twoExponent - unit) / denominator, rounded.
  const int shift = value.twoExponent - unit;
  const BigUnsigned dividend =
      shift > 0 ? value.numerator << static_cast<unsigned>(shift) : value.numerator;
  const BigUnsigned divisor =
      shift < 0 ? value.denominator << static_cast<unsigned>(-shift) : value.denominator;
  auto [quotient, remainder] = BigUnsigned::divide(dividend, divisor);
  const BigUnsigned twice = remainder << 1;
  // Rounding up can leave one bit more than asked for: 15 to 3 bits becomes 8 x 2^1. The value is
  // still right, so nothing is renormalized.
  if (twice > divisor || (twice == divisor && quotient.bit(0))) quotient = quotient + 1;
  return {quotient, unit};
}

ReferenceLineResult referenceConvertLine(std::string_view line, std::size_t itemCount) {
  line = line.substr(0, line.find('\0'));
  ReferenceLineResult result;
  std::size_t position = 0;
  const auto skipBlanks = [&] {
    while (position < line.size() && line[position] == ' ') ++position;
  };
  for (std::size_t i = 0; i < itemCount; ++i) {
    skipBlanks();
    const Item item = referenceItem(line, position);
    // An error discards the bits of earlier items and wins over a missing comma or leftover text
    // further on, because the line is judged from left to right.
    if (item.failed) return {ReferenceLineResult::Outcome::RejectedWithError, item.error, {}};
    result.singleBits.push_back(item.bits);
    position = item.end;
    skipBlanks();
    if (i + 1 < itemCount) {
      if (position >= line.size() || line[position] != ',')
        return {ReferenceLineResult::Outcome::Rejected, 0, {}};
      ++position;
    } else if (position != line.size()) {
      return {ReferenceLineResult::Outcome::Rejected, 0, {}};
    }
  }
  return result;
}

}  // namespace zb::testing
