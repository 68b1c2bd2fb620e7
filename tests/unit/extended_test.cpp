/*
 * Pins down the 64-bit-significand arithmetic behind number entry by comparing it bit for bit with
 * exact integer arithmetic. The tests go up in layers: first the stored powers of ten, then one
 * multiplication, then the rounding to Double, and last the scaling that multiplies by several
 * stored powers in turn. Hand-picked cases fix the ties and the range ends, and random runs
 * compare thousands of values with BigUnsigned and the reference converter. The generators have
 * fixed seeds, so a failure comes back with the same operands.
 */
#include "console/extended.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "console/bit_cast.h"
#include "support/big_unsigned.h"
#include "support/reference_converter.h"

namespace zb::console {
namespace {

using testing::BigUnsigned;

// The leading significand bit, set in a normalised nonzero Extended; {top, 0} is exactly 1.
constexpr std::uint64_t top = std::uint64_t{1} << 63;

// Whether significand x 2^(exponent - 63) is the Extended nearest to
// 10^power (ties to even), in exact integers: both sides are scaled by
// 2^-(exponent - 63) and by 10^-power where those are negative.
bool isNearestToPowerOfTen(Extended factor, int power) {
  // The weight of the lowest significand bit as a power of two. For 0.1 the exponent is -4, so
  // this is -67 and both sides are raised by 2^67.
  const int unitExponent = factor.exponent() - 63;
  const unsigned raise = unitExponent < 0 ? static_cast<unsigned>(-unitExponent) : 0u;
  const BigUnsigned tens =
      BigUnsigned::powerOfTen(static_cast<unsigned>(power < 0 ? -power : power));
  const BigUnsigned denominator = power < 0 ? tens : BigUnsigned(1);
  // One step of the significand in the scaled numbers. For 0.1 it is 10, and the significand times
  // 10 is compared with 2^67. When raise is nonzero it cancels the unit exponent, which leaves 2^0
  // here.
  const BigUnsigned unit =
      BigUnsigned::powerOfTwo(static_cast<unsigned>(unitExponent + static_cast<int>(raise))) *
      denominator;
  const BigUnsigned value = BigUnsigned(factor.significand()) * unit;
  const BigUnsigned exact = (power < 0 ? BigUnsigned(1) : tens) << raise;
  // BigUnsigned has no negative values, so the smaller side is taken from the larger. Doubling the
  // error lets the half-unit test stay in integers.
  const BigUnsigned twiceError = (value > exact ? value - exact : exact - value) << 1;
  return twiceError < unit || (twiceError == unit && factor.significand() % 2 == 0);
}

TEST(PowerOfTenFactors, EachIsTheExtendedNearestToItsPowerInTableOrder) {
  // One factor for each value of each octal digit of a power: 1 to 7, then 8 to 56 in steps of 8,
  // then 64 to 256 in steps of 64. Only the negative table goes on to 320, octal 500, since powers
  // go down to -346 but up only to 314.
  const std::vector<int> positive{1,  2,  3,  4,  5,  6,  7,   8,   16,
                                  24, 32, 40, 48, 56, 64, 128, 192, 256};
  std::vector<int> negative;
  for (int power : positive) negative.push_back(-power);
  negative.push_back(-320);

  const auto check = [](std::span<const PowerOfTenFactor> table, const std::vector<int>& powers) {
    // A failed assertion leaves just this lambda, before the loop can index past the end of
    // powers.
    ASSERT_EQ(table.size(), powers.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ(table[i].power, powers[i]) << i;
      EXPECT_NE(table[i].value.significand() & top, 0u) << table[i].power;
      EXPECT_TRUE(isNearestToPowerOfTen(table[i].value, table[i].power)) << table[i].power;
    }
  };
  check(positivePowerOfTenFactors(), positive);
  check(negativePowerOfTenFactors(), negative);
}

TEST(PowerOfTenFactors, CheckRejectsANeighbourOfTheNearest) {
  // The check above must tell the nearest value from the one next to it.
  const Extended tenth = negativePowerOfTenFactors()[0].value;
  // 2^67 / 10 ends in .8, so the stored significand is rounded up and is 0.2 units off. One less
  // is 0.8 units off and one more is 1.2, both beyond the half unit allowed.
  EXPECT_FALSE(isNearestToPowerOfTen({tenth.significand() - 1, tenth.exponent()}, -1));
  EXPECT_FALSE(isNearestToPowerOfTen({tenth.significand() + 1, tenth.exponent()}, -1));
}

struct ProductCase {
  Extended a;
  Extended b;
  Extended product;
};

TEST(ExtendedMultiply, RoundsToNearestWithTiesToEven) {
  // A default Extended is zero, and a product with it must come out as that same zero, exponent
  // included.
  const std::array<ProductCase, 6> cases{{
      {Extended::fromInteger(3), Extended::fromInteger(5), Extended::fromInteger(15)},
      {Extended::fromInteger(10), {}, {}},
      // 1.5 x (1 + k x 2^-63) is 3 x 2^62 + 1.5k units: a tie for odd k,
      // which goes to the even neighbour.
      {{0xC000000000000000u, 0}, {top + 1, 0}, {0xC000000000000002u, 0}},
      {{0xC000000000000000u, 0}, {top + 3, 0}, {0xC000000000000004u, 0}},
      {{0xC000000000000000u, 5}, {top + 5, -7}, {0xC000000000000008u, -2}},
      // All ones squared: 2^128 - 2^65 + 1, the rest below one half.
      {{~std::uint64_t{0}, 0}, {~std::uint64_t{0}, 0}, {~std::uint64_t{0} - 1, 1}},
  }};
  for (const ProductCase& c : cases) {
    const Extended product = multiply(c.a, c.b);
    EXPECT_EQ(product.significand(), c.product.significand()) << std::hex << c.a.significand();
    EXPECT_EQ(product.exponent(), c.product.exponent()) << std::hex << c.a.significand();
  }
}

TEST(ExtendedMultiply, AgreesWithExactRoundingOnRandomAndTieProducts) {
  std::mt19937_64 random(20240605);
  // Significands of the form c x 2^k with small odd c make the discarded
  // half exactly one half for many partners: ties in both directions.
  constexpr std::array<std::uint64_t, 4> tieMakers{0xC000000000000000u, 0xA000000000000000u,
                                                   0xE000000000000000u, top};
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t aBits = i % 4 == 0 ? tieMakers[random() % 4] : random() | top;
    // Every eighth b lies within 3 of all ones, where the significand product nearly always needs
    // the larger exponent. Setting the top bit keeps the other random operands normalised.
    const std::uint64_t bBits = i % 8 == 1 ? ~std::uint64_t{0} - random() % 4 : random() | top;
    // The cast comes before the subtraction, because in unsigned 64-bit arithmetic the exponent
    // could not go below zero. The range is -600 to 599.
    const Extended a{aBits, static_cast<int>(random() % 1200) - 600};
    const Extended b{bBits, static_cast<int>(random() % 1200) - 600};
    const Extended product = multiply(a, b);
    // Each significand counts units of 2^(exponent - 63), so their integer product counts units of
    // 2^(sum of exponents - 126).
    const testing::BinaryValue exact = testing::roundExact(
        {BigUnsigned(aBits) * BigUnsigned(bBits), 1, a.exponent() + b.exponent() - 126}, 64);
    // units x 2^unit with units in [2^63, 2^64], 2^64 meaning the next binade.
    BigUnsigned units = exact.units;
    int exponent = exact.unitExponent + 63;
    // Rounding up from all ones gives 2^64, which has 65 bits. Its low bit is 0, so halving it and
    // raising the exponent keeps the value exact.
    if (units.bitLength() == 65) {
      units = units >> 1;
      ++exponent;
    }
    ASSERT_EQ(product.significand(), units.toUint64()) << std::hex << aBits << " x " << bBits;
    ASSERT_EQ(product.exponent(), exponent) << std::hex << aBits << " x " << bBits;
  }
}

struct DoubleCase {
  Extended value;
  std::uint64_t bits;
};

TEST(ExtendedToDouble, RoundsToNearestEvenAndUnderflowsGradually) {
  // A normal Double keeps 53 of the 64 bits and drops 11, so 0x400 is exactly half a unit. Adding
  // 0xC00 to top makes one and a half units, which goes to the even 2. Below 2^-1022 more bits are
  // dropped, as the unit stays at 2^-1074.
  const std::array<DoubleCase, 16> cases{{
      {{}, 0},
      {{top, 0}, 0x3FF0000000000000u},                      // 1
      {{top + 0x400, 0}, 0x3FF0000000000000u},              // tie, down to even
      {{top + 0xC00, 0}, 0x3FF0000000000002u},              // tie, up to even
      {{top + 0x401, 0}, 0x3FF0000000000001u},              // above one half
      {{~std::uint64_t{0}, 0}, 0x4000000000000000u},        // carries into 2
      {{0xFFFFFFFFFFFFFBFFu, 1023}, 0x7FEFFFFFFFFFFFFFu},   // just below the threshold
      {{top, -1022}, 0x0010000000000000u},                  // smallest normal
      {{~std::uint64_t{0}, -1023}, 0x0010000000000000u},    // rounds up into it
      {{0xFFFFFFFFFFFFF000u, -1023}, 0x000FFFFFFFFFFFFFu},  // largest subnormal
      {{top, -1074}, 1},                                    // smallest subnormal
      {{0xC000000000000000u, -1074}, 2},                    // 1.5 units: tie to even
      {{top, -1075}, 0},                                    // one half unit: tie to 0
      {{top + 1, -1075}, 1},
      {{top, -1076}, 0},
      {{top, -1094}, 0},
  }};
  for (const DoubleCase& c : cases) {
    EXPECT_EQ(zb::bitCast<std::uint64_t>(roundToDouble(c.value)), c.bits)
        << std::hex << c.value.significand() << " e" << std::dec << c.value.exponent();
  }
}

TEST(ExtendedToDouble, AgreesWithExactRoundingOverTheWholeRange) {
  std::mt19937_64 random(77);
  for (int i = 0; i < 20000; ++i) {
    // The exponents run from -1097 to 1022, so the low end lies far below 2^-1075, half the
    // smallest subnormal.
    const Extended value{random() | top, static_cast<int>(random() % 2120) - 1097};
    if (value >= doubleOverflowThreshold) continue;
    // At most 53 bits are kept and no unit is finer than 2^-1074, which gives the reference the
    // same gradual underflow.
    const testing::BinaryValue exact =
        testing::roundExact({value.significand(), 1, value.exponent() - 63}, 53, -1074);
    // No second rounding happens here: the units are at most 2^53 and the unit is at least
    // 2^-1074, so both the conversion and ldexp are exact.
    const double expected =
        std::ldexp(static_cast<double>(exact.units.toUint64()), exact.unitExponent);
    ASSERT_EQ(zb::bitCast<std::uint64_t>(roundToDouble(value)),
              zb::bitCast<std::uint64_t>(expected))
        << std::hex << value.significand() << " e" << std::dec << value.exponent();
  }
}

TEST(ExtendedToDouble, OverflowThresholdIsTheFirstValueBeyondTheLargestDouble) {
  const Extended threshold = doubleOverflowThreshold;
  // The largest Double is (2^54 - 2) x 2^970 and the next step would be 2^54 x 2^970. The
  // threshold is their midpoint, a tie that would go to the even side, 2^1024, and so already
  // overflows.
  EXPECT_EQ(BigUnsigned(threshold.significand())
                << static_cast<unsigned>(threshold.exponent() - 63),
            (BigUnsigned::powerOfTwo(54) - 1) << 970u);
  // The inner parentheses keep the preprocessor from splitting the macro argument at the comma
  // between the braces.
  EXPECT_TRUE((Extended{0xFFFFFFFFFFFFFC00u, 1023} >= threshold));
  EXPECT_TRUE((Extended{top, 1024} > threshold));
  EXPECT_TRUE((Extended{0xFFFFFFFFFFFFFBFFu, 1023} < threshold));
  EXPECT_TRUE((Extended{~std::uint64_t{0}, 1022} < threshold));
  EXPECT_TRUE((Extended{} < threshold));
}

TEST(ScaleByPowerOfTen, UsesOneFactorPerOctalDigitAndStaysInTheExponentRange) {
  EXPECT_EQ(scaleByPowerOfTen(Extended::fromInteger(123), 0), Extended::fromInteger(123));
  // 9 is octal 11: 10^1 then 10^8, both exact here.
  EXPECT_EQ(scaleByPowerOfTen(Extended::fromInteger(123), 9), Extended::fromInteger(123000000000));
  // A power with a single nonzero octal digit takes one multiplication, so scaling 1 must return
  // the table entry unchanged.
  EXPECT_EQ(scaleByPowerOfTen(Extended::fromInteger(1), -1), negativePowerOfTenFactors()[0].value);
  EXPECT_EQ(scaleByPowerOfTen(Extended::fromInteger(1), -320),
            negativePowerOfTenFactors()[18].value);
  // The extremes number entry can reach: 18 nines times 10^314, 10^17 times
  // 10^-346.
  EXPECT_EQ(scaleByPowerOfTen(Extended::fromInteger(999999999999999999), 314).exponent(), 1102);
  // 10^332 is about 2^1102.9 and 10^-329 about 2^-1092.9. The exponent is the floor, hence 1102
  // above and -1093 here.
  EXPECT_EQ(scaleByPowerOfTen(Extended::fromInteger(100000000000000000), -346).exponent(), -1093);
}

TEST(ScaleByPowerOfTen, AgreesWithExactRoundingAfterEachFactorForEveryPower) {
  std::mt19937_64 random(346314);
  for (int power = -346; power <= 314; ++power) {
    for (int i = 0; i < 40; ++i) {
      // From 10^17 to 10^18 - 1, so the mantissa always has 18 digits.
      const std::uint64_t mantissa = 100000000000000000u + random() % 900000000000000000u;
      const Extended scaled = scaleByPowerOfTen(Extended::fromInteger(mantissa), power);
      // The reference rounds after each factor as well. Rounding the exact product just once could
      // differ in the last bits.
      const testing::BinaryValue exact = testing::referenceExtendedMagnitude(mantissa, power);
      // The reference units can be shorter than 64 bits, as with power 0. Shifting them up to a
      // set top bit and lowering the exponent by as much keeps the value.
      const int shift = 64 - static_cast<int>(exact.units.bitLength());
      ASSERT_EQ(scaled.significand(), (exact.units << static_cast<unsigned>(shift)).toUint64())
          << mantissa << "E" << power;
      ASSERT_EQ(scaled.exponent(), exact.unitExponent - shift + 63) << mantissa << "E" << power;
    }
  }
}

}  // namespace
}  // namespace zb::console
