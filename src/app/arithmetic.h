// The time-to-arc arithmetic: the products by 15, the carries of 60 arc
// seconds into an arc minute and of 60 arc minutes into a degree, and the arc
// seconds as printed, cut down to hundredths. Every variable is a float, and
// every result is the one the 80-bit coprocessor gives: each operation
// computed with a 64-bit significand and rounded to float on the store (why
// float arithmetic gives exactly that: arithmetic.cpp).
#pragma once

#include <cstdint>
#include <functional>

namespace zb::app {

// The products by 15, in the order they are formed.
enum class Product : std::uint8_t { Degrees, ArcMinutes, ArcSeconds };

// The arc measure the dialogue prints.
struct ArcMeasure {
  float grad = 0.0f;
  float minutenA = 0.0f;
  float sekundenA = 0.0f;  // as printed
};

// The whole conversion in the dialogue's order, which every rounding and
// every carry depends on: the three products (hours, minutes, seconds of
// time), the carry of arc seconds into arc minutes, then of arc minutes
// into degrees, then the arc seconds as printed. An overflowing product
// raises error 6 (Overflow); beforeProduct, when given, is told which
// product comes next, so that the dialogue can note where its report
// points.
ArcMeasure arcMeasureOf(float stunden, float minutenT, float sekundenT,
                        const std::function<void(Product)>& beforeProduct = {});

// target <- factor x 15, rounded once. A product beyond the float range
// raises error 6 "Overflow" at the store: target keeps its old value.
void formProduct(float factor, float& target);

// One carry loop: while value >= 60, value <- value + (-60) and then
// units <- units + 1, each sum rounded to float. Above 2^30 value - 60 rounds
// back to value; the loop then stops at the first pass that would leave the
// value unchanged (without carrying a unit) instead of running for ever.
// Results as pass by pass, computed in a few dozen steps.
void carry(float& value, float& units);

inline void carrySeconds(float& sekundenA, float& minutenA) { carry(sekundenA, minutenA); }
inline void carryMinutes(float& minutenA, float& grad) { carry(minutenA, grad); }

// The two halves of carry: the value side does not depend on the units.
struct SixtiesRemoved {
  float value;
  std::uint32_t passes;  // at most 16,847,121 (from 2^30)
};
SixtiesRemoved removeSixties(float value);
// units + 1 + 1 + ... (count times), each sum rounded to float.
float addOnes(float units, std::uint32_t count);

// The loop as written, one pass at a time: the yardstick for carry in the
// tests and the benchmark. carryPass makes one pass and returns false (and
// changes nothing) when the loop ends instead.
bool carryPass(float& value, float& units);
void carryPassByPass(float& value, float& units);

// The arc seconds as printed: the float nearest to floor(sekundenA x 100) /
// 100, the product and its floor taken unrounded (0.45f, just below 0.45,
// gives 0.44). The cut goes toward minus infinity for negative values too.
float printedArcSeconds(float sekundenA);

}  // namespace zb::app
