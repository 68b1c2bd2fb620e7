// The numeric services the dialogue's arithmetic calls, and the
// floating-point environment that arithmetic runs under.
#pragma once

#include <cmath>
#include <cstdint>

namespace zb::console {

// The floating-point environment the arithmetic keeps is the x87 control
// word 1332h:
//   bit 0    invalid-operation mask  0  an invalid operation is a run-time error
//   bit 1    denormal-operand mask   1  denormal operands are used quietly
//   bit 2    zero-divide mask        0  a division by zero is a run-time error
//   bit 3    overflow mask           0  an overflow is a run-time error
//   bit 4    underflow mask          1  an underflow quietly gives a denormal or 0
//   bit 5    precision mask          1  inexact results are quiet
//   bits 8-9 precision control      11  full 64-bit significand
//   bits 10-11 rounding control     00  round to nearest, ties to even
//   bit 12   infinity control        1  affine infinity
// Overflow and invalid operation become error 6 "Overflow", zero divide error
// 11 "Division by zero". Nothing loads that word into a processor: IEEE float
// and double arithmetic already round to nearest, ties to even, and give the
// same results as that 64-bit format rounded on store (see app/arithmetic.cpp);
// the unmasked exceptions are checks at the operations that can raise them.

enum class RealOrder : std::uint8_t { Less, Equal, Greater, Unordered };

constexpr RealOrder compareReals(double a, double b) {
  if (a < b) return RealOrder::Less;
  if (a == b) return RealOrder::Equal;
  if (a > b) return RealOrder::Greater;
  return RealOrder::Unordered;
}

// The whole number next to x toward minus infinity, still a floating-point
// value: every finite x is accepted and none overflows. Exact, so the
// rounding mode and the inexact flag play no part.
inline double floorReal(double x) { return std::floor(x); }

}  // namespace zb::console
