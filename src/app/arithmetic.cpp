#include "app/arithmetic.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "console/bit_cast.h"
#include "console/real_arithmetic.h"
#include "console/runtime.h"

// Why plain float arithmetic gives the coprocessor's results.
//
// The coprocessor loads float operands exactly into its format with a 64-bit
// significand (and a far wider exponent range), computes there, and rounds to
// float when it stores. The steps used here are of three kinds:
//
// - Products by 15 and by 100. A float significand has 24 bits, 15 has 4 and
//   100 has 7 (as 25 x 4), so the product has at most 31 significant bits and
//   is exact in the 64-bit format and in double. The store is then the only
//   rounding, the one rounding of a float multiplication of the same exact
//   product, including the round to infinity where the unmasked overflow
//   exception fires, and the round to a subnormal value.
// - Sums (value + -60, units + 1) and the quotient by 100. Here the 64-bit
//   result may itself be rounded, and the store rounds it again. Rounding
//   first to p' bits and then to p bits always equals one rounding to p bits
//   for +, -, x and / when p' >= 2p + 2 (S. A. Figueroa, "When is double
//   rounding innocuous?", ACM SIGNUM Newsletter 30(3), 1995). For p = 24,
//   2p + 2 = 50: both the 64-bit format and double (53 bits, used for the
//   quotient in printedArcSeconds) qualify. For a sum of two floats it is
//   also seen directly: either the exponents differ by at most 39 and the
//   exact sum fits in 64 bits (the first rounding is exact), or the smaller
//   operand is below 2^-16 ulp of the larger, and the exact sum and its
//   64-bit rounding (monotone, the float neighbours and midpoints are 64-bit
//   values) lie between the same two midpoints around the larger operand:
//   both round to it.
// - Comparisons and the floor. Exact in every format.
//
// That holds only if float expressions are evaluated as float, without excess
// precision and without fused multiply-add (the build has -ffp-contract=off
// and no fast-math); the assertions below pin the rest.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);
static_assert(FLT_EVAL_METHOD == 0, "float must be evaluated as float (use SSE, not x87)");
static_assert(std::numeric_limits<float>::round_style == std::round_to_nearest);

namespace zb::app {

namespace {

// The dialogue's constants, all floats.
constexpr float arcUnitsPerTimeUnit = 15.0f;  // 15 degrees an hour, 15" a second
constexpr float unitsPerCarry = 60.0f;
constexpr float minusUnitsPerCarry = -60.0f;
constexpr float one = 1.0f;
constexpr float hundredths = 100.0f;

// Above this a pass of the carry loop makes no progress: the floats are 128
// apart, and value - 60 rounds back to value.
constexpr float lastProgressingValue = 0x1p30f;

// The pass-by-pass value side, range by range:
// - below 2^26 every value - 60 is exact (the spacing divides 60, or the
//   operands are within a factor of two of each other);
// - from 2^26 to 2^27 the floats are 8 apart and value - 60 falls exactly
//   between two of them: the one with the even significand wins. A value at
//   an odd multiple of 8 therefore loses 56 once and then sits at a multiple
//   of 16, where every pass loses 64;
// - from 2^27 to 2^30 value - 60 lies 4 above value - 64 and at least 12
//   below the next float, except where it falls just under 2^27: there it
//   is a tie, which value - 64 (a multiple of 16, even) wins. So every pass
//   loses 64.
// The 64-passes go on while value - 60 stays at 2^26 or above, that is down
// to a value in [2^26, 2^26 + 64); from there the exact range takes over.
// The range where value - 60 is a tie (and below which every pass is exact).
constexpr double tieRangeStart = 0x1p26;
constexpr double tieRangeEnd = 0x1p27;
constexpr double roundedPassLoss = 64.0;
constexpr double oddStartPassLoss = 56.0;

// How many additions of 1 in a row are certainly exact from u on (0 when the
// next one may round).
std::uint32_t exactOnesFrom(float u) {
  if (u >= 1.0f && u < 0x1p24f) {
    // In the binade [2^b, 2^(b+1)) the spacing is at most 1 and divides 1:
    // u + j is a float while it stays below 2^(b+1).
    const std::uint32_t biasedExponent = zb::bitCast<std::uint32_t>(u) >> 23;
    const float binadeEnd = zb::bitCast<float>((biasedExponent + 1) << 23);
    return static_cast<std::uint32_t>(std::ceil(binadeEnd - u) - 1.0f);
  }
  if (u <= -1.0f && u >= -0x1p24f) {
    // Towards zero the spacing only gets finer: exact up to 0.
    return static_cast<std::uint32_t>(std::floor(-u));
  }
  return 0;
}

}  // namespace

void formProduct(float factor, float& target) {
  const float product = factor * arcUnitsPerTimeUnit;
  if (std::isinf(product)) console::raiseError(console::error::overflow);
  target = product;
}

bool carryPass(float& value, float& units) {
  const console::RealOrder order = console::compareReals(value, unitsPerCarry);
  if (order != console::RealOrder::Equal && order != console::RealOrder::Greater) return false;
  const float reduced = value + minusUnitsPerCarry;
  if (reduced == value) return false;
  value = reduced;
  units = units + one;
  return true;
}

void carryPassByPass(float& value, float& units) {
  while (carryPass(value, units)) {
  }
}

SixtiesRemoved removeSixties(float value) {
  // Negative values, values below 60 and values without progress: no pass.
  if (!(value >= unitsPerCarry) || value > lastProgressingValue) return {value, 0};
  double v = value;
  std::uint32_t passes = 0;
  if (v >= tieRangeStart + roundedPassLoss) {
    if (v < tieRangeEnd && static_cast<std::uint32_t>(v / 8.0) % 2 == 1) {
      v -= oddStartPassLoss;
      passes = 1;
    }
    const double roundedPasses = std::floor((v - tieRangeStart) / roundedPassLoss);
    v -= roundedPasses * roundedPassLoss;
    passes += static_cast<std::uint32_t>(roundedPasses);
  }
  // Exact range. v / 60 cannot round up to a whole number: v is a float
  // below 2^27, so a v short of a multiple of 60 is short by at least 2^-24
  // of itself, far more than the quotient's rounding error.
  const double exactPasses = std::floor(v / static_cast<double>(unitsPerCarry));
  v -= exactPasses * static_cast<double>(unitsPerCarry);
  passes += static_cast<std::uint32_t>(exactPasses);
  return {static_cast<float>(v), passes};
}

float addOnes(float units, std::uint32_t count) {
  while (count > 0) {
    if (const std::uint32_t exact = exactOnesFrom(units); exact > 0) {
      const std::uint32_t steps = std::min(count, exact);
      units = static_cast<float>(static_cast<double>(units) + steps);
      count -= steps;
      continue;
    }
    const float next = units + one;
    if (next == units) break;  // from here on every addition rounds back
    units = next;
    --count;
  }
  return units;
}

void carry(float& value, float& units) {
  const SixtiesRemoved removed = removeSixties(value);
  value = removed.value;
  units = addOnes(units, removed.passes);
}

float printedArcSeconds(float sekundenA) {
  const double product = static_cast<double>(sekundenA) * static_cast<double>(hundredths);
  const double whole = console::floorReal(product);
  return static_cast<float>(whole / static_cast<double>(hundredths));
}

ArcMeasure arcMeasureOf(float stunden, float minutenT, float sekundenT,
                        const std::function<void(Product)>& beforeProduct) {
  const auto announce = [&](Product next) {
    if (beforeProduct) beforeProduct(next);
  };
  ArcMeasure arc;
  announce(Product::Degrees);
  formProduct(stunden, arc.grad);
  announce(Product::ArcMinutes);
  formProduct(minutenT, arc.minutenA);
  announce(Product::ArcSeconds);
  formProduct(sekundenT, arc.sekundenA);
  carrySeconds(arc.sekundenA, arc.minutenA);
  carryMinutes(arc.minutenA, arc.grad);
  arc.sekundenA = printedArcSeconds(arc.sekundenA);
  return arc;
}

}  // namespace zb::app
