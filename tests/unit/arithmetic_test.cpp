#include "app/arithmetic.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "console/runtime.h"

namespace zb::app {
namespace {

std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }
float fromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// The three products in the dialogue's order: an overflow ends the sequence
// at the failing product, the earlier ones stay stored.
void formProducts(float stunden, float minutenT, float sekundenT, float& grad, float& minutenA,
                  float& sekundenA) {
  formProduct(stunden, grad);
  formProduct(minutenT, minutenA);
  formProduct(sekundenT, sekundenA);
}

// -- The dialogue's arithmetic on whole inputs -----------------------------

struct ConversionRow {
  float stunden, minutenT, sekundenT;
  float grad, minutenA, sekundenA, printed;
};

// Inputs as typed (a decimal stands for its nearest float), results as stored.
const ConversionRow conversionRows[] = {
    {1, 0, 0, 15, 0, 0, 0},
    {2, 30, 20, 37, 35, 0, 0},
    {0, 4, 4, 1, 1, 0, 0},
    {5, 59, 59, 89, 59, 45, 45},
    {23, 59, 59.99f, 359, 59, 59.850037f, 59.85f},
    {12.5f, 0, 0, 187.5f, 0, 0, 0},
    {0, 0, 1.3f, 0, 0, 19.5f, 19.5f},
    {0, 0, 0.02f, 0, 0, 0.29999998f, 0.29f},
    {0, 0, 0.03f, 0, 0, 0.44999999f, 0.44f},
    {-1.5f, 0, 0, -22.5f, 0, 0, 0},
    {0, -1, 0, 0, -15, 0, 0},
    {0, 0, -0.001f, 0, 0, -0.015000001f, -0.02f},
    {0, 0, 1000000, 4166, 40, 0, 0},
    {0, 0, 10000000, 40227, 35, 4, 4},
    {0, 0, 71582792, 279620, 16, 4, 4},
    // Beyond 2^30 no pass makes progress: the loop ends at once.
    {0, 0, 71582800, 0, 0, 1073741952, 1073741952},
    {0, 0, 2e37f, 0, 0, 3e38f, 3e38f},
    {0, 71582800, 1, 0, 1073741952, 15, 15},
    // Negative zero stays negative zero (and prints as 0).
    {-0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f},
};

TEST(TimeToArc, ConvertsLikeTheDialogue) {
  for (const ConversionRow& row : conversionRows) {
    float grad = 0, minutenA = 0, sekundenA = 0;
    formProducts(row.stunden, row.minutenT, row.sekundenT, grad, minutenA, sekundenA);
    carrySeconds(sekundenA, minutenA);
    carryMinutes(minutenA, grad);
    SCOPED_TRACE(::testing::Message() << row.stunden << " h " << row.minutenT << " m "
                                      << row.sekundenT << " s");
    EXPECT_EQ(bitsOf(grad), bitsOf(row.grad)) << grad;
    EXPECT_EQ(bitsOf(minutenA), bitsOf(row.minutenA)) << minutenA;
    EXPECT_EQ(bitsOf(sekundenA), bitsOf(row.sekundenA)) << sekundenA;
    EXPECT_EQ(bitsOf(printedArcSeconds(sekundenA)), bitsOf(row.printed));
  }
}

TEST(TimeToArc, PrintedArcSecondsFloorTheUnroundedProduct) {
  struct Row {
    float sekundenA, printed;
  };
  const Row rows[] = {
      {0.45f, 0.44f},        // 44.999998... floored, not 45
      {18.51f, 18.51f},      // 1851.0000228... floors to 1851
      {4.99f, 4.98f},        // held as 4.98999977..., so 498.99997... floors to 498
      {-0.015f, -0.02f},     // toward minus infinity
      {-60.0f, -60.0f},      // a whole negative value is its own floor
      {0x1p-149f, 0.0f},     // the smallest subnormal floors to 0
      {-0x1p-149f, -0.01f},  // and its negative to -1 hundredth
      {3.4028235e38f, 3.4028235e38f},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(bitsOf(printedArcSeconds(row.sekundenA)), bitsOf(row.printed)) << row.sekundenA;
  }
}

// -- Overflow of the products -----------------------------------------------

struct ProductRow {
  std::uint32_t input;
  bool overflows;
  std::uint32_t product;
};

TEST(TimeToArc, ProductOverflowsFromTheFloatAbove2Point268549E37) {
  const ProductRow rows[] = {
      {0x7D888888, false, 0x7F7FFFFF},  // 2.2685490E+37 x 15 rounds down to the largest float
      {0x7D888889, true, 0},            // 2.2685492E+37: beyond
      {0xFD888888, false, 0xFF7FFFFF},
      {0xFD888889, true, 0},
      {0x7F7FFFFF, true, 0},
      {0x00000001, false, 0x0000000F},  // a subnormal product is exact
      {0x00400000, false, 0x01F00000},  // a subnormal becomes a normal
  };
  for (const ProductRow& row : rows) {
    float target = 7.0f;
    try {
      formProduct(fromBits(row.input), target);
      EXPECT_FALSE(row.overflows) << std::hex << row.input;
      EXPECT_EQ(bitsOf(target), row.product) << std::hex << row.input;
    } catch (const console::RunTimeError& error) {
      EXPECT_TRUE(row.overflows) << std::hex << row.input;
      EXPECT_EQ(error.code, console::error::overflow);
      EXPECT_EQ(target, 7.0f) << "the target keeps its old value";
    }
  }
}

TEST(TimeToArc, OverflowEndsTheProductsAtTheFailingOne) {
  struct Row {
    float stunden, minutenT, sekundenT;
    float grad, minutenA, sekundenA;  // 7 = untouched
  };
  const Row rows[] = {
      {3e37f, 1, 1, 7, 7, 7},
      {1, 3e37f, 1, 15, 7, 7},
      {1, 2, -3e37f, 15, 30, 7},
  };
  for (const Row& row : rows) {
    float grad = 7, minutenA = 7, sekundenA = 7;
    try {
      formProducts(row.stunden, row.minutenT, row.sekundenT, grad, minutenA, sekundenA);
      ADD_FAILURE() << "no overflow";
    } catch (const console::RunTimeError& error) {
      EXPECT_EQ(error.code, console::error::overflow);
    }
    EXPECT_EQ(grad, row.grad);
    EXPECT_EQ(minutenA, row.minutenA);
    EXPECT_EQ(sekundenA, row.sekundenA);
  }
}

// -- The fast carry against the loop pass by pass ---------------------------

// The loop's own recursion: a state where the loop ends stays as it is, and
// any other state ends where the state after one pass ends. Holding for every
// start value, it makes carry equal to the loop by induction on the passes.
::testing::AssertionResult carriesLikeOnePassThenTheRest(float value, float units) {
  float fastValue = value, fastUnits = units;
  carry(fastValue, fastUnits);
  float passedValue = value, passedUnits = units;
  if (carryPass(passedValue, passedUnits)) carry(passedValue, passedUnits);
  if (bitsOf(fastValue) == bitsOf(passedValue) && bitsOf(fastUnits) == bitsOf(passedUnits)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << std::hexfloat << "from (" << value << ", " << units << "): fast (" << fastValue
         << ", " << fastUnits << "), one pass then fast (" << passedValue << ", " << passedUnits
         << ")";
}

// Walks the loop pass by pass and checks at every stride-th state on the way
// (the start and the end included) that carry from there lands where the
// walk ends.
::testing::AssertionResult walkMatches(float value, float units, std::uint32_t stride) {
  struct State {
    float value, units;
    std::uint32_t pass;
  };
  std::vector<State> visited;
  std::uint32_t pass = 0;
  do {
    if (pass % stride == 0) visited.push_back({value, units, pass});
    ++pass;
  } while (carryPass(value, units));
  visited.push_back({value, units, pass - 1});
  for (const State& state : visited) {
    float v = state.value, u = state.units;
    carry(v, u);
    if (bitsOf(v) != bitsOf(value) || bitsOf(u) != bitsOf(units)) {
      return ::testing::AssertionFailure()
             << std::hexfloat << "from (" << state.value << ", " << state.units << ") after "
             << state.pass << " passes: fast (" << v << ", " << u << "), pass by pass (" << value
             << ", " << units << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(FastCarry, MatchesPassByPassFromEveryWholeStartBelowThreeMillion) {
  // One walk per residue modulo 60 visits every whole value below its top.
  const float unitStarts[] = {0.0f, 16777000.0f, -3.5f, 0.1f, -16777218.0f};
  for (int residue = 0; residue < 60; ++residue) {
    const float top = static_cast<float>(3'000'000 - residue);
    EXPECT_TRUE(walkMatches(top, unitStarts[residue % 5], 1));
  }
}

TEST(FastCarry, MatchesPassByPassAlongWalksFromTheRoundingBinades) {
  // From 2^26 up the floats are 8, 16, 32 and 64 apart, so values there fall
  // into 8, 4, 2 and 1 classes modulo 64. A walk from the top of each class
  // visits, at a stride, the values of its class in every binade below. The
  // walks from 2^30 start with the worst case, 16,847,121 passes, on which
  // the units pass 2^24.
  struct Walk {
    float top, units;
  };
  const Walk walks[] = {
      {0x1p30f, 0.0f},
      {0x1p30f, -16777218.0f},
      {0x1p30f, 0.3f},
      {0x1p29f - 32, -1.5f},
      {0x1p28f - 16, 8388607.5f},
      {0x1p28f - 48, 0.0f},
      {0x1p27f - 8, 0.0f},  // odd multiple of 8: loses 56 first
      {0x1p27f - 16, 0.25f},
      {0x1p27f - 24, -20000000.0f},
      {0x1p27f - 56, 3.0f},
      {0x1p26f + 64 + 8, 0.0f},  // the smallest value that loses 56
      {0x1p26f + 56, 0.0f},      // exact from the first pass
  };
  for (const Walk& walk : walks) EXPECT_TRUE(walkMatches(walk.top, walk.units, 4099));
}

// Start values of every binade: evenly spread significands, the ones next to
// the powers of two, and both signs.
std::vector<float> binadeSamples(int perBinade) {
  std::vector<float> samples;
  for (std::uint32_t field = 0; field <= 0xFE; ++field) {
    const std::uint32_t binade = field << 23;
    for (int i = 0; i < perBinade; ++i) {
      samples.push_back(fromBits(binade + static_cast<std::uint32_t>(i) * (0x800000u / perBinade)));
    }
    for (std::uint32_t i = 0; i < 64; ++i) {
      samples.push_back(fromBits(binade + i));
      samples.push_back(fromBits(binade + 0x7FFFFF - i));
    }
  }
  const std::size_t positives = samples.size();
  for (std::size_t i = 0; i < positives; ++i) samples.push_back(-samples[i]);
  return samples;
}

TEST(FastCarry, FollowsTheLoopsRecursionAcrossEveryBinade) {
  const std::vector<float> values = binadeSamples(512);
  const std::vector<float> units = binadeSamples(1);
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pickUnits(0, units.size() - 1);
  for (const float value : values) {
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(carriesLikeOnePassThenTheRest(value, units[pickUnits(random)]));
    }
  }
}

TEST(FastCarry, AddOnesMatchesOneAtATimeAcrossEveryBinade) {
  // Starts a random distance below the top of each binade (so that the sums
  // cross into the next one within the walk), and the stuck and near-stuck
  // values around 2^24 and 2^25.
  std::vector<float> starts = {0.0f,        -0.0f,          0x1p-149f,     -0x1p-149f,
                               0.5f,        -0.5f,          0.1f,          -0.3f,
                               0x1p24f - 1, 0x1p24f,        0x1p24f + 2,   0x1p24f + 4,
                               0x1p25f - 2, 0x1p25f,        -0x1p24f,      -0x1p24f - 2,
                               -0x1p24f - 4, -0x1p24f - 6,  -0x1p25f,      -0x1p25f - 4,
                               3.4028235e38f, -3.4028235e38f};
  std::mt19937 random(424242);
  for (std::uint32_t field = 1; field <= 152; ++field) {
    const std::uint32_t nextBinade = (field + 1) << 23;
    for (int i = 0; i < 6; ++i) {
      const std::uint32_t below = 1 + random() % (i < 3 ? 16u : 0x7FFFFFu);
      starts.push_back(fromBits(nextBinade - below));
      starts.push_back(-fromBits(((field - 1) << 23) + below));
    }
  }
  constexpr std::uint32_t steps = 300;
  for (const float start : starts) {
    float oneByOne = start;
    for (std::uint32_t n = 0; n <= steps; ++n) {
      ASSERT_EQ(bitsOf(addOnes(start, n)), bitsOf(oneByOne))
          << std::hexfloat << start << " + " << n << " ones";
      oneByOne = oneByOne + 1.0f;
    }
  }
}

TEST(FastCarry, NoPassAbove2To30) {
  for (const float value : {0x1p30f + 128, 0x1p31f, 3.4028235e38f}) {
    float v = value, u = 5;
    EXPECT_FALSE(carryPass(v, u));
    carry(v, u);
    EXPECT_EQ(v, value);
    EXPECT_EQ(u, 5);
  }
}

}  // namespace
}  // namespace zb::app
