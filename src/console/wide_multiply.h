// The full 128-bit product of two 64-bit integers, in standard C++: the
// compilers' 128-bit integer types are missing on 32-bit targets and on
// some compilers, and the results must not depend on the target.
#pragma once

#include <cstdint>

namespace zb::console {

struct Product128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  friend constexpr bool operator==(Product128, Product128) = default;
};

// a x b, exact. Worked from 32-bit halves, whose products fit in 64 bits.
constexpr Product128 multiplyWide(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t mask = 0xFFFFFFFFu;
  const std::uint64_t aLow = a & mask, aHigh = a >> 32;
  const std::uint64_t bLow = b & mask, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow;
  const std::uint64_t lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow;
  const std::uint64_t highHigh = aHigh * bHigh;
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & mask) + (highLow & mask);
  return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
          (lowLow & mask) | (middle << 32)};
}

}  // namespace zb::console
