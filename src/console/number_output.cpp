#include "console/number_output.h"

#include <bit>
#include <cassert>
#include <cstdint>

#include "console/context.h"
#include "console/wide_multiply.h"

namespace zb::console {

namespace {

// 5^0 .. 5^61 as three 64-bit limbs, lowest first. 61 is the largest scale a
// magnitude down to 2^-149 needs (16 digits for a value below 10^-44, with
// the first estimate of its decade one too low); 5^61 < 2^142.
constexpr int maxPowerOfFive = 61;
using Limbs3 = std::array<std::uint64_t, 3>;

constexpr std::array<Limbs3, maxPowerOfFive + 1> makePowersOfFive() {
  std::array<Limbs3, maxPowerOfFive + 1> powers{};
  powers[0] = {1, 0, 0};
  for (int s = 1; s <= maxPowerOfFive; ++s) {
    std::uint64_t carry = 0;
    for (int i = 0; i < 3; ++i) {
      const Product128 t = multiplyWide(powers[s - 1][i], 5, carry);
      powers[s][i] = t.low;
      carry = t.high;
    }
  }
  return powers;
}
constexpr std::array<Limbs3, maxPowerOfFive + 1> powersOfFive = makePowersOfFive();

constexpr std::uint64_t tenToThe15 = 1'000'000'000'000'000u;
constexpr std::uint64_t tenToThe16 = 10'000'000'000'000'000u;

// floor(n x log10(2)) for |n| < 2600.
constexpr int floorLog10OfPowerOfTwo(int n) { return (n * 78913) >> 18; }

constexpr std::array<char, 200> makeDigitPairs() {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}
constexpr std::array<char, 200> digitPairs = makeDigitPairs();

void writeFourDigits(std::uint32_t value, char* out) {
  const std::uint32_t high = value / 100;
  const std::uint32_t low = value % 100;
  out[0] = digitPairs[2 * high];
  out[1] = digitPairs[2 * high + 1];
  out[2] = digitPairs[2 * low];
  out[3] = digitPairs[2 * low + 1];
}

void writeEightDigits(std::uint32_t value, char* out) {
  writeFourDigits(value / 10000, out);
  writeFourDigits(value % 10000, out + 4);
}

// floor(N) and whether N's fraction is 1/2 or more, for N = m x 2^e x 10^scale.
struct ScaledValue {
  std::uint64_t whole;
  bool halfOrMore;
};

ScaledValue scale(std::uint64_t m, int e, int scaleBy) {
  if (scaleBy >= 0) {
    // N = m x 5^scale x 2^(e + scale): a product of up to 53 + 142 bits.
    const Limbs3& power = powersOfFive[static_cast<std::size_t>(scaleBy)];
    std::array<std::uint64_t, 4> product{};
    std::uint64_t carry = 0;
    for (int i = 0; i < 3; ++i) {
      const Product128 t = multiplyWide(power[i], m, carry);
      product[i] = t.low;
      carry = t.high;
    }
    product[3] = carry;
    const int shift = e + scaleBy;
    if (shift >= 0) return {product[0] << shift, false};  // N < 10^17: one limb
    const int drop = -shift;
    const int word = drop / 64;
    const int bit = drop % 64;
    std::uint64_t whole = product[word] >> bit;
    if (bit != 0 && word + 1 < 4) whole |= product[word + 1] << (64 - bit);
    const int halfBit = drop - 1;
    const bool half = (product[halfBit / 64] >> (halfBit % 64)) & 1u;
    return {whole, half};
  }
  // N = m x 2^(e - j) / 5^j with j = -scale <= 23 (below 2^128). The value
  // is at least 10^16, so e >= j and the dividend is a whole number below
  // 2^128.
  const int j = -scaleBy;
  assert(e >= j);
  const std::uint64_t divisor = powersOfFive[static_cast<std::size_t>(j)][0];
  // Long division of m x 2^(e - j), eight bits of the shift at a time: the
  // remainder stays below 5^23 < 2^54, so it takes eight more bits without
  // overflow, and the quotient, below 2^64, fits the result.
  std::uint64_t quotient = m / divisor;
  std::uint64_t remainder = m % divisor;
  for (int left = e - j; left > 0; left -= 8) {
    const int bits = left < 8 ? left : 8;
    remainder <<= bits;
    quotient = (quotient << bits) | remainder / divisor;
    remainder %= divisor;
  }
  return {quotient, 2 * remainder >= divisor};
}

}  // namespace

DecimalDigits generateDigits(double x) {
  DecimalDigits d;
  if (x == 0.0) {  // negative zero included: no minus
    d.digits[0] = '0';
    d.digitCount = 1;
    return d;
  }
  const auto bits = std::bit_cast<std::uint64_t>(x);
  d.sign = (bits >> 63) != 0 ? '-' : ' ';
  const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = -1074;
  if (biasedExponent != 0) {
    m |= std::uint64_t{1} << 52;
    e = biasedExponent - 1075;
  }
  // |x| = m x 2^e; a widened float has at most 24 significant bits.
  const int trailingZeros = std::countr_zero(m);
  m >>= trailingZeros;
  e += trailingZeros;
  const int binaryExponent = e + static_cast<int>(std::bit_width(m)) - 1;  // of the top bit
  assert(binaryExponent >= -149 && binaryExponent < 128);

  // The decade k (10^(k-1) <= |x| < 10^k) is this estimate or the next one.
  int k = floorLog10OfPowerOfTwo(binaryExponent) + 1;
  ScaledValue n = scale(m, e, generatedDigitCount - k);
  if (n.whole >= tenToThe16) {
    // One decade up: N / 10 has the fraction 1/2 or more exactly when the
    // last digit of floor(N) is 5 or more.
    ++k;
    n.halfOrMore = n.whole % 10 >= 5;
    n.whole /= 10;
  }
  std::uint64_t rounded = n.whole + (n.halfOrMore ? 1 : 0);
  if (rounded == tenToThe16) {
    rounded = tenToThe15;
    ++k;
  }

  writeEightDigits(static_cast<std::uint32_t>(rounded / 100'000'000), d.digits.data());
  writeEightDigits(static_cast<std::uint32_t>(rounded % 100'000'000), d.digits.data() + 8);
  int count = generatedDigitCount;
  while (d.digits[static_cast<std::size_t>(count - 1)] == '0') --count;
  d.digitCount = static_cast<std::uint8_t>(count);
  d.exponent = static_cast<std::int16_t>(k - count);
  return d;
}

DecimalDigits roundDigits(DecimalDigits d, int precision) {
  if (d.digitCount > precision) {
    const bool roundUp = d.digits[static_cast<std::size_t>(precision)] >= '5';
    d.exponent = static_cast<std::int16_t>(d.exponent + d.digitCount - precision);
    d.digitCount = static_cast<std::uint8_t>(precision);
    if (roundUp) {
      int i = precision - 1;
      while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
        d.digits[static_cast<std::size_t>(i)] = '0';
        --i;
      }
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
  return layOutNumber(roundDigits(generateDigits(static_cast<double>(value)), singlePrecision));
}

void printNumber(Context& context, float value, PrintSeparator separator) {
  NumberText item = formatSingle(value);
  item.chars[item.length++] = ' ';
  placeItem(context, item.text(), separator);
}

}  // namespace zb::console
