/*
 * Turns a decimal number, given as an integer and a power of ten, into a binary one with integer
 * operations only. scaleByPowerOfTen picks factors from the two tables and applies them through
 * multiply, which rounds every product to 64 bits; roundToDouble then rounds once more to what a
 * Double holds. Because each step rounds, the number and order of the products are part of the
 * result, and merging them can change the last bit. The caller checks for overflow between scaling
 * and the final rounding.
 */
#include "console/extended.h"

#include <array>
#include <cassert>

#include "console/bit_cast.h"
#include "console/wide_multiply.h"

namespace zb::console {

namespace {

// Each the Extended nearest to its power of ten; verified against exact
// integer arithmetic by the unit tests.
constexpr std::array<PowerOfTenFactor, 18> positiveFactors{{
    {1, {0xA000000000000000u, 3}},
    {2, {0xC800000000000000u, 6}},
    {3, {0xFA00000000000000u, 9}},
    {4, {0x9C40000000000000u, 13}},
    {5, {0xC350000000000000u, 16}},
    {6, {0xF424000000000000u, 19}},
    {7, {0x9896800000000000u, 23}},
    {8, {0xBEBC200000000000u, 26}},
    {16, {0x8E1BC9BF04000000u, 53}},
    {24, {0xD3C21BCECCEDA100u, 79}},
    {32, {0x9DC5ADA82B70B59Eu, 106}},
    {40, {0xEB194F8E1AE525FDu, 132}},
    {48, {0xAF298D050E4395D7u, 159}},
    {56, {0x82818F1281ED44A0u, 186}},
    {64, {0xC2781F49FFCFA6D5u, 212}},
    {128, {0x93BA47C980E98CE0u, 425}},
    {192, {0xE070F78D3927556Bu, 637}},
    {256, {0xAA7EEBFB9DF9DE8Eu, 850}},
}};

// The lookup goes by position and does not read the power field, so entries must stay in this
// order without gaps. The last one serves powers from -320 down: 346 is 532 in octal, and its
// digit 5 selects index 18.
constexpr std::array<PowerOfTenFactor, 19> negativeFactors{{
    {-1, {0xCCCCCCCCCCCCCCCDu, -4}},
    {-2, {0xA3D70A3D70A3D70Au, -7}},
    {-3, {0x83126E978D4FDF3Bu, -10}},
    {-4, {0xD1B71758E219652Cu, -14}},
    {-5, {0xA7C5AC471B478423u, -17}},
    {-6, {0x8637BD05AF6C69B6u, -20}},
    {-7, {0xD6BF94D5E57A42BCu, -24}},
    {-8, {0xABCC77118461CEFDu, -27}},
    {-16, {0xE69594BEC44DE15Bu, -54}},
    {-24, {0x9ABE14CD44753B53u, -80}},
    {-32, {0xCFB11EAD453994BAu, -107}},
    {-40, {0x8B61313BBABCE2C6u, -133}},
    {-48, {0xBB127C53B17EC159u, -160}},
    {-56, {0xFB158592BE068D2Fu, -187}},
    {-64, {0xA87FEA27A539E9A5u, -213}},
    {-128, {0xDDD0467C64BCE4A1u, -426}},
    {-192, {0x91FF83775423CC06u, -638}},
    {-256, {0xC0314325637A193Au, -851}},
    {-320, {0xFD00B897478238D1u, -1064}},
}};

// value / 2^shift rounded to nearest, ties to even, for any shift.
std::uint64_t shiftRightRounded(std::uint64_t value, int shift) {
  if (shift <= 0) return value;
  if (shift > 64) return 0;  // below half of one unit
  // Shifting a 64-bit value by 64 is undefined in C++, so that case is spelled out: nothing is
  // left of the quotient and the whole value is remainder.
  const std::uint64_t quotient = shift == 64 ? 0 : value >> shift;
  const std::uint64_t remainder = shift == 64 ? value : value & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  // With shift 11 half is 1024: a remainder of 1024 takes quotient 5 up to 6 but leaves 4 as it
  // is.
  if (remainder > half || (remainder == half && (quotient & 1) != 0)) return quotient + 1;
  return quotient;
}

}  // namespace

Extended multiply(Extended a, Extended b) {
  if (a.isZero() || b.isZero()) return {};
  Product128 product = multiplyWide(a.significand(), b.significand());
  // Both significands lie in [2^63, 2^64), the product in [2^126, 2^128).
  int exponent = a.exponent() + b.exponent() + 1;
  // One shift is enough to normalise. For 1 x 1 the product is 2^126 and its high half 2^62, so it
  // moves up to 2^63 and the exponent goes from 1 back to 0; 1.5 x 1.5 has the top bit set already
  // and keeps exponent 1.
  if ((product.high >> 63) == 0) {
    product.high = (product.high << 1) | (product.low >> 63);
    product.low <<= 1;
    --exponent;
  }
  std::uint64_t significand = product.high;
  const bool roundBit = (product.low >> 63) != 0;
  const bool sticky = (product.low << 1) != 0;
  if (roundBit && (sticky || (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {  // carried out of the top: 2^64
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  assert(exponent >= Extended::minExponent && exponent <= Extended::maxExponent);
  return {significand, exponent};
}

double roundToDouble(Extended value) {
  if (value.isZero()) return 0.0;
  constexpr int minNormalExponent = -1022;
  constexpr int droppedBits = 64 - 53;
  int exponent = value.exponent();
  if (exponent >= minNormalExponent) {
    std::uint64_t significand = shiftRightRounded(value.significand(), droppedBits);
    // Rounding up 53 one bits gives 2^53, one bit too many; halving it loses nothing, since it is
    // even.
    if (significand == std::uint64_t{1} << 53) {
      significand >>= 1;
      ++exponent;
    }
    assert(exponent <= 1023);
    // Drops the leading 1, which a Double implies. For 1.0 the fraction is 0 and the exponent
    // field 1023.
    const std::uint64_t fraction = significand & ((std::uint64_t{1} << 52) - 1);
    return zb::bitCast<double>((static_cast<std::uint64_t>(exponent + 1023) << 52) | fraction);
  }
  // Subnormal: the unit is 2^-1074 whatever the exponent, so fewer bits stay.
  // A result of 2^52 units is the smallest normal value, whose bit pattern
  // is that same integer.
  const std::uint64_t units =
      shiftRightRounded(value.significand(), droppedBits + (minNormalExponent - exponent));
  // At exponent -1074 the shift is 63, so 2^63 becomes one unit; at -1075 the same significand is
  // an exact tie and goes to 0.
  return zb::bitCast<double>(units);
}

std::span<const PowerOfTenFactor> positivePowerOfTenFactors() { return positiveFactors; }
std::span<const PowerOfTenFactor> negativePowerOfTenFactors() { return negativeFactors; }

Extended scaleByPowerOfTen(Extended value, int power) {
  assert(power >= -346 && power <= 314);
  // Power 0 selects the negative table but has no non-zero digit, so the value comes back
  // unchanged.
  const std::span<const PowerOfTenFactor> factors =
      power > 0 ? positivePowerOfTenFactors() : negativePowerOfTenFactors();
  const unsigned magnitude = static_cast<unsigned>(power < 0 ? -power : power);
  for (unsigned k = 0; k < 3; ++k) {
    const unsigned digit = (magnitude >> (3 * k)) & 7u;
    // Power -27 is 33 in octal: index 2 gives 10^-3, then index 9 gives 10^-24.
    if (digit != 0) value = multiply(value, factors[k * 7 + digit - 1].value);
  }
  return value;
}

}  // namespace zb::console
