#include "console/input_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "console/extended.h"

namespace zb::console {

namespace {

constexpr std::uint8_t blank = ' ';
constexpr int significantDigits = 18;
constexpr int exponentHold = 32767;
constexpr std::int64_t lowestPower = -346;
constexpr std::int64_t highestPower = 314;
constexpr double singleOverflowThreshold = 0x1.ffffffp+127;  // (2 - 2^-24) x 2^127

// Reads bytes with a position; past the end reads as the line's end, 0.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> text) : text_(text) {}
  std::uint8_t peek() const { return position_ < text_.size() ? text_[position_] : 0; }
  std::uint8_t peekUpper() const {
    const std::uint8_t c = peek();
    return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
  }
  void advance() { ++position_; }
  void skipBlanks() {
    while (peek() == blank) advance();
  }
  bool take(std::uint8_t c) {
    if (peek() != c) return false;
    advance();
    return true;
  }
  std::size_t position() const { return position_; }

 private:
  std::span<const std::uint8_t> text_;
  std::size_t position_ = 0;
};

bool isDecimalDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// A digit of the &H/&O/& forms: 0-9, then A = 10 ... Z = 35 (upper case
// already); anything else is no digit in any base.
unsigned digitValue(std::uint8_t upper) {
  if (isDecimalDigit(upper)) return upper - '0';
  if (upper >= 'A' && upper <= 'Z') return upper - 'A' + 10u;
  return 36;
}

ScannedNumber scanRadix(Reader& in) {
  in.advance();  // "&"
  unsigned base = 8;
  if (in.peekUpper() == 'H') {
    base = 16;
    in.advance();
  } else if (in.peekUpper() == 'O') {
    in.advance();
  }
  const bool negative = in.take('-');
  if (!negative) in.take('+');

  const std::size_t digitsStart = in.position();
  std::uint32_t accumulated = 0;
  for (;;) {
    const unsigned digit = digitValue(in.peekUpper());
    if (digit >= base) break;
    // A digit that would carry out of 32 bits is left for the delimiter test.
    if (accumulated > (std::numeric_limits<std::uint32_t>::max() - digit) / base) break;
    accumulated = accumulated * base + digit;
    in.advance();
  }
  const std::uint32_t result = negative ? 0u - accumulated : accumulated;

  ScannedNumber number;
  const bool longSuffix = in.peek() == '&';
  if (longSuffix || result >= 0x10000u) {
    number.value = static_cast<std::int32_t>(result);
  } else {
    number.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(result));
  }
  number.length = in.position();
  number.integerConstant = true;
  number.topBitUnsigned = (result >> 31) != 0 && !negative;
  number.holdsDigit = in.position() > digitsStart;
  return number;
}

ScannedNumber scanDecimal(Reader& in) {
  // Blanks count nowhere in a decimal number, so every step reads over them.
  in.skipBlanks();
  const bool negative = in.take('-');
  if (!negative) in.take('+');

  std::uint64_t mantissa = 0;  // the first significant digits, at most 18
  int significant = 0;
  std::int64_t digitsBeforePoint = 0;  // leading zeros and dropped digits included
  std::int64_t leadingZeros = 0;       // before or after the point
  bool anyDigit = false;
  bool point = false;
  for (;;) {
    in.skipBlanks();
    const std::uint8_t c = in.peek();
    if (isDecimalDigit(c)) {
      in.advance();
      anyDigit = true;
      if (!point) ++digitsBeforePoint;
      if (significant == 0 && c == '0') {
        ++leadingZeros;
      } else if (significant < significantDigits) {
        mantissa = mantissa * 10 + (c - '0');
        ++significant;
      }
      // Digits beyond the 18th are dropped, not rounded.
    } else if (c == '.') {
      if (!point) {
        point = true;
        in.advance();
        continue;
      }
      // A second point after a digit ends the mantissa and stays for the
      // delimiter test; with no digit before it, it is read as part of a
      // mantissa that has no digit, which ends there.
      if (!anyDigit) in.advance();
      break;
    } else {
      break;
    }
  }

  in.skipBlanks();
  bool exponentLetter = false;
  std::int64_t exponent = 0;
  if (in.peekUpper() == 'E' || in.peekUpper() == 'D') {
    exponentLetter = true;
    in.advance();
    in.skipBlanks();
    const bool negativeExponent = in.take('-');
    if (!negativeExponent) in.take('+');
    for (;;) {
      in.skipBlanks();
      const std::uint8_t c = in.peek();
      if (!isDecimalDigit(c)) break;
      in.advance();
      // Held at 32767 once it would pass it; later digits change nothing.
      exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), exponentHold);
    }
    if (negativeExponent) exponent = -exponent;
  }

  ScannedNumber number;
  number.length = in.position();
  number.integerConstant = anyDigit && !point && !exponentLetter;
  number.holdsDigit = anyDigit;
  // No significant digit: +0 whatever the sign (so -0 is +0 too).
  if (significant == 0) return number;

  for (int i = significant; i < significantDigits; ++i) mantissa *= 10;
  const std::int64_t adjustment = -significantDigits + digitsBeforePoint - leadingZeros;
  const std::int64_t power = std::clamp(exponent + adjustment, lowestPower, highestPower);
  const Extended magnitude =
      scaleByPowerOfTen(Extended::fromInteger(mantissa), static_cast<int>(power));
  if (magnitude >= doubleOverflowThreshold) raiseError(error::overflow);
  const double value = roundToDouble(magnitude);
  number.value = negative ? -value : value;
  return number;
}

// Whether the item may carry a "%" or "&" suffix with this range.
bool fitsInteger(const ScannedNumber& number, double lowest, double highest) {
  return number.integerConstant && !number.topBitUnsigned && number.value >= lowest &&
         number.value <= highest;
}

}  // namespace

ScannedNumber scanNumber(std::span<const std::uint8_t> text) {
  Reader in(text);
  if (in.peek() == '&') return scanRadix(in);
  return scanDecimal(in);
}

float roundToSingle(double value) {
  if (std::fabs(value) >= singleOverflowThreshold) raiseError(error::overflow);
  return static_cast<float>(value);
}

ConvertedItem convertSingle(std::span<const std::uint8_t> text) {
  const ScannedNumber number = scanNumber(text);
  std::size_t length = number.length;
  const std::uint8_t suffix = length < text.size() ? text[length] : 0;
  switch (suffix) {
    case '!':
    case '#':
      ++length;
      break;
    case '%':
      if (!fitsInteger(number, -32768.0, 32767.0)) raiseError(error::typeMismatch);
      ++length;
      break;
    case '&':
      if (!fitsInteger(number, -2147483648.0, 2147483647.0)) raiseError(error::typeMismatch);
      ++length;
      break;
    default:
      break;  // no suffix: the byte is left for the delimiter test
  }
  return {roundToSingle(number.value), length, number.holdsDigit};
}

LineVerdict convertLine(std::span<const std::uint8_t> text, const InputSpec& statement,
                        std::span<float> keptValues, std::span<bool> heldDigits) {
  if (!statement.wellFormed() || keptValues.size() < statement.itemCount()) {
    raiseError(error::illegalFunctionCall);
  }
  // The line ends at its terminating zero byte if the text holds one.
  text =
      text.first(static_cast<std::size_t>(std::find(text.begin(), text.end(), 0) - text.begin()));

  std::size_t position = 0;
  const auto skipBlanks = [&] {
    while (position < text.size() && text[position] == blank) ++position;
  };
  const std::size_t items = statement.itemCount();
  for (std::size_t i = 0; i < items; ++i) {
    skipBlanks();
    ConvertedItem item;
    // The error trap: an Overflow or Type mismatch of the conversion
    // rejects the line with its text instead of ending the run.
    try {
      item = convertSingle(text.subspan(position));
    } catch (const RunTimeError& trapped) {
      return {LineVerdict::Outcome::RejectedWithError, trapped.code};
    }
    keptValues[i] = item.value;
    if (i < heldDigits.size()) heldDigits[i] = item.holdsDigit;
    position += item.length;
    skipBlanks();
    const bool delimiterFits =
        i + 1 == items ? position == text.size() : position < text.size() && text[position] == ',';
    if (!delimiterFits) return {LineVerdict::Outcome::Rejected, 0};
    ++position;  // over the comma
  }
  return {LineVerdict::Outcome::Accepted, 0};
}

}  // namespace zb::console
