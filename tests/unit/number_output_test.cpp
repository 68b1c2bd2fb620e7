#include "console/number_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "console/bit_cast.h"
#include "support/exact_decimal.h"

namespace zb::console {
namespace {

// Adds the blank that follows a number when it is printed. The leading blank or minus sign already
// comes from formatSingle.
std::string itemOf(float value) {
  const NumberText text = formatSingle(value);
  return std::string(text.text()) + " ";
}

struct WorkedExample {
  float value;
  std::string_view item;
};

// The plain form is used while seven digits suffice. Below 1 that means seven places after the
// point: .0123456 fits, but .01234567 would need eight and becomes 1.234567E-02. Above, 9999999 is
// the last whole number in plain form and 10000000 turns into 1E+07.
const WorkedExample workedExamples[] = {
    {45, " 45 "},
    {-3, "-3 "},
    {0, " 0 "},
    {-0.0f, " 0 "},
    {7.5f, " 7.5 "},
    {12.34f, " 12.34 "},
    {59.99f, " 59.99 "},
    {0.5f, " .5 "},
    {-0.5f, "-.5 "},
    {0.25f, " .25 "},
    {0.01f, " .01 "},
    {1.0f / 3.0f, " .3333333 "},
    {2.0f / 3.0f, " .6666667 "},
    {1.0000001f, " 1 "},
    {1.9999999f, " 2 "},
    {1200, " 1200 "},
    {123456.7f, " 123456.7 "},
    {1234567, " 1234567 "},
    {1234567.5f, " 1234568 "},
    {9999999, " 9999999 "},
    {10000000, " 1E+07 "},
    {12345678, " 1.234568E+07 "},
    {16777216, " 1.677722E+07 "},
    {1E+20f, " 1E+20 "},
    {0.1234567f, " .1234567 "},
    {0.0123456f, " .0123456 "},
    {0.01234567f, " 1.234567E-02 "},
    {5E-05f, " .00005 "},
    {1E-07f, " .0000001 "},
    {1.5E-07f, " 1.5E-07 "},
    {1E-08f, " 1E-08 "},
    {-1E-10f, "-1E-10 "},
    {0x1.e392p-74f, " 1E-22 "},  // the float just below 1E-22
    {std::numeric_limits<float>::max(), " 3.402823E+38 "},
    {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
    // The dialogue's arc seconds after the cut to hundredths.
    {18.51f, " 18.51 "},
    {4.99f, " 4.99 "},
};

TEST(NumberOutput, WorkedExamples) {
  // Both checks guard the table entry: it must be the direct neighbour below 1E-22f, a smaller
  // value that still rounds up to 1E-22.
  ASSERT_LT(0x1.e392p-74f, 1E-22f);
  ASSERT_EQ(std::nextafter(0x1.e392p-74f, 1.0f), 1E-22f);
  for (const WorkedExample& example : workedExamples) {
    EXPECT_EQ(itemOf(example.value), example.item) << std::hexfloat << example.value;
  }
}

// The digits are read as a whole number times ten to the exponent, without trailing zeros: 7.5 is
// "75" with -1, and 1200 is "12" with 2.
struct DigitsExample {
  double value;
  char sign;
  std::string_view digits;
  int exponent;
};

TEST(NumberOutput, GenerateDigitsRoundsTheExactValueToNearestAtTheSixteenthDigit) {
  // A float entry widens to double without change, so 59.99f stands for the float's exact value,
  // 59.9900016..., and not for 59.99.
  const DigitsExample examples[] = {
      {0.0, ' ', "0", 0},
      {-0.0, ' ', "0", 0},
      {-7.5, '-', "75", -1},
      {16777216.0, ' ', "16777216", 0},
      {1200.0, ' ', "12", 2},
      // 59.990001678466796875: the 17th digit 7 rounds up, the zero goes.
      {59.99f, ' ', "599900016784668", -13},
      // 2^-23 = 1.1920928955078125E-7 has 17 digits: an exact half, to even
      // (the PC's 3 instead of 2 would not reach the seventh digit).
      {0x1p-23, ' ', "1192092895507812", -22},
      // 340282346638528859811704183484516925440: 17th digit 5, up.
      {std::numeric_limits<float>::max(), ' ', "3402823466385289", 23},
      {std::numeric_limits<float>::denorm_min(), ' ', "1401298464324817", -60},
      // The double nearest 1E-07, 9.99999999999999954748E-08: sixteen nines
      // and a 5 round up to 10^16, one decade higher.
      {1e-7, ' ', "1", -7},
  };
  for (const DigitsExample& example : examples) {
    const DecimalDigits d = generateDigits(example.value);
    EXPECT_EQ(d.sign, example.sign) << example.value;
    EXPECT_EQ(d.digitText(), example.digits) << example.value;
    EXPECT_EQ(d.exponent, example.exponent) << example.value;
  }
}

// Builds the input of roundDigits by hand, so that digit strings can be tested which no float need
// produce. The text must fit the digit array; the longest used here has 16 digits.
DecimalDigits digitsOf(std::string_view text, int exponent) {
  DecimalDigits d;
  for (const char c : text) d.digits[d.digitCount++] = c;
  d.exponent = static_cast<std::int16_t>(exponent);
  return d;
}

TEST(NumberOutput, RoundDigitsLooksOnlyAtTheEighthDigit) {
  struct Row {
    std::string_view digits;
    int exponent;
    std::string_view rounded;
    int roundedExponent;
  };
  // Each digit cut off raises the exponent by one. "9999999500000001" loses nine digits, giving
  // exponent 9; the 5 in eighth place carries 9999999 to 10000000, and dropping its seven zeros
  // leaves "1" with 16.
  const Row rows[] = {
      {"12345675", -1, "1234568", 0},
      {"1234567499999999", -15, "1234567", -6},  // the digits behind the 8th play no part
      {"9999999500000001", 0, "1", 16},          // carry out of the first digit
      {"1999999500000000", -15, "2", 0},
      {"12000001", 0, "12", 6},  // trailing zeros go after the cut
      {"1234567", -3, "1234567", -3},
      {"0", 0, "0", 0},
  };
  for (const Row& row : rows) {
    const DecimalDigits d = roundDigits(digitsOf(row.digits, row.exponent), singlePrecision);
    EXPECT_EQ(d.digitText(), row.rounded) << row.digits;
    EXPECT_EQ(d.exponent, row.roundedExponent) << row.digits;
  }
}

TEST(ExactDecimalReference, ExpandsFloatsExactly) {
  // 2^-149 equals 5^149 / 10^149, so the digits are those of 5^149 and the exponent is -149. The
  // reference keeps all 105 of them, without rounding.
  const testing::ExactDecimal smallest = testing::exactDecimal(0x1p-149f);
  EXPECT_EQ(smallest.digits,
            "140129846432481707092372958328991613128026194187651577175706828388979108268586060148"
            "663818836212158203125");
  EXPECT_EQ(smallest.exponent, -149);
  const testing::ExactDecimal largest = testing::exactDecimal(-std::numeric_limits<float>::max());
  EXPECT_TRUE(largest.negative);
  EXPECT_EQ(largest.digits, "34028234663852885981170418348451692544");
  // The largest float is a whole number ending in a single zero; it is dropped from the digits and
  // counted here.
  EXPECT_EQ(largest.exponent, 1);
  const testing::ExactDecimal sixty = testing::exactDecimal(59.99f);
  EXPECT_EQ(sixty.digits, "59990001678466796875");
  EXPECT_EQ(sixty.exponent, -18);
  EXPECT_EQ(testing::referenceNumberText(12345678), " 1.234568E+07");
}

// Both the sixteen digits and the number text, since the cut to seven digits
// hides nearly every fault in the sixteenth.
::testing::AssertionResult matchesReference(float value) {
  const testing::ReferenceOutput reference = testing::referenceOutput(value);
  const testing::ExactDecimal& expectedDigits = reference.sixteenDigits;
  const DecimalDigits digits = generateDigits(static_cast<double>(value));
  // Negative zero prints without a minus sign, so the sign is expected only for values other than
  // zero.
  const char expectedSign = expectedDigits.negative && value != 0 ? '-' : ' ';
  if (digits.digitText() != expectedDigits.digits || digits.exponent != expectedDigits.exponent ||
      digits.sign != expectedSign) {
    // The value is shown as a hexadecimal float, which identifies it exactly; a short decimal
    // could fit several neighbours.
    return ::testing::AssertionFailure()
           << std::hexfloat << value << ": digits '" << digits.sign << digits.digitText() << "' E"
           << digits.exponent << ", the reference says '" << expectedSign << expectedDigits.digits
           << "' E" << expectedDigits.exponent;
  }
  const std::string& expected = reference.numberText;
  const NumberText text = formatSingle(value);
  if (text.text() == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hexfloat << value << ": \"" << text.text()
                                       << "\", the reference says \"" << expected << "\"";
}

TEST(NumberOutput, MatchesTheExactReferenceAtTheDecadeAndBinadeEdges) {
  // Where the decade estimate and the rounding carries change: around every
  // power of two and every power of ten in the float range.
  for (int e = -149; e <= 127; ++e) {
    const float power = std::ldexp(1.0f, e);
    float up = power, down = power;
    for (int i = 0; i < 8; ++i) {
      ASSERT_TRUE(matchesReference(up));
      // The downward steps are tested negated, which covers the minus sign as well. Starting from
      // 2^-149 the first step reaches 0 and stays there, so negative zero is tried too.
      ASSERT_TRUE(matchesReference(-down));
      up = std::nextafter(up, std::numeric_limits<float>::infinity());
      down = std::nextafter(down, 0.0f);
    }
  }
  for (int k = -45; k <= 38; ++k) {
    // strtof gives the float closest to the power of ten, whereas repeated multiplication would
    // add rounding errors. Even 1e-45 does not vanish: it becomes the smallest float, 2^-149.
    const float power = std::strtof(("1e" + std::to_string(k)).c_str(), nullptr);
    float up = power, down = power;
    // 64 neighbours on each side, where values just below a power of ten may round up into the
    // next decade.
    for (int i = 0; i < 64; ++i) {
      ASSERT_TRUE(matchesReference(up));
      ASSERT_TRUE(matchesReference(down));
      up = std::nextafter(up, std::numeric_limits<float>::infinity());
      down = std::nextafter(down, 0.0f);
    }
  }
}

TEST(NumberOutput, MatchesTheExactReferenceWhereTheEighthDigitIsJustUnderHalf) {
  // Floats whose digits after the seventh come closest below a rounding
  // step (...4999999...): the threshold of the seven-digit rounding is
  // decided on them, and a random sample almost never meets one.
  for (const std::uint32_t bits : {0x095F9550u, 0x0B0BBD52u, 0x36AFC14Fu}) {
    const float value = zb::bitCast<float>(bits);
    EXPECT_TRUE(matchesReference(value)) << std::hex << bits;
    EXPECT_TRUE(matchesReference(-value)) << std::hex << bits;
  }
}

TEST(NumberOutput, MatchesTheExactReferenceOnASeededSample) {
  std::mt19937 random(0x5eed);
  int checked = 0;
  while (checked < 200'000) {
    const float value = zb::bitCast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(value)) continue;
    ASSERT_TRUE(matchesReference(value));
    ++checked;
  }
}

}  // namespace
}  // namespace zb::console
